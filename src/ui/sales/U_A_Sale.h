#pragma once
#include <QWidget>

class DataGrid;
class DictComboBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// The sales query (销售分析): sold goods lines with their bills of a date
// range, filtered by member number, barcode, customer, goods code and goods
// name, with the sums in the footer; a child window of the main window.
class TFrm_A_Sale : public QWidget
{
    Q_OBJECT
public:
    explicit TFrm_A_Sale(QWidget *parent = nullptr);
    ~TFrm_A_Sale() override;

    QLineEdit *Combo_User;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QComboBox *Combo_Cust;
    QLineEdit *Edit_GoodsCode;
    DictComboBox *Edit_Goodsname;
    QLineEdit *Edit_tm;
    QPushButton *BitBtn1, *SpeedButton1, *Btn_Print, *BitBtn5;
    DataGrid *Grid_Sale;

    void BitBtn1Click();
    void SpeedButton1Click();
    void Btn_PrintClick();
    void Edit_GoodsCodeButtonClick();
    void refreshList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
