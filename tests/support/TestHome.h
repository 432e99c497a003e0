#pragma once
#include "core/db/U_Data.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

class Dataset;

// A program folder of its own (AFTERSALES_HOME) with a database made from the
// shipped schema and seed, and the data module connected to it.
//
// The database is the SQLite file DataBase/server.db, or, when the test runs
// with AFTERSALES_TEST_ENGINE=postgresql, a new database on the server
// AFTERSALES_TEST_PG names (postgresql://user@host:port), copied from a
// template made once from the same scripts and dropped again at the end;
// Config.ini then points DBConn at it. A test run for PostgreSQL without a
// server exits with 77, which ctest counts as skipped.
class TestHome
{
public:
    explicit TestHome(bool connect = true);
    ~TestHome();
    // Whether this run's databases are on PostgreSQL.
    static bool onPostgres();
    QString path() const { return m_dir.path() + u'/'; }
    // The SQLite file; on PostgreSQL there is none.
    QString dbPath() const { return path() + QStringLiteral("DataBase/server.db"); }
    // What DBConn names: the file, or the server database's address.
    QString connectionString() const { return m_address.isEmpty() ? dbPath() : m_address; }
    TFrm_Data *data() const { return m_data.get(); }
    // Runs statements on the shared connection; fails the test on an error.
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // The first column of every row a query finds, as text, in its order.
    QStringList texts(const QString &sql, const QVariantList &values = {});
    // Every customer by number with the count of his visits, repairs,
    // complaints, bills and bill lines ("C1:21124"), then "orphans:N" when
    // records are left without their customer or bill.
    QString customerRecords();
    // The first row a query finds, by column name; empty when there is none.
    QVariantMap row(const QString &sql, const QVariantList &values = {});
    // Makes the database refuse a change of rows, as a lock or a failing disk
    // would: event is "insert", "update" or "delete", condition (may be
    // empty) names new.Column or old.Column, and the error carries message
    // (and, on PostgreSQL, sqlState as its code).
    void refuseChange(const QString &event, const QString &table, const QString &condition, const QString &message,
                      const QString &sqlState = QStringLiteral("P0001"));

private:
    void createServerDatabase();
    void dropServerDatabase();
    QTemporaryDir m_dir;
    QByteArray m_oldHome, m_oldUser, m_oldPasswordFile;
    QString m_address;   // the server database, when on PostgreSQL
    std::unique_ptr<TFrm_Data> m_data;
};

// Skips the current test on PostgreSQL: it is about the SQLite file itself.
#define SKIP_ON_POSTGRES(why)                                                                                          \
    do {                                                                                                               \
        if (TestHome::onPostgres())                                                                                    \
            QSKIP(why);                                                                                                \
    } while (false)

// The first value sql finds on a private connection to a SQLite file or a
// postgresql:// address; invalid when it fails.
QVariant valueAt(const QString &connectionString, const QString &sql);
// The first value sql finds in a backup copy: a SQLite file, or a server's
// dump restored into a scratch database of the test server (dropped again).
QVariant valueInCopy(const QString &copy, const QString &sql);
// A new empty database on the test server, dropped when it goes.
class ScratchDatabase
{
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;
    // A name for the database, when it is to be made by the code under test.
    explicit ScratchDatabase(bool create);
    const QString &address() const { return m_address; }

private:
    QString m_address;
};

// Logs an operator in with the rights of a role, as the login does.
void loginAs(TestHome &home, const QString &name, const QString &role);

// Fails unless every expected field is stored as expected; a NULL expected
// value asks for a stored NULL.
void compareRow(const QVariantMap &row, const QVariantMap &expected);

// The values of one column over every row of a dataset, fetched to the end.
QStringList columnValues(Dataset *ds, const QString &field);

// Each row a query finds on the shared connection, its values as text
// separated by blanks, in its order.
QStringList rowsAsText(TestHome &home, const QString &sql);

// The command-line tool run in process: its exit code and what it wrote.
struct CliResult {
    int code;
    QString out, err;
};
CliResult runCli(const QStringList &args);

// A row of seed texts as values to bind.
template <std::size_t N> QVariantList utf8Values(const char *const (&texts)[N])
{
    QVariantList values;
    for (const char *text : texts)
        values << QString::fromUtf8(text);
    return values;
}
