#pragma once
#include <QString>

// Creates a new database file from database/schema.sql and database/seed.sql.
namespace DatabaseSetup {
// Refuses an existing file. The file appears only when complete.
bool createDatabase(const QString &path, QString *error);
// Runs a script of several statements on an open SQLite file (used by tests).
bool runScript(const QString &dbPath, const QString &scriptPath, QString *error);
} // namespace DatabaseSetup
