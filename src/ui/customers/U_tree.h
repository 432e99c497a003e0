#pragma once
#include <QDialog>

class QAction;
class QLineEdit;
class QSpinBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The category tree dialog: one category table shown as a tree under a root
// named by the caller, with adding (as a child or a sibling of the selected
// node, under a proposed code), renaming, deleting and, for the goods editor,
// picking a category. Every change is written to the table at once.
//
//   TFrm_Tree dlg(parent);
//   dlg.TableName = "Goods_Category"; dlg.Caption = "商品分类"; dlg.Mode = TFrm_Tree::PickGoods;
//   if (dlg.exec() == QDialog::Accepted) use(dlg.PickedName, dlg.PickedCode);
class TFrm_Tree : public QDialog
{
    Q_OBJECT
public:
    enum PickMode { PickNone, PickGoods };

    explicit TFrm_Tree(QWidget *parent = nullptr);

    QString TableName;
    QString Caption;
    PickMode Mode = PickNone;
    // The category picked in goods mode.
    QString PickedName, PickedCode;

    QToolBar *ToolBar1;
    QToolButton *Btn_Add;
    QAction *Act_Add, *Act_AddSibling, *Act_AddChild, *Act_Edit, *Act_Delete, *Act_Save, *Act_Cancel,
        *Act_Select, *Act_Refresh, *Act_Exit;
    QTreeWidget *TreeView1;
    QLineEdit *Edit_Code, *Edit_Name;
    // Goods categories only: months of warranty, 0 shown as "同上级".
    QSpinBox *Spin_Warranty = nullptr;
    QLabel *Label_Warranty = nullptr;

    void TreeView1Click(QTreeWidgetItem *item);
    void AddNode(bool child);
    void Btn_EditClick();
    void Btn_SaveClick();
    void Btn_DeleteClick();
    void Btn_CancelClick();
    void Btn_RefreshClick();
    void Btn_SelectClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Editing { None, Add, Rename };
    void setBrowsing(bool browsing);
    // A category with children (as many as count) is not deleted: said so.
    void refuseWithChildren(int count);
    // Stores the warranty shown for the category of code; false (said) on a failure.
    bool saveWarranty(const QString &code);
    QTreeWidgetItem *nodeOfCode(const QString &code) const;
    bool m_shown = false;
    Editing m_editing = Editing::None;
    bool m_child = true;
};
