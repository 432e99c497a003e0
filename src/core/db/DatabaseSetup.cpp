/*
 * Creates new databases from schema.sql and seed.sql, either as an SQLite file or on a PostgreSQL
 * server, and runs other scripts against a file. For a file, both scripts run in one transaction
 * on a temporary ".new" file, which is renamed to the path only after everything succeeded. For a
 * server, the database is first made through the maintenance database "postgres" when it is
 * absent. The schema, converted by SqlDialect, and the seed then run statement by statement in one
 * transaction on the target. Errors come back through *error in Chinese, naming the file or the
 * address as PostgresAddress::shown gives it.
 */
#include "core/db/DatabaseSetup.h"
#include "core/base/AppPaths.h"
#include "core/db/PostgresAddress.h"
#include "core/db/ScopedConnection.h"
#include "core/db/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// *error is set only on failure, and *out is left untouched then.
bool readScript(const QString &path, QByteArray *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 %1").arg(path);
        return false;
    }
    *out = f.readAll();
    return true;
}

// sqlite3_exec runs the script's statements in turn and stops at the first error. The message
// SQLite allocates must go back through sqlite3_free. An empty name, as for BEGIN and COMMIT,
// gives an error starting with ": ".
bool execScript(sqlite3 *db, const QByteArray &script, const QString &name, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(msg ? msg : "error"));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

QString quotedIdentifier(const QString &name)
{
    // Doubles embedded quotes, so my"db becomes "my""db". CREATE DATABASE takes no bound
    // parameters, so the name has to be put into the text this way.
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Makes the database the address names when the server does not have it
// yet: UTF-8 text, and the plain byte order of the "C" locale for indexes;
// the Chinese order comes from the collation "zh" the schema creates.
bool ensurePostgresDatabase(const QString &address, QString *error)
{
    const QString name = PostgresAddress::databaseName(address);
    ScopedConnection server(PostgresAddress::withDatabase(address, QStringLiteral("postgres")));
    if (!server.isOpen())
        return true;   // no maintenance access: the database must exist already
    QSqlQuery q(server.db());
    q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
    q.addBindValue(name);
    // An existing database needs nothing more. A failed lookup falls through to the create
    // attempt, whose error is then reported.
    if (q.exec() && q.next())
        return true;
    // template0 is used because a database whose collation differs from template1's can only be
    // copied from template0.
    if (server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                        .arg(quotedIdentifier(name))))
        return true;
    *error = QStringLiteral("无法在服务器上建立数据库 %1: %2").arg(name, server.error());
    return false;
}

bool createPostgresDatabase(const QString &address, const QByteArray &schema, const QByteArray &seed, QString *error)
{
    const QString shown = PostgresAddress::shown(address);
    if (PostgresAddress::databaseName(address).isEmpty()) {
        *error = QStringLiteral("地址中没有数据库名: %1").arg(shown);
        return false;
    }
    if (!ensurePostgresDatabase(address, error))
        return false;
    ScopedConnection target(address);
    if (!target.isOpen()) {
        *error = QStringLiteral("无法连接数据库 %1: %2").arg(shown, target.error());
        return false;
    }
    // A Custom table with columns means the schema is already there, so the address is refused
    // rather than filled a second time.
    if (!SqlDialect::tableColumns(target.db(), QStringLiteral("Custom")).isEmpty()) {
        *error = QStringLiteral("数据库 %1 中已有本系统的表，不会覆盖").arg(shown);
        return false;
    }
    // The schema statements come before the seed's in one list, so the seed's rows find their
    // tables.
    QStringList statements = SqlDialect::scriptStatements(SqlDialect::postgresSchema(QString::fromUtf8(schema)));
    statements += SqlDialect::scriptStatements(QString::fromUtf8(seed));
    if (!target.db().transaction()) {
        *error = target.db().lastError().text();
        return false;
    }
    for (const QString &statement : std::as_const(statements)) {
        // The first failing statement rolls the whole unit back. The error shows the server's
        // message and the first 200 characters of that statement.
        if (!target.exec(statement)) {
            *error = QStringLiteral("%1\n%2").arg(target.error(), statement.left(200));
            target.db().rollback();
            return false;
        }
    }
    if (!target.db().commit()) {
        *error = target.db().lastError().text();
        return false;
    }
    // The tables were just created, so cached table information for this connection is cleared.
    SqlDialect::forgetTables(target.db());
    return true;
}

} // namespace

namespace DatabaseSetup {

// Makes only the database itself; no tables are created here.
bool ensureServerDatabase(const QString &address, QString *error)
{
    if (PostgresAddress::databaseName(address).isEmpty()) {
        *error = QStringLiteral("地址中没有数据库名: %1").arg(PostgresAddress::shown(address));
        return false;
    }
    return ensurePostgresDatabase(address, error);
}

// Returns an empty list with *error set when schema.sql cannot be read; otherwise the statements
// in their PostgreSQL form.
QStringList serverSchemaStatements(QString *error)
{
    QByteArray schema;
    if (!readScript(databaseScriptsDir() + QStringLiteral("/schema.sql"), &schema, error))
        return {};
    return SqlDialect::scriptStatements(SqlDialect::postgresSchema(QString::fromUtf8(schema)));
}

bool runScript(const QString &dbPath, const QString &scriptPath, QString *error)
{
    QByteArray script;
    if (!readScript(scriptPath, &script, error))
        return false;
    sqlite3 *db = nullptr;
    // sqlite3_open creates the file when it does not exist, so a wrong path yields a new empty
    // database.
    const bool opened = sqlite3_open(QFile::encodeName(dbPath).constData(), &db) == SQLITE_OK;
    const bool ok = opened && execScript(db, script, QFileInfo(scriptPath).fileName(), error);
    if (!opened)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

bool createDatabase(const QString &path, QString *error)
{
    if (PostgresAddress::isAddress(path)) {
        QByteArray schema, seed;
        const QString scripts = databaseScriptsDir();
        return readScript(scripts + QStringLiteral("/schema.sql"), &schema, error)
               && readScript(scripts + QStringLiteral("/seed.sql"), &seed, error)
               && createPostgresDatabase(path, schema, seed, error);
    }
    // An existing file is never replaced, and neither is an unreadable one.
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("数据库文件已存在，不会覆盖: %1").arg(path);
        return false;
    }
    const QString scripts = databaseScriptsDir();
    QByteArray schema, seed;
    if (!readScript(scripts + QStringLiteral("/schema.sql"), &schema, error)
        || !readScript(scripts + QStringLiteral("/seed.sql"), &seed, error))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("无法建立文件夹: %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString temp = path + QStringLiteral(".new");
    // A .new file left by an earlier attempt is removed first, so the scripts start on an empty
    // file.
    QFile::remove(temp);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(temp).constData(), &db) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    // The chain stops at the first failure. With BEGIN and COMMIT around them, the two scripts
    // commit together or not at all.
    ok = ok && execScript(db, "BEGIN", QString(), error)
         && execScript(db, schema, QStringLiteral("schema.sql"), error)
         && execScript(db, seed, QStringLiteral("seed.sql"), error)
         && execScript(db, "COMMIT", QString(), error);
    sqlite3_close(db);
    // Renamed only after the handle is closed, so the finished file is complete on disk.
    if (ok && !QFile::rename(temp, path)) {
        *error = QStringLiteral("无法写入 %1").arg(path);
        ok = false;
    }
    // Any failure, whether opening, a script or the rename, removes the temporary file.
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace DatabaseSetup
