/*
 * Return-visit editor dialog over Contact rows. FormShow sets the mode from IsAdd, IsLocate and
 * LocateId, which the opener sets beforehand. Adding starts from blank controls. Editing loads the
 * current row of the shared visit query or, in locate mode, of the dataset LocatedRecords opens on
 * LocateId. LoadFields also runs on every navigator move. Btn_OKClick checks the visitor name,
 * then either appends one row for the current customer of Qry_Cust or edits the current row with
 * the owner found by LocatedRecords; both paths write the same fields through saveInto and close
 * the dialog on success.
 */
#include "ui/service/U_AddContact.h"
#include "core/base/StoredDate.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "core/db/Dataset.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditorParts;

// m_visits starts on the shared Qry_Contact; locate mode replaces it in FormShow.
TFrm_AddContact::TFrm_AddContact(QWidget *parent) : RecordEditor(parent)
{
    GroupBox1 = new QGroupBox(QStringLiteral("回 访 信 息 "), this);
    DateTimePicker1 = dateEdit(GroupBox1);
    Combo_Cust = new DictComboBox(DictionaryLists::Staff, GroupBox1);
    Btn_people = listButton(GroupBox1, QStringLiteral("公司员工"));
    Combo_zt = fixedCombo(GroupBox1, {QStringLiteral("已回访"), QStringLiteral("未回访")});
    Edit_tel = new QLineEdit(GroupBox1);
    Memo2 = memo(GroupBox1, 4);
    Memo1 = memo(GroupBox1, 4);
    // The reminder date has its own check box, and saveInto passes both the check state and the
    // date on.
    DateTimePicker2 = new CheckedDateEdit(GroupBox1);
    Memo3 = memo(GroupBox1, 2);
    Edit_czy = new QLineEdit(GroupBox1);

    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(8);
    grid->addWidget(caption(GroupBox1, QStringLiteral("回访日期")), 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(caption(GroupBox1, QStringLiteral("回访人员")), 0, 2);
    grid->addLayout(withButton(Combo_Cust, Btn_people), 0, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("回访状态")), 1, 0);
    grid->addWidget(Combo_zt, 1, 1);
    grid->addWidget(caption(GroupBox1, QStringLiteral("用户电话")), 1, 2);
    grid->addWidget(Edit_tel, 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("回访内容")), 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo2, 2, 1, 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("回访处理")), 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo1, 3, 1, 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("提醒时间")), 4, 0);
    grid->addWidget(DateTimePicker2, 4, 1);
    grid->addWidget(caption(GroupBox1, QStringLiteral("操作员")), 4, 2);
    grid->addWidget(Edit_czy, 4, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("提醒内容")), 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo3, 5, 1, 1, 3);
    for (int c : {1, 3}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 170);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(makeButtonRow(QStringLiteral("新增(&A)"), QStringLiteral("退出(&Q)")));

    setWindowTitle(QStringLiteral("添加回访记录"));
    m_visits = Frm_Data()->Qry_Contact;

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddContact::Btn_OKClick);
    connect(Btn_people, &QToolButton::clicked, this, [this] { DictionaryLists::openAt(DictionaryLists::Staff); });
    connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddContact::LoadFields);
}

TFrm_AddContact::~TFrm_AddContact() = default;

