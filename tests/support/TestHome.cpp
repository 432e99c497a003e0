/*
 * Gives each test its own home: a temporary directory set as AFTERSALES_HOME, a fresh database, a
 * TFrm_Data connection, and an empty operator password file with AFTERSALES_USER set to Admin. The
 * destructor undoes all of these. The database is a file made by DatabaseSetup or, with
 * AFTERSALES_TEST_ENGINE=postgresql, a server database copied from a shared template. The query
 * helpers run on TFrm_Data's ADOConnection1 and end the test program on a failed statement.
 * valueAt and valueInCopy read other databases or dumps on their own connections and return an
 * empty value on failure.
 */
#include "TestHome.h"
#include <QFile>
#include "cli/Cli.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/Dataset.h"
#include "core/base/IniFile.h"
#include "core/base/Session.h"
#include "core/db/PostgresAddress.h"
#include "core/db/ScopedConnection.h"
#include "core/db/SchemaSpelling.h"
#include "core/maintenance/ServerBackup.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char *kTemplate = "aftersales_template";

QString serverAddress()
{
    // An empty result means no server is configured.
    return qEnvironmentVariable("AFTERSALES_TEST_PG").trimmed();
}

QString databaseAddress(const QString &database)
{
    return PostgresAddress::withDatabase(serverAddress(), database);
}

// The template every test database is copied from, made from the shipped
// scripts by the first test that needs it; the lock keeps tests started at
// once from making it twice.
void ensureTemplate(ScopedConnection &server)
{
    // The lock spans both the existence check and the creation, and is released before a possible
    // qFatal.
    server.exec(QStringLiteral("select pg_advisory_lock(7310)"));
    QSqlQuery q(server.db());
    q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
    q.addBindValue(QString::fromLatin1(kTemplate));
    QString error;
    // An existing template is kept; only when the query finds no row, or fails, is it created
    // through DatabaseSetup.
    const bool made = (q.exec() && q.next())
                      || DatabaseSetup::createDatabase(databaseAddress(QString::fromLatin1(kTemplate)), &error);
    server.exec(QStringLiteral("select pg_advisory_unlock(7310)"));
    if (!made)
        qFatal("cannot create the template database: %s", qPrintable(error));
}

} // namespace

bool TestHome::onPostgres()
{
    return qEnvironmentVariable("AFTERSALES_TEST_ENGINE") == u"postgresql";
}

void TestHome::createServerDatabase()
{
    if (serverAddress().isEmpty()) {
        std::fprintf(stderr, "AFTERSALES_TEST_PG names no PostgreSQL server: skipped\n");
        // 77 is the usual exit code for a skipped test in harnesses such as CTest with
        // SKIP_RETURN_CODE.
        std::exit(77);
    }
    static int counter = 0;
    // The process, the instance and a random part: a database left by a
    // killed test never stands in the way of a later one.
    const QString name = QStringLiteral("t_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter)
                             .arg(QRandomGenerator::global()->generate() % 1000000);
    // Connects to the server's postgres database, since the new database does not exist yet.
    ScopedConnection server(databaseAddress(QStringLiteral("postgres")));
    if (!server.isOpen())
        qFatal("cannot reach the PostgreSQL server: %s", qPrintable(server.error()));
    ensureTemplate(server);
    // The name is t followed by digits and underscores, so it needs no quoting; the database
    // starts as a copy of the template.
    if (!server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, QString::fromLatin1(kTemplate))))
        qFatal("cannot create the test database: %s", qPrintable(server.error()));
    m_address = databaseAddress(name);
    // DBConn in the home's Config.ini points at the new database, and is written before TFrm_Data
    // is made in the constructor.
    IniFile(path() + QStringLiteral("Config.ini")).writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), m_address);
}

void TestHome::dropServerDatabase()
{
    ScopedConnection server(databaseAddress(QStringLiteral("postgres")));
    // WITH (FORCE) ends other sessions on the database first, so a lingering connection does not
    // block the drop.
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(PostgresAddress::databaseName(m_address)));
}

