#include "ui/customers/U_AddCust.h"
#include "core/base/StoredDate.h"
#include "core/customers/CustomerNumbers.h"
#include "core/base/InputText.h"
#include "core/db/Dataset.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Messages.h"
#include "core/base/Pinyin.h"
#include "core/base/Session.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kIniSection = QStringLiteral("Other");
const QString kIniNextCode = QStringLiteral("custcode");

// Stored fields of a customer the dialog does not show but writes back.
const char *const kCarriedTexts[] = {"Type", "model", "largess", "largessb", "place", "airframe", "Address", "Tel",
                                     "taishu", "ht", "fax", "post", "lianxi", "zw", "zw1", "batch", "people", "memo",
                                     "gathering"};
// Carried texts kept exactly as stored, blanks included.
const char *const kUntrimmedTexts[] = {"lianxi", "zw", "zw1", "fax", "post", "gathering"};
const char *const kCarriedNumbers[] = {"retail", "money", "numberB"};

bool isOneOf(const QString &field, const auto &names)
{
    for (const char *n : names)
        if (field.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// What a carried field is written back as. A value that does not read as
// its kind (an empty number, an unreadable date) goes back as it was, so
// an imported customer stays editable.
QVariant carriedValue(const QString &field, const QVariant &stored)
{
    // A NULL stays NULL: PostgreSQL hands it over typed (a NULL number
    // reads as 0), SQLite untyped.
    if (stored.isNull())
        return stored;
    if (isOneOf(field, kCarriedNumbers)) {
        bool ok = false;
        const QString text = stored.toString().trimmed();
        if (field.compare(QLatin1String("numberB"), Qt::CaseInsensitive) == 0) {
            const qlonglong n = text.toLongLong(&ok);
            return ok ? QVariant(n) : stored;
        }
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : stored;
    }
    if (field.compare(QLatin1String("gm"), Qt::CaseInsensitive) == 0) {
        const QDate day = StoredDate::parse(stored);
        return day.isValid() ? QVariant(day) : stored;
    }
    if (isOneOf(field, kUntrimmedTexts))
        return stored;
    return stored.toString().trimmed();
}

QVariantMap newCustomerCarried()
{
    QVariantMap m;
    for (const char *f : kCarriedTexts)
        m.insert(QLatin1String(f), QString());
    for (const char *f : kCarriedNumbers)
        m.insert(QLatin1String(f), 0);
    m.insert(QStringLiteral("gathering"), QStringLiteral("0"));
    m.insert(QStringLiteral("gm"), QDate::currentDate());
    return m;
}

// A birthday or anniversary may be unknown: the edit then shows nothing and
// holds the blank date.
QDateEdit *makeDateEdit(QWidget *parent)
{
    auto *d = new TypedDateEdit(parent);
    d->setMinimumDate(CustomerNumbers::blankDate());
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(QDate::currentDate());
    return d;
}

QDate dayOf(const QDateEdit *edit)
{
    return edit->date() == CustomerNumbers::blankDate() ? QDate() : edit->date();
}

void setDay(QDateEdit *edit, const QDate &day)
{
    edit->setDate(day.isValid() ? day : CustomerNumbers::blankDate());
}

void setComboText(QComboBox *c, const QString &text)
{
    c->setCurrentIndex(c->findText(text));
    c->setEditText(text);
}

QLabel *caption(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TFrm_AddCust::TFrm_AddCust(QWidget *parent) : RecordEditor(parent)
{
    PageControl1 = new QTabWidget(this);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("用户基本信息"));

    // Created in screen order, which is also the tab order.
    Edit_Company = new QLineEdit(page);
    Edit_people1 = new QLineEdit(page);
    Edit_tm = new QLineEdit(page);
    Date_installdate = makeDateEdit(page);
    Date_buydate = makeDateEdit(page);
    Combo_Company1 = new DictComboBox(DictionaryLists::MemberLevel, page);
    Combo_depart = EditorParts::fixedCombo(page, {QStringLiteral("男"), QStringLiteral("女")});
    Edit_lianxi1 = new QLineEdit(page);
    Edit_Mobile = new QLineEdit(page);
    Edit_CustCode = new QLineEdit(page);
    Chk_Auto = new QCheckBox(QStringLiteral("自动"), page);
    Edit_mobile1 = new QLineEdit(page);
    Combo_User = EditorParts::fixedCombo(page);
    Memo1 = EditorParts::memo(page, 4);

    auto *code = new QHBoxLayout;
    code->setSpacing(6);
    code->addWidget(Edit_CustCode, 1);
    code->addWidget(Chk_Auto);

    auto *grid = new QGridLayout(page);
    grid->setHorizontalSpacing(8);
    auto place = [grid](int row, int col, const QString &text, QWidget *w, QLayout *l = nullptr) {
        grid->addWidget(caption(text, w), row, col * 2);
        if (l)
            grid->addLayout(l, row, col * 2 + 1);
        else
            grid->addWidget(w, row, col * 2 + 1);
    };
    place(0, 0, QStringLiteral("客户姓名"), Edit_Company);
    place(0, 1, QStringLiteral("电   话"), Edit_people1);
    place(1, 0, QStringLiteral("客户手机"), Edit_tm);
    place(1, 1, QStringLiteral("客户生日"), Date_installdate);
    place(2, 0, QStringLiteral("客户纪念日"), Date_buydate);
    static_cast<TypedDateEdit *>(Date_installdate)->setFieldName(QStringLiteral("客户生日"));
    static_cast<TypedDateEdit *>(Date_buydate)->setFieldName(QStringLiteral("客户纪念日"));
    place(2, 1, QStringLiteral("会员级别"), Combo_Company1);
    place(3, 0, QStringLiteral("性别:"), Combo_depart);
    place(3, 1, QStringLiteral("地    址"), Edit_lianxi1);
    place(4, 0, QStringLiteral("会员号"), Edit_Mobile);
    place(4, 1, QStringLiteral("编号:"), Edit_CustCode, code);
    place(5, 0, QStringLiteral("有效积分"), Edit_mobile1);
    place(5, 1, QStringLiteral("录入员:"), Combo_User);
    auto *memoLabel = caption(QStringLiteral("备  注:"), Memo1);
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, 6, 0);
    grid->addWidget(Memo1, 6, 1, 1, 3);
    for (int c : {1, 3}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 180);
    }
    grid->setRowStretch(7, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    // The editor's own status line: what was saved last, until the next change.
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    layout->addWidget(Label_Status);
    layout->addLayout(makeButtonRow(QStringLiteral("保存(&S)"), QStringLiteral("关闭(&Q)")));

    setWindowTitle(QStringLiteral("添加用户信息"));
    for (QDateEdit *d : {Date_installdate, Date_buydate})
        d->installEventFilter(this);

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddCust::Btn_OKClick);
    // Any change typed or picked after a save clears the status line.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, Label_Status, &QLabel::clear);
    for (QComboBox *c : findChildren<QComboBox *>())
        connect(c, &QComboBox::activated, Label_Status, &QLabel::clear);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->hasFocus())
            Label_Status->clear();
    });
    connect(Chk_Auto, &QCheckBox::clicked, this, &TFrm_AddCust::Chk_AutoClick);
    connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddCust::LoadFields);

    // The numbering switch as stored: ticked, the code field proposes the
    // stored next number.
    TFrm_Data *d = Frm_Data();
    if (d->OpenSql(d->Qry_SoftInfo, QStringLiteral("select * from T_SoftInfo")) && !d->Qry_SoftInfo->isEmpty()
        && d->Qry_SoftInfo->fieldValue(QStringLiteral("autocoding")).toInt() == 1) {
        m_numbering = true;
        Chk_Auto->setChecked(true);
        proposeCode(automaticNumber());
    }
}

