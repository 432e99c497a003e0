#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of a database on a PostgreSQL server, made and read back with the
// server's own client programs pg_dump and pg_restore in their custom format
// (one compressed file). The password goes to them in the environment,
// never on the command line, where other users of the computer could read it.
//
// The programs are looked for in the folder AFTERSALES_PG_BIN names when it
// is set (and only there), otherwise in the newest
// /usr/lib/postgresql/<version>/bin, then on PATH: a newer pg_dump reads an
// older server, never the other way round.
namespace ServerBackup {

// The extension of such copies; SQLite copies end in ".db".
QString extension();   // ".dump"
// "server_bak" + yyyy-MM-dd + ".dump": one backup per day and folder.
QString backupFileName(const QDate &date);
// "server_before_clear_yyyyMMdd_HHmmss.dump".
QString safetyFileName(const QDateTime &when);
// Where the copy made before clearing data goes: the DataBase folder beside
// the program, where the database file would be.
QString safetyFolder();

// The full path of pg_dump or pg_restore; empty when not installed.
QString tool(const QString &name);

// Dumps the database address names into destination (replacing it). The
// dump is written to a temporary file beside it and moved into place only
// when pg_dump has finished and the file reads back as a database of this
// system, so an earlier file of the same name survives a failed copy.
bool dump(const QString &address, const QString &destination, QString *error = nullptr);
// The day's backup in folder; returns the file written or an empty string.
QString backupToFolder(const QString &address, const QString &folder, const QDate &date, QString *error = nullptr);
// The copy made before clearing data, in safetyFolder().
QString safetyCopy(const QString &address, const QDateTime &when, QString *error = nullptr);

// Whether file is a dump (custom format) holding the tables of this system.
bool isSystemDump(const QString &file, QString *error = nullptr);

// Restores the dump file into the database address names, in one
// transaction: the tables of the dump are dropped and made again with its
// rows, and when anything fails the database stays exactly as it was. Other
// workstations may stay connected; a change of theirs still running is
// waited for up to 30 seconds, then the restore gives up unchanged.
bool restoreInto(const QString &address, const QString &file, QString *error = nullptr);

} // namespace ServerBackup
