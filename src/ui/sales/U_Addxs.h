#pragma once
#include "core/sales/Bills.h"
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
    // 打印: a bill with unsaved changes is saved first when the clerk says so
    // (否 prints the stored bill, 取消 nothing).
    void Btn_PrintClick();
    // Whether the header or the lines differ from the stored bill.
    bool hasUnsavedChanges() const;

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void removeEmptyLines();
    // Asks before a bill without lines, or with lines of quantity or money 0,
    // is saved. True to go on.
    bool confirmLines();
    // The header and lines of the stored bill are shown again (the clerk
    // chose to read what another workstation stored).
    void rereadBill();
    bool saveEdited();
    // The header as the form shows it.
    Bills::Header shownHeader() const;
    QString m_custCode;
    Bills::Header m_asRead;   // the stored header as LoadHeader read it
};
