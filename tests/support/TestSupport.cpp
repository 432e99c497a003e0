/*
 * Test helpers shared by the UI tests. ScriptedMessages and ScriptedFiles take over message boxes
 * and file dialogs for as long as they live, answering from prepared lists and recording what the
 * code under test showed or proposed. Other helpers fill search forms, open the data module's
 * shared customer lists and type into date fields. ownershipCases, deleteFirst and checkDeleted
 * are used in that order by a data-driven delete test: the rows give role, owner and answer,
 * deleteFirst runs the command on the first of two stored records, and checkDeleted checks both
 * the table and the list afterwards.
 */
#include "TestSupport.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"
#include "core/db/Dataset.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>

QString asContainsConditions(const QString &conditions)
{
    // Captures the column and the bind parameter of "(Col like :v escape"; built once because it
    // is static. Only this exact spacing matches, so other forms of a condition pass through
    // unchanged.
    static const QRegularExpression like(QStringLiteral("\\((\\w+) like (:\\w+) escape"));
    // Copies first because replace works in place and the argument is const. Example: "(Company
    // like :p1 escape '\\')" becomes "(lower(cast(Company as text)) like lower(:p1) escape '\\')".
    return QString(conditions).replace(like, QStringLiteral("(lower(cast(\\1 as text)) like lower(\\2) escape"));
}

void typeDate(QDateEdit *edit, const QDate &date)
{
    // A plain QDateEdit casts to null and fails with this message; QVERIFY2 returns from this
    // helper only.
    auto *typed = qobject_cast<TypedDateEdit *>(edit);
    QVERIFY2(typed, "a date field a clerk cannot type into");
    // Selecting everything first makes the typed digits replace the shown date instead of being
    // inserted into it.
    typed->lineEdit()->selectAll();
    // For 5 March 2024 the keys are "2024-03-05"; Return commits them, and the comparison proves
    // the field parsed the typed text.
    QTest::keyClicks(typed, date.toString(QStringLiteral("yyyy-MM-dd")));
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(typed->date(), date);
}

void setTickedDate(CheckedDateEdit *edit, const QString &isoDate)
{
    edit->setChecked(true);
    // An ISO text that does not parse gives an invalid QDate, which is passed on as it is.
    edit->setDate(QDate::fromString(isoDate, Qt::ISODate));
}

int ScriptedMessages::respond(const Messages::Shown &message)
{
    // Every message is kept, whether it was answered from the script or by default.
    shown << message;
    // Answers are used front first; once they run out, Ok is chosen when the message offers it,
    // otherwise Yes, even if Yes is not among its buttons.
    if (!answers.isEmpty())
        return answers.takeFirst();
    return (message.buttons & Messages::Ok) ? Messages::Ok : Messages::Yes;
}

QStringList ScriptedMessages::texts() const
{
    QStringList t;
    for (const auto &m : shown)
        t << m.text;
    return t;
}

QString ScriptedFiles::saveFileName(QWidget *, const QString &, const QString &dir, const QString &filter, QString *selected)
{
    // Filter and folder are recorded before answering, so a cancelled dialog still leaves its
    // trace.
    filtersSeen << filter;
    dirsSeen << dir;
    // The reported filter changes only when the caller asked for it and the test set one;
    // otherwise the caller's value stays.
    if (selected && !selectedFilter.isEmpty())
        *selected = selectedFilter;
    // With no names left the answer is an empty string, which a file dialog returns when
    // cancelled.
    return names.isEmpty() ? QString() : names.takeFirst();
}

QString ScriptedFiles::openFileName(QWidget *, const QString &, const QString &dir, const QString &filter)
{
    filtersSeen << filter;
    dirsSeen << dir;
    return names.isEmpty() ? QString() : names.takeFirst();
}

QString ScriptedFiles::existingDirectory(QWidget *, const QString &, const QString &)
{
    // Folder dialogs take the next prepared name too, but record no filter or folder.
    return names.isEmpty() ? QString() : names.takeFirst();
}

void openCustomerLists(TestHome &home, const QStringList &recordTables)
{
    TFrm_Data *d = home.data();
    // Only these three record tables can follow the customer list; each maps to the data module's
    // dataset for it.
    const QHash<QString, Dataset *> lists = {
        {QStringLiteral("Contact"), d->Qry_Contact}, {QStringLiteral("T_Schedule"), d->Qry_Schedule}, {QStringLiteral("T_Bill"), d->Qry_Bill}};
    // The customer list is opened first and ordered by custid, so the oldest customer is current;
    // each record list's :CustCode is filled from it.
    QVERIFY(d->OpenSql(d->Qry_Cust, QStringLiteral("select * from Custom order by custid")));
    for (const QString &table : recordTables) {
        // A table outside the map fails the test, naming that table.
        QVERIFY2(lists.contains(table), qPrintable(table));
        QVERIFY(d->OpenSql(lists.value(table), QStringLiteral("select * from %1 where CustCode=:CustCode").arg(table)));
    }
}