TestHome::TestHome(bool connect)
{
    m_oldHome = qgetenv("AFTERSALES_HOME");
    qputenv("AFTERSALES_HOME", m_dir.path().toUtf8());
    QString error;
    if (onPostgres())
        createServerDatabase();
    else if (!DatabaseSetup::createDatabase(dbPath(), &error))
        qFatal("cannot create the test database: %s", qPrintable(error));
    m_data = std::make_unique<TFrm_Data>();
    // With connect false, the database exists but TFrm_Data is left unconnected.
    if (connect && !m_data->connectDatabase(&error))
        qFatal("cannot open the test database: %s", qPrintable(error));
    // The command-line tool runs as Admin (empty password) unless a test
    // says otherwise.
    QFile password(path() + QStringLiteral("operator.pw"));
    // The file stays empty, with owner-only read and write permission.
    if (!password.open(QIODevice::WriteOnly) || !password.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        qFatal("cannot write the operator's password file");
    password.close();
    m_oldUser = qgetenv("AFTERSALES_USER");
    m_oldPasswordFile = qgetenv("AFTERSALES_PASSWORD_FILE");
    qputenv("AFTERSALES_USER", "Admin");
    qputenv("AFTERSALES_PASSWORD_FILE", password.fileName().toUtf8());
}

TestHome::~TestHome()
{
    // TFrm_Data is released before the server database is dropped.
    m_data.reset();
    if (!m_address.isEmpty())
        dropServerDatabase();
    const std::pair<const char *, const QByteArray *> kept[] = {
            {"AFTERSALES_HOME", &m_oldHome}, {"AFTERSALES_USER", &m_oldUser}, {"AFTERSALES_PASSWORD_FILE", &m_oldPasswordFile}};
    for (const auto &[name, old] : kept) {
        // A variable that was unset before the test is unset again rather than left empty.
        if (old->isNull())
            qunsetenv(name);
        else
            qputenv(name, *old);
    }
}

void TestHome::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_data->ADOConnection1());
    // Statements such as CREATE or DROP run unprepared: PostgreSQL prepares
    // only queries and changes of rows.
    if (values.isEmpty()) {
        if (!q.exec(sql))
            qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return;
    }
    // Values bind in order to the ? placeholders.
    if (!q.prepare(sql))
        qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void TestHome::refuseChange(const QString &event, const QString &table, const QString &condition,
                            const QString &message, const QString &sqlState)
{
    // Numbered per process so several refusals can coexist in one database.
    static int counter = 0;
    const QString name = QStringLiteral("refuse_%1").arg(++counter);
    // Single quotes are doubled for the SQL literal: It's becomes 'It''s'.
    const QString quoted = u'\'' + QString(message).replace(u'\'', QStringLiteral("''")) + u'\'';
    // SQLite-style trigger: raise(abort, …) inside begin … end, with the condition, if any, as its
    // when clause.
    if (!onPostgres()) {
        exec(QStringLiteral("create trigger %1 before %2 on %3 %4 begin select raise(abort, %5); end")
                 .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when ") + condition, quoted));
        return;
    }
    // On PostgreSQL a trigger needs a function; both share the numbered name, and sqlState becomes
    // the error's SQLSTATE.
    exec(QStringLiteral("create function %1() returns trigger language plpgsql as $body$ begin "
                        "raise exception using message = %2, errcode = '%3'; end $body$")
             .arg(name, quoted, sqlState));
    // The row-level trigger wraps the condition in parentheses, as PostgreSQL's WHEN requires.
    exec(QStringLiteral("create trigger %1 before %2 on %3 for each row %4 execute function %1()")
             .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("when (%1)").arg(condition)));
}

namespace {

// A statement on a connection with its values bound, not yet run.
QSqlQuery bound(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // A prepare failure is not checked here; it surfaces when the query is run.
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q;
}

// The same, run; a failure ends the test program.
QSqlQuery ran(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = bound(db, sql, values);
    if (!q.exec())
        qFatal("query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

} // namespace

QVariant TestHome::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = ran(m_data->ADOConnection1(), sql, values);
    // First column of the first row, or an invalid QVariant when no row comes back.
    return q.next() ? q.value(0) : QVariant();
}

QStringList TestHome::texts(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = ran(m_data->ADOConnection1(), sql, values);
    QStringList texts;
    // First column of every row, as text.
    while (q.next())
        texts << q.value(0).toString();
    return texts;
}

QVariantMap TestHome::row(const QString &sql, const QVariantList &values)
{
    // A statement that fails stops the test, as in scalar(): an empty row
    // means no row matched.
    QSqlQuery q = ran(m_data->ADOConnection1(), sql, values);
    if (!q.next())
        return {};
    QVariantMap row;
    QSqlRecord record = q.record();
    // Field names pass through SchemaSpelling::respell before becoming the map's keys; only the
    // first row is read.
    SchemaSpelling::respell(record);
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i), q.value(i));
    return row;
}