TFrm_AddCust::~TFrm_AddCust() = default;

// Delete empties a birthday or anniversary: the day is then unknown.
bool TFrm_AddCust::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (auto *edit = qobject_cast<QDateEdit *>(watched)) {
            edit->setDate(CustomerNumbers::blankDate());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_AddCust::FormShow()
{
    fillOperators();
    if (IsAdd) {
        setWindowTitle(QStringLiteral("添加用户信息"));
        ClearFields();
        DBNavigator1->setDataset(nullptr);
    } else {
        setWindowTitle(QStringLiteral("编辑用户信息"));
        LoadFields();
        DBNavigator1->setDataset(Frm_Data()->Qry_Cust);
    }
    PageControl1->setCurrentIndex(0);
    Edit_Company->setFocus();
}

void TFrm_AddCust::fillOperators()
{
    Combo_User->clear();
    QSqlQuery q(Frm_Data()->ADOConnection1());
    if (q.exec(QStringLiteral("select UserName from admin where IsUser=1 order by UserID")))
        while (q.next())
            Combo_User->addItem(q.value(0).toString());
}

void TFrm_AddCust::ClearFields()
{
    for (QLineEdit *e : {Edit_Company, Edit_people1, Edit_tm, Edit_lianxi1, Edit_Mobile, Edit_mobile1})
        e->clear();
    Memo1->clear();
    setComboText(Combo_Company1, QString());
    setComboText(Combo_depart, QString());
    setComboText(Combo_User, CurrentOperator().UserName);
    setDay(Date_installdate, QDate::currentDate());
    setDay(Date_buydate, QDate::currentDate());
    proposeCode(m_numbering ? automaticNumber() : QString());
    m_carried = newCustomerCarried();
    m_loadedCode.clear();
    m_loadedName.clear();
}

void TFrm_AddCust::LoadFields()
{
    Dataset *q = Frm_Data()->Qry_Cust;
    if (!q->isOpen() || q->currentRow() < 0)
        return;
    auto text = [q](const char *field) { return q->fieldText(QLatin1String(field)); };
    Edit_Company->setText(text("Company"));
    Edit_people1->setText(text("people1"));
    Edit_tm->setText(text("tm"));
    setDay(Date_installdate, StoredDate::parse(q->fieldValue(QStringLiteral("installdate"))));
    setDay(Date_buydate, StoredDate::parse(q->fieldValue(QStringLiteral("buydate"))));
    setComboText(Combo_Company1, text("Company1"));
    setComboText(Combo_depart, text("depart"));
    Edit_lianxi1->setText(text("lianxi1"));
    Edit_Mobile->setText(text("Mobile"));
    Edit_CustCode->setText(text("CustCode"));
    Edit_mobile1->setText(text("mobile1"));
    setComboText(Combo_User, text("F_User"));
    Memo1->setPlainText(text("memo1"));

    m_carried.clear();
    for (const char *f : kCarriedTexts)
        m_carried.insert(QLatin1String(f), q->fieldValue(QLatin1String(f)));
    for (const char *f : kCarriedNumbers)
        m_carried.insert(QLatin1String(f), q->fieldValue(QLatin1String(f)));
    m_carried.insert(QStringLiteral("gm"), q->fieldValue(QStringLiteral("gm")));
    m_loadedCode = text("CustCode");
    m_loadedName = text("Company");
}

void TFrm_AddCust::Chk_AutoClick(bool on)
{
    Dataset *q = Frm_Data()->Qry_SoftInfo;
    const bool started = q->isOpen() && (q->isEmpty() ? q->append() : q->edit());
    if (!started || !q->setFieldValue(QStringLiteral("autocoding"), on ? 1 : 0) || !q->post()) {
        const QString error = q->isOpen() ? q->lastError() : Frm_Data()->lastError();
        q->cancel();
        Messages::error(error, this);
    }
    m_numbering = on;
    proposeCode(on ? automaticNumber() : QString());
}

// A refused save: the reason in a box, the first page shown and the
// offending field focused. Always false, for the caller to return.
bool TFrm_AddCust::refuse(const QString &text, QWidget *focus)
{
    Messages::box(this, text, QStringLiteral("提醒"), Messages::Icon::Information);
    PageControl1->setCurrentIndex(0);
    focus->setFocus();
    return false;
}

// The number automatic numbering proposes: the next free one of the
// database, from this workstation's last proposal (Config.ini) when that is
// further on. A workstation without one still proposes a number.
QString TFrm_AddCust::automaticNumber() const
{
    TFrm_Data *d = Frm_Data();
    return CustomerNumbers::nextFree(d->ADOConnection1(), d->config().readString(kIniSection, kIniNextCode));
}

void TFrm_AddCust::proposeCode(const QString &code)
{
    m_proposedCode = code;
    Edit_CustCode->setText(code);
}

// The number as typed, up to its first line break: a code holds one line.
QString TFrm_AddCust::typedCode() const
{
    return InputText::firstLine(Edit_CustCode->text()).trimmed();
}

void TFrm_AddCust::Btn_OKClick()
{
    const QString code = typedCode();
    if (code.isEmpty()) {
        refuse(QStringLiteral("编号不能为空!"), Edit_CustCode);
        return;
    }
    if (Edit_Company->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("客户姓名不能为空!"), Edit_Company);
        return;
    }
    if (IsAdd)
        saveNew(code);
    else
        saveEdited(code);
}

