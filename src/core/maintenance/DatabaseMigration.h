#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Moves a shop from its SQLite database file to a database on a PostgreSQL
// server (aftersales-cli migrate).
//
// Every table of schema.sql is copied with its rows and key values, in one
// transaction on the server: the copy is complete, or the server database
// holds none of it. A database the server lacks is made, and the schema is
// created in it when it has none of our tables; a database whose tables of
// this system already hold rows is refused. The autonumber sequences are set
// past the copied keys, so the next record gets a number of its own, and the
// row count of every table is compared with the file's before the copy is
// committed.
//
// SQLite lets a column hold a value of another type ('' or text in a number
// column); such values are stored as NULL in the server's typed column and
// each is counted and described in notes, never dropped silently. A row is
// never left out.
namespace DatabaseMigration {

struct TableCount {
    QString table;
    qint64 rows = 0;
};

struct Result {
    bool ok = false;
    QString error;              // in Chinese, for the clerk
    QList<TableCount> tables;   // the tables copied, in schema order
    qint64 rows = 0;            // rows copied, all tables together
    qint64 valuesNotKept = 0;   // values stored as NULL (or changed) because the column's type could not take them
    QStringList notes;          // what was not kept, by table and column, and tables of the file left out
};

// Called with the share of rows copied so far, 0..100, whenever it grows.
using Progress = std::function<void(int percent)>;

Result migrate(const QString &sqliteFile, const QString &address, const Progress &progress = {});

} // namespace DatabaseMigration
