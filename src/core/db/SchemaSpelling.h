#pragma once
#include <QSqlRecord>
#include <QString>

// Column names as database/schema.sql spells them. PostgreSQL folds every
// unquoted name to lower case ("CustCode" comes back as "custcode"); the
// program shows, exports and matches the names as SQLite keeps them, so a
// record read from PostgreSQL gets its names back from the schema.
namespace SchemaSpelling {

// The schema's spelling of a column of a table or view (any case); for a
// table the schema does not know, the spelling of a column of that name in
// any table; else name itself.
QString column(const QString &table, const QString &name);

// The table a view's rows stand for: the first table of its FROM clause, as
// the schema spells it; empty for a table or a view the schema lacks.
QString viewBase(const QString &view);
// Whether the schema's table or view has a column of that name (any case).
bool hasColumn(const QString &tableOrView, const QString &name);

// The record's field names respelled as above, by each field's table.
void respell(QSqlRecord &record);

} // namespace SchemaSpelling
