#pragma once
#include "core/sales/Goods.h"
#include "ui/widgets/RecordEditor.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The sales bill editor: the header of a bill of the current customer above
// its goods lines. Lines are added from the goods picker or by typing a
// goods code and Enter; they stay in the shared line query's cache until the
// bill is saved, header and lines in one transaction.
class TFrm_Addxs : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_Addxs(QWidget *parent = nullptr);
    ~TFrm_Addxs() override;

    bool IsAdd = true;

    QComboBox *Combo_Cust;
    QDateEdit *DateTimePicker1;
    QLineEdit *Edit_Bill, *Edit_User, *Edit_oldbill;
    QPlainTextEdit *Memo1;
    QToolButton *SpeedButton1, *SpeedButton2;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *Btn_Print, *Btn_Export;
    DataGrid *DBGridEh1;

    const QString &custCode() const { return m_custCode; }

    // A new number for a new bill: the day's next.
    void NewBillNo();
    // The header fields from the current bill of the customer's bill list.
    void LoadHeader();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Enter in the line grid: posts the line, and in the goods code column
    // fills the line from the goods item of the typed code.
    void GridEnter();
    // Appends an empty line for a typed goods code.
    void appendEmptyLine();
    // Adds a picked goods item as a line; asks first when the stored bill
    // already has it. True when the line was added.
    bool addPickedGoods(const Goods::Record &goods);
    void Btn_OKClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void removeEmptyLines();
    QString m_custCode;
};