void TFrm_AddContact::FormShow()
{
    // Adding leaves m_visits as it is and only blanks the controls; the navigator is still given
    // that dataset below.
    if (IsAdd) {
        setWindowTitle(QStringLiteral("添加回访记录"));
        Btn_OK->setText(QStringLiteral("新增(&A)"));
        ClearFields();
    } else {
        // A located visit that no longer exists is reported, saving is disabled, and reject is
        // queued so the dialog closes after FormShow returns.
        if (IsLocate && !m_located.open(LocateId, this)) {
            Messages::box(this, QStringLiteral("该回访记录已不存在!"), QStringLiteral("提示"), Messages::Icon::Information);
            Btn_OK->setEnabled(false);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        if (IsLocate)
            m_visits = m_located.dataset();
        setWindowTitle(QStringLiteral("编辑回访记录"));
        Btn_OK->setText(QStringLiteral("保存(&S)"));
        LoadFields();
    }
    DBNavigator1->setDataset(m_visits);
    Combo_Cust->setFocus();
}

void TFrm_AddContact::ClearFields()
{
    // clear() also empties the staff combo's item list, not only its text.
    Combo_Cust->clear();
    Combo_Cust->setEditText(QString());
    Memo2->clear();
    Memo1->clear();
    Memo3->clear();
    Edit_czy->clear();
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    // The reminder date is set to today but left unchecked, so a new visit carries no reminder
    // until the box is ticked.
    DateTimePicker2->setDate(today);
    DateTimePicker2->setChecked(false);
    // New visits start as 未回访, the second of the two fixed choices.
    Combo_zt->setEditText(QStringLiteral("未回访"));
    Dataset *cust = Frm_Data()->Qry_Cust;
    // The phone defaults to the current customer's tm field, or to blank when the customer query
    // is closed.
    Edit_tel->setText(cust->isOpen() ? cust->fieldText(QStringLiteral("tm")) : QString());
}

void TFrm_AddContact::LoadFields()
{
    Dataset *q = m_visits;
    // Combo_Cust shows the stored Name text whether or not it is in the staff list.
    Combo_Cust->setEditText(q->fieldText(QStringLiteral("Name")));
    Memo1->setPlainText(q->fieldText(QStringLiteral("memo1")));
    Memo2->setPlainText(q->fieldText(QStringLiteral("memo2")));
    Edit_tel->setText(q->fieldText(QStringLiteral("tel")));
    Edit_czy->setText(q->fieldText(QStringLiteral("F_User")));
    Combo_zt->setEditText(q->fieldText(QStringLiteral("zt")));
    Memo3->setPlainText(q->fieldText(QStringLiteral("tx")));

    const QDate today = QDate::currentDate();
    // The visit date is stored in the Birthday column; a missing or unreadable one shows today.
    const QDate visitDate = StoredDate::parse(q->fieldValue(QStringLiteral("Birthday")));
    DateTimePicker1->setDate(visitDate.isValid() ? visitDate : today);
    // The reminder box is ticked whenever txDate holds any non-blank text, even text that does not
    // parse. Such a value leaves the box ticked with today's date shown.
    const QString reminder = q->fieldText(QStringLiteral("txDate")).trimmed();
    const QDate reminderDate = StoredDate::parse(reminder);
    DateTimePicker2->setDate(reminderDate.isValid() ? reminderDate : today);
    DateTimePicker2->setChecked(!reminder.isEmpty());
}

// Writes the eleven visit fields in a single postRecord call and returns whether the post
// succeeded. The reminder value comes from VisitRules::reminderDateValue, given the check state
// and the date.
bool TFrm_AddContact::saveInto(Dataset *q, const QString &custCode, const QString &company)
{
    return postRecord(q, {
            {"Name", Combo_Cust->currentText()},
            {"memo1", Memo1->toPlainText()},
            {"memo2", Memo2->toPlainText()},
            {"tel", Edit_tel->text()},
            {"Birthday", DateTimePicker1->date()},
            {"Company", company},
            {"CustCode", custCode},
            {"F_User", Edit_czy->text()},
            {"zt", Combo_zt->currentText()},
            {"txDate", VisitRules::reminderDateValue(DateTimePicker2->isChecked(), DateTimePicker2->date())},
            {"tx", Memo3->toPlainText()},
    });
}

void TFrm_AddContact::Btn_OKClick()
{
    // Adding takes the owner from the current row of Qry_Cust, read only after the name check
    // passes.
    Dataset *cust = Frm_Data()->Qry_Cust;
    if (IsAdd) {
        // The add path checks the name untrimmed, so blanks alone pass here but not in the edit
        // check below.
        if (Combo_Cust->currentText().isEmpty()) {
            Messages::box(this, QStringLiteral("回访人姓名不能为空"), QStringLiteral("警告"), Messages::Icon::Information);
            Combo_Cust->setFocus();
            return;
        }
        const QString code = cust->fieldText(QStringLiteral("CustCode"));
        const QString company = cust->fieldText(QStringLiteral("Company"));
        Dataset *q = Frm_Data()->Qry_Contact;
        // The shared visit query is opened on demand. A failed open or append shows its error and
        // nothing is saved.
        if (!q->isOpen() && !q->open()) {
            Messages::error(q->lastError(), this);
            return;
        }
        if (!q->append()) {
            Messages::error(q->lastError(), this);
            return;
        }
        if (!saveInto(q, code, company))
            return;
        // A successful add closes the dialog, so each opening adds at most one visit.
        ClearFields();
        accept();
        return;
    }

    // Editing trims before checking, so a name of blanks alone is refused.
    if (Combo_Cust->currentText().trimmed().isEmpty()) {
        Messages::box(this, QStringLiteral("联系人姓名不能为空"), QStringLiteral("警告"), Messages::Icon::Information);
        Combo_Cust->setFocus();
        return;
    }
    Dataset *q = m_visits;
    QString code, company;
    // The owner is found, passing the Company column, before edit() puts the row into editing.
    m_located.ownerOf(q, QStringLiteral("Company"), &code, &company);
    if (!q->edit()) {
        Messages::error(q->lastError(), this);
        return;
    }
    if (!saveInto(q, code, company))
        return;
    // The shared visit query is refreshed from the edited dataset before the dialog closes.
    m_located.refreshShared(q, Frm_Data()->Qry_Contact);
    accept();
}
