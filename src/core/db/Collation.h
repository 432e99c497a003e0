#pragma once
#include <QSqlDatabase>
#include <QString>

// The order of text Chinese users expect: Han characters by their pinyin,
// Latin letters without regard to case, digits before letters, runs of
// digits by their value (SP9999 before SP10000), empty text first. The same ICU collation orders rows in memory and, registered on an
// SQLite connection under the name "zh", in ORDER BY, so both give one order.
namespace Collation {

// Negative, zero or positive as a sorts before, with or after b.
int compare(const QString &a, const QString &b);

// The ICU sort key of text under the same order: keys compared byte by byte
// (as SQLite compares BLOBs) come in the order compare() gives, so an index
// of keys orders text without the collation being registered.
QByteArray sortKey(const QString &text);
// The version of the collator that makes sort keys, as a short hex text:
// keys of two versions are not comparable.
QString sortKeyVersion();

// Registers the collation "zh" on the connection when it is SQLite and does
// not have it yet. Returns false when the connection is SQLite and the
// collation could not be registered.
bool ensureRegistered(const QSqlDatabase &db);

// Registers the collation "zh" on a raw SQLite handle (sqlite3 *), for
// code that talks to SQLite directly.
bool registerOnHandle(void *sqliteHandle);

// The server's collation "zh" as the schema creates it: ICU's Chinese order
// with numeric runs of digits.
QString postgresDefinition();
// Gives a server database made before numeric ordering the collation
// postgresDefinition() names, in one transaction; a collation something
// depends on is left as it is.
void upgradePostgres(const QSqlDatabase &db);

// " COLLATE zh" after a column of the ORDER BY: on SQLite for any column
// (numbers are not affected by it there), on PostgreSQL for text columns.
QString orderSuffix(const QSqlDatabase &db, bool textColumn = true);

} // namespace Collation