QVariantMap searchInputs(std::initializer_list<std::pair<const char *, const char *>> inputs)
{
    QVariantMap m;
    // Names are Latin-1 control names; values are decoded as UTF-8 so Chinese inputs survive.
    for (const auto &[k, v] : inputs)
        m.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return m;
}

void SearchForm::set(const QString &name, const QString &value) const
{
    // Line edits are tried first, then combo boxes, then dates; QHash::value gives nullptr for a
    // missing name, which moves on to the next kind.
    if (QLineEdit *e = edits.value(name))
        e->setText(value);
    else if (QComboBox *c = combos.value(name))
        c->setEditText(value);
    else if (CheckedDateEdit *d = dates.value(name))
        setTickedDate(d, value);
    else
        QFAIL(qPrintable(QStringLiteral("no input ") + name));
}

void SearchForm::set(const QVariantMap &inputs) const
{
    // QVariantMap iterates in key order, so inputs are set alphabetically by name, not in the
    // order they were listed.
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        set(it.key(), it.value().toString());
}

QString countStatus(const QString &found)
{
    // Counts commas plus one: "1,2,3" gives 3 and "7" gives 1; an empty text gives 0.
    const int count = found.isEmpty() ? 0 : int(found.count(u',')) + 1;
    return QStringLiteral("当前共有 %1 条记录").arg(count);
}

void expectNothingToSearch(const ScriptedMessages &messages)
{
    // first() is reached only after the comparison has proved there is exactly one message.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有查询项目!")});
    QCOMPARE(messages.shown.first().kind, Messages::Kind::Plain);
}

bool exportsTo(TestHome &home, ScriptedMessages &messages, QAbstractButton *button, const QString &name)
{
    // The file provider lives only for this call; the prepared name has no extension, and the
    // export is expected to add ".xls".
    ScriptedFiles files;
    files.names << home.path() + name;
    // Appended after any answers still pending, so it goes to the first question the export asks
    // once those are used.
    messages.answers << Messages::Cancel;   // do not open the file
    button->click();
    return QFile::exists(home.path() + name + QStringLiteral(".xls"));
}

void openTwice(TFrm_Main &main, const char *command, QMdiSubWindow **sub)
{
    // The count taken before the two triggers lets the check demand exactly one new window,
    // however many were open.
    const int before = int(main.mdiArea()->subWindowList().size());   // the customer browser
    main.action(QString::fromLatin1(command))->trigger();
    main.action(QString::fromLatin1(command))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), before + 1);
    *sub = main.mdiArea()->activeSubWindow();
    // The window shown by the second trigger must be both the active one and the newest in the
    // list.
    QCOMPARE(*sub, main.mdiArea()->subWindowList().last());
    QVERIFY(*sub && (*sub)->isMaximized());
}

void ownershipCases(const QString &record, const QString &notYours, const QString &confirm)
{
    // These column names and types must match the QFETCH calls of the delete test that uses the
    // rows.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    const QString user = QStringLiteral("普通用户");
    const QString admin = QStringLiteral("超级管理员");
    // Each row name is a pattern whose %1 is replaced by record, e.g. "ordinary user, own repair".
    const auto row = [&](const QString &name) -> QTestData & { return QTest::newRow(qPrintable(name.arg(record))); };
    // An ordinary user gets notYours and keeps the record whenever the owner is someone else or
    // nobody; only his own record brings the confirm question, and only a Yes deletes it. An
    // administrator is asked to confirm even for another's record.
    row(QStringLiteral("ordinary user, another's %1")) << user << QStringLiteral("老张") << int(Messages::Yes) << notYours << false;
    row(QStringLiteral("ordinary user, %1 without owner")) << user << QString() << int(Messages::Yes) << notYours << false;
    row(QStringLiteral("ordinary user, own %1")) << user << QStringLiteral("小王") << int(Messages::Yes) << confirm << true;
    row(QStringLiteral("ordinary user, own %1, no")) << user << QStringLiteral("小王") << int(Messages::No) << confirm << false;
    row(QStringLiteral("administrator, another's %1")) << admin << QStringLiteral("老张") << int(Messages::Yes) << confirm << true;
}

void deleteFirst(TFrm_Main &main, ScriptedMessages &messages, Dataset *list, const char *command, int answer)
{
    // Reloads the stored rows, then makes the first one current so the command acts on it.
    QVERIFY(list->refresh());
    list->first();
    // Replaces any answers still pending, so the command's question gets exactly this answer.
    messages.answers = {answer};
    main.action(QString::fromLatin1(command))->trigger();
}

void checkDeleted(TestHome &home, Dataset *list, const QString &table, const QString &kept, bool deleted)
{
    // Expects two rows beforehand: one left after a delete, two otherwise. kept is inserted
    // verbatim as a SQL condition and must match the record that is never deleted.
    QCOMPARE(home.scalar(QStringLiteral("select count(*) from ") + table).toInt(), deleted ? 1 : 2);
    QCOMPARE(home.scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, kept)).toInt(), 1);
    // The list must agree with the table, so the command has to reload it after deleting.
    QCOMPARE(list->recordCount(), deleted ? 1 : 2);
}
