#include "core/db/SqlDialect.h"
#include "core/db/Collation.h"
#include "core/db/SchemaSpelling.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
struct TableInfo {
    QStringList columns;
    QString key;
    QSqlRecord record;
    QHash<QString, SqlDialect::StoredKind> kinds;   // by column name in lower case
};
QHash<QString, TableInfo> &cache()
{
    static QHash<QString, TableInfo> c;
    return c;
}
QString cacheKey(const QSqlDatabase &db, const QString &table)
{
    return db.connectionName() + u'\x1f' + db.databaseName() + u'\x1f' + table.toLower();
}
// The declared type of each column: SQLite's own words for it (its driver
// reads "DOUBLE PRECISION" as text), the server's types as its driver gives them.
void readKinds(const QSqlDatabase &db, const QString &stored, bool pg, TableInfo &ti)
{
    if (pg) {
        for (int i = 0; i < ti.record.count(); ++i) {
            const QSqlField f = ti.record.field(i);
            const int t = f.metaType().id();
            const auto kind = (t == QMetaType::Int || t == QMetaType::LongLong) ? SqlDialect::StoredKind::Integer
                              : t == QMetaType::Double                          ? SqlDialect::StoredKind::Decimal
                                                                                : SqlDialect::StoredKind::Text;
            ti.kinds.insert(f.name().toLower(), kind);
        }
        return;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(SqlDialect::quotedName(db, stored))))
        return;
    while (q.next())
        ti.kinds.insert(q.value(1).toString().toLower(), SqlDialect::kindOfDeclaredType(q.value(2).toString()));
}

const TableInfo &info(const QSqlDatabase &db, const QString &table)
{
    const QString k = cacheKey(db, table);
    auto it = cache().find(k);
    if (it != cache().end())
        return *it;
    TableInfo ti;
    // PostgreSQL keeps unquoted names in lower case; the schema's spelling
    // of each column is given back, as SQLite keeps it.
    const bool pg = SqlDialect::isPostgres(db);
    const QString stored = pg ? table.toLower() : table;
    ti.record = db.record(stored);
    for (int i = 0; i < ti.record.count(); ++i) {
        QSqlField field = ti.record.field(i);
        if (pg)
            field.setName(SchemaSpelling::column(table, field.name()));
        ti.record.replace(i, field);
        ti.columns << field.name();
    }
    readKinds(db, stored, pg, ti);
    const QSqlIndex pk = db.primaryIndex(stored);
    if (pk.count() == 1)
        ti.key = pg ? SchemaSpelling::column(table, pk.fieldName(0)) : pk.fieldName(0);
    // Unknown tables are not cached, so a table created later is seen.
    if (ti.columns.isEmpty())
        return *cache().insert(k + QStringLiteral("\x1f-"), ti);
    return *cache().insert(k, ti);
}
} // namespace

namespace SqlDialect {

bool isPostgres(const QSqlDatabase &db)
{
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

QStringList tableColumns(const QSqlDatabase &db, const QString &table)
{
    return info(db, table).columns;
}

QSqlRecord tableRecord(const QSqlDatabase &db, const QString &table)
{
    return info(db, table).record;
}

QString primaryKey(const QSqlDatabase &db, const QString &table)
{
    return info(db, table).key;
}

QString checkedColumn(const QSqlDatabase &db, const QString &table, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const QString &c : info(db, table).columns)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

StoredKind kindOfDeclaredType(const QString &declared)
{
    const QString t = declared.trimmed().toLower();
    if (t.contains(QLatin1String("int")) || t == QLatin1String("serial") || t == QLatin1String("bigserial"))
        return StoredKind::Integer;
    for (const char *word : {"double", "real", "float", "numeric", "decimal", "money"})
        if (t.startsWith(QLatin1String(word)))
            return StoredKind::Decimal;
    return StoredKind::Text;
}

StoredKind storedKind(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (table.isEmpty())
        return StoredKind::Text;
    return info(db, table).kinds.value(column.toLower(), StoredKind::Text);
}

void forgetTables(const QSqlDatabase &db)
{
    const QString prefix = db.connectionName() + u'\x1f';
    for (auto it = cache().begin(); it != cache().end();)
        it = it.key().startsWith(prefix) ? cache().erase(it) : std::next(it);
}

QString quotedName(const QSqlDatabase &db, const QString &name)
{
    QString stored = isPostgres(db) ? name.toLower() : name;
    return u'"' + stored.replace(u'"', QLatin1String("\"\"")) + u'"';
}

QString nullOrder(const QSqlDatabase &db, bool descending)
{
    if (!isPostgres(db))
        return {};
    return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

QString limitClause(qint64 limit, qint64 offset)
{
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

QVariant toStorage(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")))
                                        : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime:
        return value.toDateTime().isValid()
                   ? QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QVariant toColumn(const QSqlDatabase &db, const QVariant &value, QMetaType columnType)
{
    if (value.typeId() != QMetaType::QString || !isPostgres(db))
        return value;
    const QString text = value.toString().trimmed();
    bool ok = false;
    switch (columnType.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        if (text.isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        const qlonglong n = text.toLongLong(&ok);
        return ok ? QVariant(n) : value;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        if (text.isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        // Kept as text, so a NUMERIC column takes every digit; PostgreSQL
        // reads a number written as text into any number column.
        text.toDouble(&ok);
        return ok ? QVariant(text) : value;
    }
    default:
        return value;
    }
}

Positional toPositional(const QString &sql)
{
    Positional p;
    p.sql.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            p.sql += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            p.sql += c;
            continue;
        }
        const bool startsName = c == u':' && i + 1 < sql.size()
                                && (sql[i + 1].isLetter() || sql[i + 1] == u'_')
                                && (i == 0 || sql[i - 1] != u':');
        if (!startsName) {
            p.sql += c;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
            ++j;
        p.names << sql.mid(i + 1, j - i - 1);
        p.sql += u'?';
        i = j - 1;
    }
    return p;
}

QStringList scriptStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString postgresSchema(const QString &schema)
{
    QStringList out{QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
                    Collation::postgresDefinition()};
    static const QRegularExpression autonumber(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nocase(QStringLiteral("\\bTEXT\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pragma(QStringLiteral("^PRAGMA\\s+(application_id|user_version)\\s*=\\s*(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList mark;
    for (QString statement : scriptStatements(schema)) {
        if (statement.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive)) {
            if (const auto m = pragma.match(statement.simplified()); m.hasMatch())
                mark << m.captured(1).toLower() + u'=' + m.captured(2);
            continue;
        }
        statement.replace(autonumber, QStringLiteral("SERIAL PRIMARY KEY"));
        statement.replace(nocase, QStringLiteral("CITEXT"));
        out << statement;
    }
    // The file's mark, kept on the server as the comment of the customers'
    // table: it goes with every dump and copy of the database.
    if (!mark.isEmpty())
        out << QStringLiteral("COMMENT ON TABLE Custom IS '%1'").arg(mark.join(u' '));
    return out.join(QStringLiteral(";\n")) + u';';
}

} // namespace SqlDialect