// Sets every field of the row being appended or edited in Qry_Cust.
bool TFrm_AddCust::writeFields()
{
    Dataset *q = Frm_Data()->Qry_Cust;
    const QString name = Edit_Company->text().trimmed();
    const QDate birthday = dayOf(Date_installdate);
    const QDate anniversary = dayOf(Date_buydate);
    const QList<std::pair<const char *, QVariant>> values = {
        {"Company", name},
        {"people1", Edit_people1->text().trimmed()},
        {"tm", Edit_tm->text()},
        {"installdate", birthday},
        {"buydate", anniversary},
        {"Company1", Combo_Company1->currentText().trimmed()},
        {"depart", Combo_depart->currentText().trimmed()},
        {"lianxi1", Edit_lianxi1->text()},
        {"Mobile", Edit_Mobile->text().trimmed()},
        {"CustCode", typedCode()},
        {"mobile1", Edit_mobile1->text()},
        {"F_User", Combo_User->currentText()},
        {"memo1", Memo1->toPlainText().trimmed()},
        {"sr", CustomerNumbers::monthDay(birthday)},
        {"jn", CustomerNumbers::monthDay(anniversary)},
        {"pinyin", PinyinInitials(name).trimmed()},
    };
    for (const auto &[field, value] : values)
        if (!q->setFieldValue(QLatin1String(field), value))
            return false;
    for (auto it = m_carried.cbegin(); it != m_carried.cend(); ++it)
        if (!q->setFieldValue(it.key(), carriedValue(it.key(), it.value())))
            return false;
    return true;
}

