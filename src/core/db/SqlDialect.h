#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

// The few places where SQLite and PostgreSQL differ, and what the program
// needs to know about a table (its columns and autonumber key).
namespace SqlDialect {

bool isPostgres(const QSqlDatabase &db);

// Columns of a table or view as the database spells them; empty when unknown.
QStringList tableColumns(const QSqlDatabase &db, const QString &table);
// The columns of a table or view with their types and declared defaults,
// named as tableColumns names them; empty when unknown.
QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table);
// The autonumber key of a table; empty for views and unknown tables.
QString primaryKey(const QSqlDatabase &db, const QString &table);
// The column of table whose name matches name without regard to case, as the
// database spells it; empty when the table has no such column. Names taken
// from metadata are checked with this before they go into a statement.
QString checkedColumn(const QSqlDatabase &db, const QString &table, const QString &name);
void forgetTables(const QSqlDatabase &db);

// What a column of a table stores, as its declared type says: whole
// numbers, numbers with decimals (money, quantities, discounts), or text.
// Unknown tables and columns are text.
enum class StoredKind { Text, Integer, Decimal };
StoredKind storedKind(const QSqlDatabase &db, const QString &table, const QString &column);
// The kind a declared SQL type names ("INTEGER", "DOUBLE PRECISION",
// "NUMERIC(19,4)", "TEXT", ...).
StoredKind kindOfDeclaredType(const QString &declared);

// A column name of the schema, quoted as the database stores it: the
// schema's names are unquoted, which PostgreSQL keeps in lower case.
QString quotedName(const QSqlDatabase &db, const QString &name);

// After a term of ORDER BY (and its direction): NULL sorts as the smallest
// value, as SQLite sorts it, where PostgreSQL would sort it as the largest.
QString nullOrder(const QSqlDatabase &db, bool descending);

// " LIMIT n OFFSET m" in the engine's form.
QString limitClause(qint64 limit, qint64 offset);

// Turns a value into what is stored: dates and times as ISO text.
QVariant toStorage(const QVariant &value);

// A value typed into a column of the given type as the engine takes it.
// SQLite stores any value in any column; PostgreSQL refuses text in a number
// column, so there empty text becomes NULL and a number written as text is
// given as a number. Anything else is left for the engine to judge.
QVariant toColumn(const QSqlDatabase &db, const QVariant &value, QMetaType columnType);

// A statement with ":name" placeholders rewritten to positional ones, and
// the names in order of appearance. Quoted text is left alone.
struct Positional {
    QString sql;
    QStringList names;
};
Positional toPositional(const QString &sql);

// The statements of a script, split at the semicolons that end them; quoted
// text and comments are respected, comments and empty statements dropped.
QStringList scriptStatements(const QString &script);

// schema.sql as PostgreSQL takes it. The script is written for both engines
// except for three spellings: the SQLite file marks (PRAGMA) are dropped,
// autonumber keys become SERIAL and case-insensitive text (COLLATE NOCASE)
// becomes CITEXT. The collation "zh" (pinyin order) is created first.
QString postgresSchema(const QString &schema);

} // namespace SqlDialect
