#pragma once
#include <QDialog>
#include <functional>

#include "core/sales/Goods.h"

class DataGrid;
class Dataset;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The goods picker (请选择商品): a category tree, three search boxes and a
// goods list of its own. In AddLines mode each pick goes to the open bill
// editor and the picked row leaves the list, the picker staying open; in
// PickCode mode the pick gives one goods code and closes the picker.
class TFrm_SelectGoods : public QDialog
{
    Q_OBJECT
public:
    enum Mode { AddLines = 1, PickCode = 2 };
    // Takes a picked goods item in AddLines mode; true when it was added.
    using Picked = std::function<bool(const Goods::Record &goods)>;

    TFrm_SelectGoods(Mode mode, QWidget *parent = nullptr);
    ~TFrm_SelectGoods() override;

    void setPicked(Picked picked) { m_picked = std::move(picked); }
    // The goods code picked in PickCode mode (empty for an empty list).
    QString PickedCode;

    QTreeWidget *TreeView1;
    QLineEdit *Edit_Code, *Edit_Name, *Edit_Unit;
    DataGrid *Grid_Goods;
    QPushButton *Btn_Select, *BitBtn1, *BitBtn2, *Btn_Close;
    QStatusBar *StatusBar1;
    Dataset *Qry_SelectGoods;

    void search();
    void Btn_SelectClick();
    void BitBtn2Click();
    void TreeView1DblClick(QTreeWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void openList(const QString &sql, const QVariantMap &params = {});
    Mode m_mode;
    Picked m_picked;
};
