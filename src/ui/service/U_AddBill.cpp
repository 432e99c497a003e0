/*
 * Complaint editor dialog over T_Bill rows. FormShow picks the dataset from IsAdd and IsLocate,
 * which the opener sets beforehand: adding uses the shared Qry_Bill query, plain editing uses its
 * current row, and locate mode uses the dataset LocatedRecords opens on LocateId. LoadFields
 * copies the current row into the controls and runs again whenever the navigator moves.
 * Btn_OKClick checks level and receiver, finds the owning customer, appends or edits the row, and
 * posts every field at once. After an add the form clears for the next complaint and stays open;
 * after an edit it refreshes the shared query and closes.
 */
#include "ui/service/U_AddBill.h"
#include "core/base/StoredDate.h"
#include "core/db/Dataset.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "ui/service/U_AddContact.h"
#include "core/db/U_Data.h"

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

namespace {

// Keeps a memo within a number of characters as it is typed or pasted.
void limitLength(QPlainTextEdit *m, int length)
{
    // Runs after every change and cuts text over the limit to its first length characters; for
    // example, a 250-character paste with length 200 keeps 200. The setPlainText inside fires
    // textChanged once more, and that call returns at the size check. setPlainText also resets the
    // cursor, so it is moved back to the end.
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, length] {
        const QString text = m->toPlainText();
        if (text.size() <= length)
            return;
        m->setPlainText(text.left(length));
        m->moveCursor(QTextCursor::End);
    });
}

// The shared complaint query, open on the current customer's complaints.
Dataset *sharedComplaints()
{
    // Opens Qry_Bill only when it is closed, and gives it the per-customer SQL only when it has
    // none, so any SQL already set on the query is kept.
    Dataset *q = Frm_Data()->Qry_Bill;
    if (!q->isOpen()) {
        if (q->sql().isEmpty())
            q->setSql(QStringLiteral("select * from T_Bill where CustCode=:CustCode"));
        q->open();
    }
    return q;
}

} // namespace

using namespace EditorParts;

// m_bills starts on the shared complaint query; FormShow may replace it with the located dataset.
TFrm_AddBill::TFrm_AddBill(QWidget *parent) : RecordEditor(parent)
{
    GroupBox1 = new QGroupBox(this);
    DateTimePicker1 = dateEdit(GroupBox1);
    Edit_czy = new QLineEdit(GroupBox1);
    Combo_level = new DictComboBox(DictionaryLists::ComplaintLevel, GroupBox1);
    Btn_level = listButton(GroupBox1, QStringLiteral("投诉级别"));
    Combo_people = new DictComboBox(DictionaryLists::Staff, GroupBox1);
    Btn_people = listButton(GroupBox1, QStringLiteral("公司员工"));
    Memo1 = memo(GroupBox1, 4);
    // Only the complaint reason is capped, at kReasonLength characters; the other two memos have
    // no limit.
    limitLength(Memo1, kReasonLength);
    Memo2 = memo(GroupBox1, 4);
    Memo3 = memo(GroupBox1, 2);

    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(8);
    grid->addWidget(caption(GroupBox1, QStringLiteral("投诉日期")), 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(caption(GroupBox1, QStringLiteral("操作员")), 0, 2);
    grid->addWidget(Edit_czy, 0, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("级  别")), 1, 0);
    grid->addLayout(withButton(Combo_level, Btn_level), 1, 1);
    grid->addWidget(caption(GroupBox1, QStringLiteral("接受人")), 1, 2);
    grid->addLayout(withButton(Combo_people, Btn_people), 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("投诉原因")), 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo1, 2, 1, 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("投诉处理结果")), 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo2, 3, 1, 1, 3);
    grid->addWidget(caption(GroupBox1, QStringLiteral("备注")), 4, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Memo3, 4, 1, 1, 3);
    for (int c : {1, 3}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 170);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(makeButtonRow(QStringLiteral("新增&A"), QStringLiteral("退出(&Q)")));

    setWindowTitle(QStringLiteral("添加投诉记录"));
    m_bills = Frm_Data()->Qry_Bill;

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddBill::Btn_OKClick);
    connect(Btn_level, &QToolButton::clicked, this,
            [this] { DictionaryLists::openAt(DictionaryLists::ComplaintLevel); });
    connect(Btn_people, &QToolButton::clicked, this, [this] { DictionaryLists::openAt(DictionaryLists::Staff); });
    // A navigator move reloads the controls from the dataset's new current row.
    connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddBill::LoadFields);
}

