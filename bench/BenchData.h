#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

struct sqlite3;

namespace BenchPg {
class Database;
}

// Generated data for the benchmarks: realistic customers, written straight
// into a database file, or copied into a server database; the same rows on
// both.
namespace BenchData {
bool addCustomers(const QString &dbPath, int rows, QString *error);
bool addCustomers(BenchPg::Database &db, int rows, QString *error);

// How the generators open a file for writing: the write-ahead journal and
// no waiting for the disk, then one transaction.
inline constexpr char kFastWrites[] = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN";

// Writes into a database file through SQLite's C API: runs begin, then fill,
// then end (which commits); false, with SQLite's message, when the file
// cannot be opened or end fails.
bool writeFile(const QString &dbPath, const char *begin, const std::function<void(sqlite3 *db)> &fill, const char *end,
               QString *error);
// Inserts rows into a table's columns, as BenchPg::Database::copy does on a
// server: each call of next fills the fields of one row (a null QByteArray
// is NULL) and returns false after the last; the fields numbered in
// numberFields are bound as numbers, the others as text.
void insertRows(sqlite3 *db, const char *table, const char *columns, int fieldCount,
                const std::function<bool(std::vector<QByteArray> &fields)> &next, const QList<int> &numberFields = {});
}