QVariant valueAt(const QString &connectionString, const QString &sql)
{
    ScopedConnection c(connectionString);
    QSqlQuery q(c.db());
    // A failure to open, a failed statement and an empty result all give an invalid QVariant.
    if (!c.isOpen() || !q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

ScratchDatabase::ScratchDatabase() : ScratchDatabase(true) {}

ScratchDatabase::ScratchDatabase(bool create)
{
    static int counter = 0;
    // Process id and counter keep scratch names apart within and across test processes running at
    // once.
    const QString name = QStringLiteral("scratch_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    m_address = databaseAddress(name);
    ScopedConnection server(databaseAddress(QStringLiteral("postgres")));
    // With create false, only the address is reserved; the destructor drops the database whether
    // or not it exists.
    if (create && !server.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
        qFatal("cannot create a scratch database: %s", qPrintable(server.error()));
}

ScratchDatabase::~ScratchDatabase()
{
    ScopedConnection server(databaseAddress(QStringLiteral("postgres")));
    server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(PostgresAddress::databaseName(m_address)));
}

QVariant valueInCopy(const QString &copy, const QString &sql)
{
    // copy is either a connection string or a dump file with ServerBackup's extension; a dump is
    // restored into a scratch database that is dropped when this function returns.
    if (!copy.endsWith(ServerBackup::extension()))
        return valueAt(copy, sql);
    ScratchDatabase scratch;
    QString error;
    if (!ServerBackup::restoreInto(scratch.address(), copy, &error)) {
        qWarning("cannot read the dump %s: %s", qPrintable(copy), qPrintable(error));
        return {};
    }
    return valueAt(scratch.address(), sql);
}

void loginAs(TestHome &home, const QString &name, const QString &role)
{
    // Permit is 1 for the role 普通用户 and 0 for any other; the user then gets a copy of the role's
    // rights from T_PartAuthority, in ID order.
    home.exec(QStringLiteral("insert into admin (UserName, Password, Permit, PartName, IsUser) values (?, '', ?, ?, 1)"),
              {name, role == u"普通用户" ? 1 : 0, role});
    home.exec(QStringLiteral("insert into T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) "
                             "select ?, Code, FunctionName, Authority, Tag from T_PartAuthority where PartName=? order by ID"),
              {name, role});
    // CurrentOperator is set only after the insert, so the UserID lookup finds the new row, and
    // LoadRights then reads the rights just copied.
    CurrentOperator().UserName = name;
    CurrentOperator().UserID = home.scalar(QStringLiteral("select UserID from admin where UserName=?"), {name}).toInt();
    CurrentOperator().Permit = role == u"普通用户" ? 1 : 0;
    LoadRights(home.data()->ADOConnection1());
}

void compareRow(const QVariantMap &row, const QVariantMap &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant stored = row.value(it.key());
        // Only the keys of expected are checked. A null expectation needs a null value, and
        // anything else is compared as text, so 3 matches "3". A failed QVERIFY2 returns from this
        // helper only.
        if (it.value().isNull())
            QVERIFY2(stored.isNull(), qPrintable(it.key() + QStringLiteral(" not NULL: ") + stored.toString()));
        else
            QVERIFY2(stored.toString() == it.value().toString(), qPrintable(it.key() + u'=' + stored.toString()));
    }
}

QStringList columnValues(Dataset *ds, const QString &field)
{
    QStringList out;
    // fetchAll comes first, so recordCount covers every row, not just those fetched so far.
    ds->fetchAll();
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->value(r, field).toString();
    return out;
}

QStringList rowsAsText(TestHome &home, const QString &sql)
{
    QSqlQuery q = ran(home.data()->ADOConnection1(), sql, {});
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        // A row's columns are joined by one space; NULL shows as an empty string.
        rows << values.join(u' ');
    }
    return rows;
}

CliResult runCli(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = Cli::run(args, o, e);
    // Flushing pushes the streams' buffered text into out and err before they are returned.
    o.flush();
    e.flush();
    return {code, out, err};
}

QString TestHome::customerRecords()
{
    // Per customer, the code and a colon, then five counts written without separators: 2 contacts,
    // 0 schedules, 1 bill, 1 sale and 3 sale lines give C1:20113.
    QStringList out = texts(QStringLiteral(
        "select c.CustCode || ':' || (select count(*) from Contact where CustCode=c.CustCode) || "
        "(select count(*) from T_Schedule where CustCode=c.CustCode) || "
        "(select count(*) from T_Bill where CustCode=c.CustCode) || "
        "(select count(*) from T_SALE where CustCode=c.CustCode) || "
        "(select count(*) from T_SALEDetail d join T_SALE s on s.BillCode=d.BillCode where s.CustCode=c.CustCode) "
        "from Custom c order by c.CustCode"));
    // Child rows whose customer or sale no longer exists; they are listed only when there are any.
    const int orphans = scalar(QStringLiteral(
        "select (select count(*) from Contact where CustCode not in (select CustCode from Custom)) + "
        "(select count(*) from T_Schedule where CustCode not in (select CustCode from Custom)) + "
        "(select count(*) from T_Bill where CustCode not in (select CustCode from Custom)) + "
        "(select count(*) from T_SALE where CustCode not in (select CustCode from Custom)) + "
        "(select count(*) from T_SALEDetail where BillCode not in (select BillCode from T_SALE))")).toInt();
    if (orphans)
        out << QStringLiteral("orphans:%1").arg(orphans);
    return out.join(u' ');
}
