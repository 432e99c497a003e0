#pragma once
#include <QString>

// Creates a new database from database/schema.sql and database/seed.sql: a
// SQLite file, or a database on a PostgreSQL server (postgresql://...).
namespace DatabaseSetup {
// Refuses an existing file, or a server database that already holds our
// tables (the database itself is created when the server lacks it). The file
// appears only when complete; the server's tables in one transaction.
bool createDatabase(const QString &path, QString *error);
// Runs a script of several statements on an open SQLite file (used by tests).
bool runScript(const QString &dbPath, const QString &scriptPath, QString *error);
} // namespace DatabaseSetup
