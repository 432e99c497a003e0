#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The data check: whether the database is whole and consistent. Run by
// aftersales-cli check, and by the data initialisation and the restore
// before they change anything.
//
// - the engine's own check of the file (PRAGMA integrity_check, SQLite);
// - the schema mark and version (a database of another program is a fault,
//   an older unmarked database of ours is only noted);
// - numbers stored more than once (customer numbers, repair numbers, goods
//   codes, bill numbers), naming the rows;
// - rows whose customer or bill is gone (return visits, repair records,
//   complaints, bill lines).
struct DataCheckReport {
    QStringList faults;   // each one line; empty when all is well
    QStringList notes;    // what was checked and found in order

    bool ok() const { return faults.isEmpty(); }
    // The notes, then the faults, one per line; ends with a summary line.
    QString text() const;
};

namespace DataCheck {
// Rows named per kind of fault at most; the count is always given.
constexpr int kRowsNamed = 20;

DataCheckReport run(const QSqlDatabase &db);
// The check of an SQLite file (a backup copy), opened read-only on a
// connection of its own.
DataCheckReport runOnFile(const QString &path);
} // namespace DataCheck