TFrm_AddBill::~TFrm_AddBill() = default;

void TFrm_AddBill::FormShow()
{
    // Adding reopens the shared query if it is closed, then blanks the controls to today's date
    // and the current operator.
    if (IsAdd) {
        m_bills = sharedComplaints();
        ClearFields();
        setWindowTitle(QStringLiteral("添加投诉记录"));
        Btn_OK->setText(QStringLiteral("新增&A"));
    } else {
        // A locate that finds no record tells the user, disables saving, and queues reject. The
        // queued call closes the dialog once control returns to the event loop, not in the middle
        // of being shown.
        if (IsLocate && !m_located.open(LocateId, this)) {
            Messages::box(this, QStringLiteral("该投诉记录已不存在!"), QStringLiteral("提示"), Messages::Icon::Information);
            Btn_OK->setEnabled(false);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        if (IsLocate)
            m_bills = m_located.dataset();
        setWindowTitle(QStringLiteral("编辑投诉记录"));
        LoadFields();
        Btn_OK->setText(QStringLiteral("保存&S"));
    }
    // The navigator gets the dataset only after m_bills has been chosen for this mode.
    DBNavigator1->setDataset(m_bills);
    Combo_level->setFocus();
}

void TFrm_AddBill::ClearFields()
{
    DateTimePicker1->setDate(QDate::currentDate());
    Combo_level->setEditText(QString());
    Combo_people->setEditText(QString());
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    Edit_czy->setText(CurrentOperator().UserName);
}

void TFrm_AddBill::LoadFields()
{
    Dataset *q = m_bills;
    // A missing or unparseable BillDate shows today instead.
    const QDate date = StoredDate::parse(q->fieldValue(QStringLiteral("BillDate")));
    DateTimePicker1->setDate(date.isValid() ? date : QDate::currentDate());
    Combo_level->setEditText(q->fieldText(QStringLiteral("level")));
    Combo_people->setEditText(q->fieldText(QStringLiteral("people")));
    Memo1->setPlainText(q->fieldText(QStringLiteral("memo")));
    Memo2->setPlainText(q->fieldText(QStringLiteral("memo1")));
    Memo3->setPlainText(q->fieldText(QStringLiteral("memo2")));
    Edit_czy->setText(q->fieldText(QStringLiteral("F_User")));
}

void TFrm_AddBill::Btn_OKClick()
{
    // Level and receiver are checked without trimming, so each only has to be non-empty.
    if (Combo_level->currentText().isEmpty()) {
        Messages::box(this, QStringLiteral("级别不能为空"), QStringLiteral("提醒"), Messages::Icon::Information);
        Combo_level->setFocus();
        return;
    }
    if (Combo_people->currentText().isEmpty()) {
        Messages::box(this, QStringLiteral("接受人不能为空"), QStringLiteral("警告"), Messages::Icon::Information);
        Combo_people->setFocus();
        return;
    }

    // Adding fetches the shared query again in case it was closed since show; editing uses the
    // dataset FormShow chose.
    Dataset *q = IsAdd ? sharedComplaints() : m_bills;
    QString code, company;
    // ownerOf fills the customer code and name saved with the row, given the CustName column. It
    // runs before the row goes into append or edit.
    m_located.ownerOf(q, QStringLiteral("CustName"), &code, &company);
    // A failed append or edit shows the dataset's error and leaves the controls as typed.
    if (!(IsAdd ? q->append() : q->edit())) {
        Messages::error(q->lastError(), this);
        return;
    }
    // Memo2 is written to field Memo1 and Memo3 to field Memo2, while Memo1 goes to Memo; the date
    // goes through StoredDate::day. A failed post returns with the dialog still open.
    if (!postRecord(q, {
            {"custname", company},
            {"CustCode", code},
            {"level", Combo_level->currentText()},
            {"people", Combo_people->currentText()},
            {"Memo1", Memo2->toPlainText()},
            {"Memo2", Memo3->toPlainText()},
            {"Memo", Memo1->toPlainText()},
            {"BillDate", StoredDate::day(DateTimePicker1->date())},
            {"F_User", Edit_czy->text()},
        }))
        return;
    // After an add the dialog stays open and blank for the next complaint, and the navigator
    // buttons are refreshed after the new row.
    if (IsAdd) {
        ClearFields();
        DBNavigator1->updateButtons();
        Combo_level->setFocus();
        return;
    }
    // An edit refreshes the shared complaint query from the saved dataset before the dialog
    // closes.
    m_located.refreshShared(q, Frm_Data()->Qry_Bill);
    accept();
}
