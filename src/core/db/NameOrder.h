#pragma once
#include <QSqlDatabase>
#include <QString>

// Person names are ordered by an order key kept beside them (PinyinOrderKey
// of the name, in a column named after it: Custom.Company -> CompanySort),
// so a clerk sees 曾 among the z and 单 among the s. Other text keeps the
// collation "zh" alone.
namespace NameOrder {

// The key column of a name column ("Company" -> "CompanySort"); empty for a
// column that is not a person's name.
QString keyColumn(const QString &column);

// Gives a database of an earlier version the key columns and makes the
// keys of rows that have none, in one transaction. False, with *error, when
// that failed; the database is then as it was.
bool upgrade(const QSqlDatabase &db, QString *error = nullptr);

} // namespace NameOrder
