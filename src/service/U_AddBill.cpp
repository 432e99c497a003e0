/*
 * Adds and edits complaint records of T_Bill. The caller sets IsAdd, IsLocate and LocateId before
 * showing the dialog. On first show FormShow chooses the dataset m_bills: the shared Qry_Bill for
 * adding and for plain editing, or a query of its own when editing a complaint found by its lD.
 * LoadFields copies the current record into the inputs, and the record navigator calls it again on
 * every move. Btn_OKClick checks level and receiver, writes every input into the chosen record and
 * posts it. In add mode it then clears the form for the next entry.
 */
#include "U_AddBill.h"
#include "Dataset.h"
#include "DictionaryLists.h"
#include "Messages.h"
#include "Session.h"
#include "U_AddContact.h"
#include "U_Data.h"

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

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPlainTextEdit *memo(QWidget *parent, int lines)
{
    auto *m = new QPlainTextEdit(parent);
    m->setTabChangesFocus(true);
    // The height fits the given number of text lines plus 12 pixels; four lines at a line spacing
    // of 15 give 72. Tab moves focus instead of typing a tab.
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
    return m;
}

// Keeps a memo within a number of characters as it is typed or pasted.
void limitLength(QPlainTextEdit *m, int length)
{
    // Resetting the text raises textChanged again, but the text then fits and the handler returns,
    // so it does not loop. With a limit of 10, a paste leaving 14 characters keeps the first 10
    // and puts the cursor at the end.
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, length] {
        const QString text = m->toPlainText();
        if (text.size() <= length)
            return;
        m->setPlainText(text.left(length));
        m->moveCursor(QTextCursor::End);
    });
}

QToolButton *listButton(QWidget *parent, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    return b;
}

// The shared complaint query, open on the current customer's complaints.
Dataset *sharedComplaints()
{
    Dataset *q = Frm_Data()->Qry_Bill;
    // An open query is returned as it is. The statement is set only when the query has none, so a
    // statement set elsewhere is kept.
    if (!q->isOpen()) {
        if (q->sql().isEmpty())
            q->setSql(QStringLiteral("select * from T_Bill where CustCode=:CustCode"));
        q->open();
    }
    return q;
}

} // namespace

TFrm_AddBill::TFrm_AddBill(QWidget *parent) : QDialog(parent)
{
    GroupBox1 = new QGroupBox(this);
    // The date starts at today and is shown as yyyy-MM-dd, the same text form in which it is
    // saved.
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox1);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Edit_czy = new QLineEdit(GroupBox1);
    Combo_level = new DictComboBox(DictionaryLists::ComplaintLevel, GroupBox1);
    Btn_level = listButton(GroupBox1, QStringLiteral("投诉级别"));
    Combo_people = new DictComboBox(DictionaryLists::Staff, GroupBox1);
    Btn_people = listButton(GroupBox1, QStringLiteral("公司员工"));
    Memo1 = memo(GroupBox1, 4);
    limitLength(Memo1, kReasonLength);
    Memo2 = memo(GroupBox1, 4);
    Memo3 = memo(GroupBox1, 2);

    auto withButton = [](QWidget *combo, QWidget *button) {
        auto *l = new QHBoxLayout;
        l->setSpacing(2);
        l->addWidget(combo, 1);
        l->addWidget(button);
        return l;
    };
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

    DBNavigator1 = new RecordNavigator(this);
    Btn_OK = new QPushButton(QStringLiteral("新增&A"), this);
    // OK is the default button, so Enter in a single-line field submits; Exit is kept from
    // becoming the default.
    Btn_OK->setDefault(true);
    Btn_Exit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    Btn_Exit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    setWindowTitle(QStringLiteral("添加投诉记录"));
    // Until FormShow runs, m_bills is the shared complaint query.
    m_bills = Frm_Data()->Qry_Bill;

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddBill::Btn_OKClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_level, &QToolButton::clicked, this,
            [this] { DictionaryLists::openAt(this, DictionaryLists::ComplaintLevel); });
    connect(Btn_people, &QToolButton::clicked, this, [this] { DictionaryLists::openAt(this, DictionaryLists::Staff); });
    // Every move of the navigator reloads the inputs from the new current record. Anything typed
    // and not saved is discarded.
    connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddBill::LoadFields);
}

TFrm_AddBill::~TFrm_AddBill() = default;