void TFrm_AddCust::saveNew(const QString &code)
{
    TFrm_Data *d = Frm_Data();
    if (m_numbering && !CustomerNumbers::hasNumericTail(code)) {
        Messages::dialog(QStringLiteral("请保持编号最后四位为数字"), Messages::Icon::Question, Messages::Ok, this);
        Edit_CustCode->setFocus();
        return;
    }
    bool taken = false;
    QString error;
    if (!CustomerNumbers::numberTaken(d->ADOConnection1(), code, QVariant(), &taken, &error)) {
        Messages::error(error, this);
        return;
    }
    // A number proposed by the numbering that another copy has taken since
    // moves on when it is saved; one typed by hand is refused.
    const bool automatic = m_numbering && code == m_proposedCode;
    if (taken && !automatic) {
        refuse(QStringLiteral("编号有重复!"), Edit_CustCode);
        return;
    }

    Dataset *cust = d->Qry_Cust;
    if (!cust->isOpen() && !d->OpenSql(cust, QStringLiteral("select * from Custom"))) {
        Messages::error(d->lastError(), this);
        return;
    }
    // The check and the insert are one write transaction: two copies
    // saving at once never store one number twice.
    QString stored;
    bool duplicate = false;
    if (!cust->append() || !writeFields()
        || !CustomerNumbers::postNew(cust, code, automatic, &stored, &duplicate, &error)) {
        // Nothing was written; the form keeps what was typed.
        if (!duplicate && error.isEmpty())
            error = cust->lastError();
        cust->cancel();
        if (duplicate)
            refuse(QStringLiteral("编号有重复!"), Edit_CustCode);
        else
            Messages::error(error, this);
        return;
    }
    refreshDetails();
    // Another workstation took the number shown meanwhile: the clerk may
    // already have written it down.
    if (stored != code)
        Messages::box(this, QStringLiteral("已保存为 %1").arg(stored), QStringLiteral("提示"), Messages::Icon::Information);
    Label_Status->setText(QStringList{QStringLiteral("已保存"), stored, Edit_Company->text().trimmed()}
                                  .filter(QRegularExpression(QStringLiteral("\\S")))
                                  .join(u' '));
    proposeCode(m_numbering ? CustomerNumbers::nextNumber(stored) : QString());
    Edit_Company->setFocus();
}

