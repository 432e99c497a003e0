#pragma once
#include <QStringList>
#include <QTextStream>

// aftersales-cli backup, restore and migrate. args are the command's arguments; db is
// the --db value (empty: the database the program would open).
namespace CliMaintenance {
// backup --to DIR: the day's backup of the database into DIR (created if
// missing): a copy of the SQLite file, or a pg_dump of a server's database.
int backup(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err);
// restore FILE [--force]: replaces the database with FILE. Refused while a
// copy of the program is running (it holds the single-instance lock) unless
// --force is given.
int restore(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err);
// migrate --from FILE.db --to postgresql://...: copies a SQLite database to a
// new database on a PostgreSQL server (DatabaseMigration); the share copied
// is shown on err while terminal is true.
int migrate(const QStringList &args, QTextStream &out, QTextStream &err, bool terminal);
} // namespace CliMaintenance
