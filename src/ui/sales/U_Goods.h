#pragma once
#include <QDialog>

class DataGrid;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The goods list (商品管理): the goods category tree on the left filters the
// goods grid on the right; the buttons run the goods record commands, the
// search, the export and the print of the shared goods query Qry_Goods.
class TFrm_Goods : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Goods(QWidget *parent = nullptr);
    ~TFrm_Goods() override;
    // The open goods list, if any (the search dialog and the goods editor
    // tell it their changes).
    static TFrm_Goods *instance();

    QLabel *Label_Title;
    QTreeWidget *TreeView1;
    DataGrid *Grid_Goods;
    QPushButton *Btn_Add, *Btn_Edit, *Btn_Del, *Btn_Search, *Btn_Excel, *Btn_Print;
    QStatusBar *StatusBar1;

    // Binds the grid afresh and shows the count of the list.
    void showList();
    void TreeView1Click(QTreeWidgetItem *item);
    void Btn_SearchClick();
    void Btn_ExcelClick();
    void Btn_PrintClick();
    void reloadTree();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool m_shown = false;
};
