#include "core/db/SqlDialect.h"
#include "core/db/SchemaSpelling.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

namespace {
struct TableInfo {
    QStringList columns;
    QString key;
    QSqlRecord record;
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
                    QStringLiteral("CREATE COLLATION IF NOT EXISTS zh (provider = icu, locale = 'zh')")};
    static const QRegularExpression autonumber(QStringLiteral("\\bINTEGER\\s+PRIMARY\\s+KEY\\s+AUTOINCREMENT\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nocase(QStringLiteral("\\bTEXT\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (QString statement : scriptStatements(schema)) {
        if (statement.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive))
            continue;
        statement.replace(autonumber, QStringLiteral("SERIAL PRIMARY KEY"));
        statement.replace(nocase, QStringLiteral("CITEXT"));
        out << statement;
    }
    return out.join(QStringLiteral(";\n")) + u';';
}

} // namespace SqlDialect
