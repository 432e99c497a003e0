#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The columns a clerk sorts most are ordered through an order key kept
// beside them, in a column named after it (Custom.Company -> CompanySort),
// and an index of those keys, so a click on the column's title shows the
// first page of a long list without sorting the table:
//
// - person names (the customer's name on customers, visits, repairs,
//   complaints and bills) by PinyinOrderKey of the name, so a clerk sees 曾
//   among the z and 单 among the s;
// - codes (customer and goods codes) by the code itself, runs of digits by
//   value.
//
// A dataset writes the key with its column (Dataset::setFieldValue); the
// units that write rows themselves bind keyValue().
//
// On SQLite the key column holds the ICU sort key of that text
// (Collation::sortKey), compared byte by byte: its index needs no collation,
// so another program may still write the table (its rows then lack keys
// until `check --repair-keys`). On PostgreSQL it holds the text itself,
// indexed under the collation "zh". Record dates (ISO text) order by their
// own index, without the collation, which gives them the same order.
namespace NameOrder {

// The key column of a keyed column ("Company" -> "CompanySort",
// "CustCode" -> "CustCodeSort"); empty for any other column.
QString keyColumn(const QString &column);

// A key column of the list above ("CompanySort").
bool isKeyColumn(const QString &column);

// A record date ordered through its own index (txDate, repairdate, BillDate).
bool isDateColumn(const QString &column);

// The key column of table's keyed column when the table has it (a database a
// workstation could not give the column lacks it); empty otherwise.
QString storedKeyColumn(const QSqlDatabase &db, const QString &table, const QString &column);

// The value stored in column's key column for value: NULL for NULL.
QVariant keyValue(const QSqlDatabase &db, const QString &column, const QVariant &value);

// What follows a key column in ORDER BY: nothing on SQLite (bytes compare),
// " COLLATE zh" on PostgreSQL, so its index serves.
QString keyOrderSuffix(const QSqlDatabase &db);

// Gives a database of an earlier version the key columns and their indexes,
// makes the keys of rows that have none, and on SQLite makes every key again
// when the keys were made by another version (of this program or of ICU),
// in one transaction. False, with *error, when that failed; the database is
// then as it was.
bool upgrade(const QSqlDatabase &db, QString *error = nullptr);

// Makes every key again from its column (after another program wrote
// rows), in one transaction; *changed counts the keys that were missing or
// wrong. False, with *error, when that failed.
bool repair(const QSqlDatabase &db, int *changed, QString *error = nullptr);

} // namespace NameOrder
