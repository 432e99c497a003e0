#pragma once
#include <QString>
#include <QStringList>

// Creates a new database from database/schema.sql and database/seed.sql: a
// SQLite file, or a database on a PostgreSQL server (postgresql://...).
namespace DatabaseSetup {
// Refuses an existing file, or a server database that already holds our
// tables (the database itself is created when the server lacks it). The file
// appears only when complete; the server's tables in one transaction.
bool createDatabase(const QString &path, QString *error);
// Makes the database a postgresql:// address names when the server lacks it
// (UTF-8, "C" byte order); true when it exists or was made.
bool ensureServerDatabase(const QString &address, QString *error);
// The statements of schema.sql as PostgreSQL takes them, without the seed
// rows (for a database whose rows are copied in); empty on failure.
QStringList serverSchemaStatements(QString *error);
// Runs a script of several statements on an open SQLite file (used by tests).
bool runScript(const QString &dbPath, const QString &scriptPath, QString *error);
} // namespace DatabaseSetup
