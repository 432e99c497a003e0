#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class Dataset;

// Person names are ordered by an order key kept beside them (PinyinOrderKey
// of the name, in a column named after it: Custom.Company -> CompanySort),
// so a clerk sees 曾 among the z and 单 among the s. Other text keeps the
// collation "zh" alone.
namespace NameOrder {

// The key column of a name column ("Company" -> "CompanySort"); empty for a
// column that is not a person's name.
QString keyColumn(const QString &column);

// The key column of table's name column when the table has it (a database a
// workstation could not give the column lacks it); empty otherwise.
QString storedKeyColumn(const QSqlDatabase &db, const QString &table, const QString &nameColumn);

// Sets the order key of a name field being written in q, when q's table
// keeps one.
bool setKey(Dataset *q, const QString &field, const QVariant &name);

// Gives a database of an earlier version the key columns and makes the
// keys of rows that have none, in one transaction. False, with *error, when
// that failed; the database is then as it was.
bool upgrade(const QSqlDatabase &db, QString *error = nullptr);

} // namespace NameOrder
