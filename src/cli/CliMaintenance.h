#pragma once
#include <QStringList>
#include <QTextStream>

// aftersales-cli backup and restore. args are the command's arguments; db is
// the --db value (empty: the database the program would open).
namespace CliMaintenance {
// backup --to DIR: the day's backup of the database into DIR (created if missing).
int backup(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err);
// restore FILE [--force]: replaces the database with FILE. Refused while a
// copy of the program is running (it holds the single-instance lock) unless
// --force is given.
int restore(const QStringList &args, const QString &db, QTextStream &out, QTextStream &err);
} // namespace CliMaintenance