void TFrm_AddBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs once, on the first show, and reads IsAdd, IsLocate and LocateId as they are at
    // that moment.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_AddBill::FormShow()
{
    if (IsAdd) {
        // Add mode works on the shared query (opened if needed), with empty inputs and the current
        // operator.
        m_bills = sharedComplaints();
        ClearFields();
        setWindowTitle(QStringLiteral("添加投诉记录"));
        Btn_OK->setText(QStringLiteral("新增&A"));
    } else {
        // Only a located edit that fails to open ends here. The message is shown, OK is disabled
        // so nothing can be saved, and the reject is queued so that it runs from the event loop
        // after the show has finished.
        if (IsLocate && !openLocated()) {
            Messages::box(this, QStringLiteral("该投诉记录已不存在!"), QStringLiteral("提示"), Messages::Icon::Information);
            Btn_OK->setEnabled(false);
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        setWindowTitle(QStringLiteral("编辑投诉记录"));
        LoadFields();
        Btn_OK->setText(QStringLiteral("保存&S"));
    }
    // The navigator is attached only after m_bills is chosen, so it moves over the same query the
    // form saves into.
    DBNavigator1->setDataset(m_bills);
    Combo_level->setFocus();
}

// A complaint of the search belongs to whichever customer it was recorded
// for: the editor works on that customer's complaints in a query of its own.
bool TFrm_AddBill::openLocated()
{
    bool numeric = false;
    // A numeric LocateId is bound as a number, any other as text; for example, " 42 " binds as 42.
    const qlonglong id = LocateId.trimmed().toLongLong(&numeric);
    const QVariant key = numeric ? QVariant(id) : QVariant(LocateId);
    QSqlQuery q(Frm_Data()->ADOConnection1());
    q.prepare(QStringLiteral("select CustCode from T_Bill where lD=?"));
    q.addBindValue(key);
    // If no row has that lD, the complaint counts as missing.
    if (!q.exec() || !q.next())
        return false;
    const QString code = q.value(0).toString();

    // The located query is created once and reopened on later calls.
    if (!m_located) {
        m_located = new Dataset(QStringLiteral("Qry_LocatedBill"), this);
        m_located->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    }
    // With a customer code, the query holds all of that customer's complaints in lD order, so the
    // navigator can step through them. Without a code only the one complaint is opened, because an
    // empty code is shared by every complaint that has no customer.
    const bool opened = code.isEmpty()
                            ? m_located->open(QStringLiteral("select * from T_Bill where lD=:id"), {{QStringLiteral("id"), key}})
                            : m_located->open(QStringLiteral("select * from T_Bill where CustCode=:code order by lD"),
                                              {{QStringLiteral("code"), code}});
    // The complaint must also be found inside the opened set, where it becomes the current record
    // for LoadFields.
    if (!opened || !m_located->locate(QStringLiteral("lD"), LocateId.trimmed()))
        return false;
    // From here on, the form edits and navigates the located query instead of Qry_Bill.
    m_bills = m_located;
    return true;
}

void TFrm_AddBill::ClearFields()
{
    DateTimePicker1->setDate(QDate::currentDate());
    Combo_level->setEditText(QString());
    Combo_people->setEditText(QString());
    Memo1->clear();
    Memo2->clear();
    Memo3->clear();
    // A new complaint starts under the operator now signed in, and the field stays editable.
    Edit_czy->setText(CurrentOperator().UserName);
}

void TFrm_AddBill::LoadFields()
{
    Dataset *q = m_bills;
    // A stored date that cannot be read is shown as today, so saving without a change stores
    // today's date.
    const QDate date = VisitRules::storedDate(q->fieldValue(QStringLiteral("BillDate")));
    DateTimePicker1->setDate(date.isValid() ? date : QDate::currentDate());
    Combo_level->setEditText(q->fieldText(QStringLiteral("level")));
    Combo_people->setEditText(q->fieldText(QStringLiteral("people")));
    // Inputs and fields are offset: Memo1 holds field memo, Memo2 holds memo1, and Memo3 holds
    // memo2. Btn_OKClick writes them back the same way.
    Memo1->setPlainText(q->fieldText(QStringLiteral("memo")));
    Memo2->setPlainText(q->fieldText(QStringLiteral("memo1")));
    Memo3->setPlainText(q->fieldText(QStringLiteral("memo2")));
    Edit_czy->setText(q->fieldText(QStringLiteral("F_User")));
}

void TFrm_AddBill::Btn_OKClick()
{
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

    // Add mode appends to the shared query, opening it again if needed. Editing works on whichever
    // query FormShow chose.
    Dataset *q = IsAdd ? sharedComplaints() : m_bills;
    QString code, company;
    // Only a located complaint keeps its own customer. Any other record, new or edited, takes the
    // customer that is current in Qry_Cust at the moment of saving.
    if (q == m_located) {
        // Stays with its own customer, under that customer's current name.
        code = q->fieldText(QStringLiteral("CustCode"));
        // If no customer has that code any more, the name already stored on the complaint is kept.
        if (!CustomerNameOfCode(code, &company))
            company = q->fieldText(QStringLiteral("CustName"));
    } else {
        Dataset *cust = Frm_Data()->Qry_Cust;
        code = cust->fieldText(QStringLiteral("CustCode"));
        company = cust->fieldText(QStringLiteral("Company"));
    }
    // A failed append or edit is reported, and the inputs stay as typed.
    if (!(IsAdd ? q->append() : q->edit())) {
        Messages::error(q->lastError(), this);
        return;
    }
    // The chain stops at the first failing step, so post runs only when every field was set.
    const bool ok = q->setFieldValue(QStringLiteral("custname"), company)
                    && q->setFieldValue(QStringLiteral("CustCode"), code)
                    && q->setFieldValue(QStringLiteral("level"), Combo_level->currentText())
                    && q->setFieldValue(QStringLiteral("people"), Combo_people->currentText())
                    && q->setFieldValue(QStringLiteral("Memo1"), Memo2->toPlainText())
                    && q->setFieldValue(QStringLiteral("Memo2"), Memo3->toPlainText())
                    && q->setFieldValue(QStringLiteral("Memo"), Memo1->toPlainText())
                    && q->setFieldValue(QStringLiteral("BillDate"),
                                        DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")))
                    && q->setFieldValue(QStringLiteral("F_User"), Edit_czy->text())
                    && q->post();
    if (!ok) {
        // Nothing was written; the form keeps what was typed.
        const QString error = q->lastError();
        // cancel drops the half-written append or edit, so the dataset returns to its last stored
        // state.
        q->cancel();
        Messages::error(error, this);
        return;
    }
    // In add mode the dialog stays open, emptied for the next complaint, and the navigator's
    // buttons are updated for the new row.
    if (IsAdd) {
        ClearFields();
        DBNavigator1->updateButtons();
        Combo_level->setFocus();
        return;
    }
    // An edit saved through the located query does not appear in the shared Qry_Bill by itself, so
    // that query is refreshed when it is open.
    if (q == m_located && Frm_Data()->Qry_Bill->isOpen())
        Frm_Data()->Qry_Bill->refresh();
    accept();
}
