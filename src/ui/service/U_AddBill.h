#pragma once
#include "core/service/LocatedRecords.h"
#include "ui/widgets/RecordEditor.h"

class Dataset;
class DictComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The complaint editor: adds complaints for the current customer one after
// another (cleared for the next one after each save), or edits the current
// complaint of the shared complaint query. Opened from the complaint search
// (IsLocate) it edits that complaint among its own customer's complaints and
// keeps it with that customer.
class TFrm_AddBill : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_AddBill(QWidget *parent = nullptr);
    ~TFrm_AddBill() override;

    // Set by the opener before showing.
    bool IsAdd = true;
    bool IsLocate = false;   // edit the complaint LocateId (an lD)
    QString LocateId;

    // The complaint reason is kept in a field of 200 characters.
    static constexpr int kReasonLength = 200;

    void ClearFields();
    void LoadFields();
    void Btn_OKClick();
    Dataset *complaints() const { return m_bills; }

    QGroupBox *GroupBox1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;   // 投诉日期
    QLineEdit *Edit_czy = nullptr;          // 操作员
    DictComboBox *Combo_level = nullptr;    // 级  别
    QToolButton *Btn_level = nullptr;
    DictComboBox *Combo_people = nullptr;   // 接受人
    QToolButton *Btn_people = nullptr;
    QPlainTextEdit *Memo1 = nullptr;        // 投诉原因 -> field Memo
    QPlainTextEdit *Memo2 = nullptr;        // 投诉处理结果 -> field Memo1
    QPlainTextEdit *Memo3 = nullptr;        // 备注 -> field Memo2

private:
    void FormShow() override;
    Dataset *m_bills = nullptr;
    LocatedRecords m_located{QStringLiteral("T_Bill"), QStringLiteral("lD"), QStringLiteral("Qry_LocatedBill")};
};
