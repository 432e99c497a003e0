#pragma once
#include "core/service/LocatedRecords.h"
#include "core/service/VisitRules.h"
#include "ui/widgets/RecordEditor.h"

#include <QDate>
#include <QVariant>

class CheckedDateEdit;
class Dataset;
class DictComboBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
struct TCurrentOperator;

// The return-visit editor: adds one visit for the current customer, or edits
// the current visit of the shared visit query. Opened from the visit search
// (IsLocate) it edits that visit among its own customer's visits and keeps
// it with that customer.
class TFrm_AddContact : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_AddContact(QWidget *parent = nullptr);
    ~TFrm_AddContact() override;

    // Set by the opener before showing.
    bool IsAdd = true;
    bool IsLocate = false;   // edit the visit LocateId (a ContactID)
    QString LocateId;

    void ClearFields();
    void LoadFields();
    void Btn_OKClick();
    // The visits the editor works on: the shared visit query, or in locate
    // mode the visits of the located visit's customer.
    Dataset *visits() const { return m_visits; }

    QGroupBox *GroupBox1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;       // 回访日期
    DictComboBox *Combo_Cust = nullptr;         // 回访人员
    QToolButton *Btn_people = nullptr;          // opens the staff list
    QComboBox *Combo_zt = nullptr;              // 回访状态
    QLineEdit *Edit_tel = nullptr;              // 用户电话
    QPlainTextEdit *Memo2 = nullptr;            // 回访内容
    QPlainTextEdit *Memo1 = nullptr;            // 回访处理
    CheckedDateEdit *DateTimePicker2 = nullptr; // 提醒时间
    QPlainTextEdit *Memo3 = nullptr;            // 提醒内容
    QLineEdit *Edit_czy = nullptr;              // 操作员

private:
    void FormShow() override;
    bool saveInto(Dataset *q, const QString &custCode, const QString &company);
    Dataset *m_visits = nullptr;
    LocatedRecords m_located{QStringLiteral("Contact"), QStringLiteral("ContactID"), QStringLiteral("Qry_LocatedContact")};
};