// One transaction: the customer row, then the records that follow a new
// number or name. On any failure nothing stays changed.
void TFrm_AddCust::saveEdited(const QString &code)
{
    TFrm_Data *d = Frm_Data();
    Dataset *cust = d->Qry_Cust;
    if (!cust->isOpen() || cust->currentRow() < 0)
        return;
    const QString name = Edit_Company->text().trimmed();
    const bool renumbered = code != m_loadedCode;
    const bool renamed = name != m_loadedName;
    if (renumbered) {
        bool taken = false;
        QString error;
        if (!CustomerNumbers::numberTaken(d->ADOConnection1(), code, cust->fieldValue(QStringLiteral("custid")), &taken,
                                          &error)) {
            Messages::error(error, this);
            return;
        }
        if (taken) {
            Messages::plain(QStringLiteral("编号重复，请你换一个编号"), this);
            PageControl1->setCurrentIndex(0);
            Edit_CustCode->setFocus();
            return;
        }
    }

    const QSqlDatabase db = d->ADOConnection1();
    auto save = [&](bool overwrite) {
        Transaction transaction(db);
        return transaction.isActive() && cust->edit() && writeFields()
               && (overwrite ? cust->postOverwriting() : cust->post())
               && (!renumbered || CustomerNumbers::cascadeNumber(db, m_loadedCode, code))
               && (!renamed || CustomerNumbers::cascadeName(db, code, m_loadedName, name)) && transaction.commit();
    };
    bool saved = save(false);
    if (!saved && cust->lastConflict() != Dataset::Conflict::None) {
        // Another workstation changed or deleted the customer since it was
        // read: nothing was written, the clerk chooses.
        const WriteConflict choice = AskAboutWriteConflict(cust, this);
        if (choice == WriteConflict::Reread)
            reloadShown();
        if (choice != WriteConflict::Overwrite)
            return;
        saved = save(true);
    }
    if (!saved) {
        // The transaction is rolled back: show the row as stored again.
        cust->cancel();
        cust->refresh();
        Messages::box(this, QStringLiteral("保存数据失败!"), QStringLiteral("提醒"), Messages::Icon::Information);
        return;
    }
    m_loadedCode = code;
    m_loadedName = name;
    refreshDetails();
}

// The browser's detail lists show the saved customer's records, under its
// number and name as saved.
void TFrm_AddCust::refreshDetails()
{
    TFrm_Data *d = Frm_Data();
    for (Dataset *detail : {d->Qry_Contact, d->Qry_Schedule, d->Qry_Bill, d->Qry_xs})
        if (detail->isOpen() && detail->master() == d->Qry_Cust)
            detail->open();
}

void TFrm_AddCust::done(int result)
{
    // The next add starts from the number the dialog proposes last.
    if (IsAdd && m_numbering)
        Frm_Data()->config().writeString(kIniSection, kIniNextCode, typedCode());
    QDialog::done(result);
}
