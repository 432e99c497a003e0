#include "core/db/SchemaSpelling.h"
#include "core/base/AppPaths.h"
#include "core/db/SqlDialect.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlField>

namespace {

using Columns = QHash<QString, QString>;   // lower-case name -> spelling

struct Spellings {
    QHash<QString, Columns> tables;   // by lower-case table or view name
    Columns anyTable;                 // first spelling of a name in any table
    QHash<QString, QString> viewBase; // lower-case view -> its first table's spelling
};

void addTable(Spellings &s, const QString &table, const QString &body)
{
    Columns &columns = s.tables[table.toLower()];
    for (const QString &definition : body.split(u',')) {
        const QString name = definition.simplified().section(u' ', 0, 0);
        if (name.isEmpty() || name.contains(u'('))
            continue;
        columns.insert(name.toLower(), name);
        if (!s.anyTable.contains(name.toLower()))
            s.anyTable.insert(name.toLower(), name);
    }
}

// A view's columns: "alias.column", "expression AS name" and "alias.*",
// with the aliases its FROM and JOIN clauses give the tables.
void addView(Spellings &s, const QString &view, const QString &select)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*SELECT\\s+(.*?)\\s+FROM\\s+(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    const auto m = parts.match(select);
    if (!m.hasMatch())
        return;
    QHash<QString, QString> aliases;
    static const QRegularExpression source(QStringLiteral("(?:FROM|JOIN)\\s+(\\w+)\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = source.globalMatch(QStringLiteral("FROM ") + m.captured(2)); it.hasNext();) {
        const auto a = it.next();
        aliases.insert(a.captured(2).toLower(), a.captured(1).toLower());
        if (!s.viewBase.contains(view.toLower()))
            s.viewBase.insert(view.toLower(), a.captured(1));
    }
    Columns &columns = s.tables[view.toLower()];
    static const QRegularExpression named(QStringLiteral("\\bAS\\s+(\\w+)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &raw : m.captured(1).split(u',')) {
        const QString item = raw.simplified();
        const auto alias = named.match(item);
        if (alias.hasMatch()) {
            columns.insert(alias.captured(1).toLower(), alias.captured(1));
            continue;
        }
        const QString table = aliases.value(item.section(u'.', 0, 0).toLower());
        const QString column = item.section(u'.', 1);
        if (column == u"*")
            columns.insert(s.tables.value(table));
        else if (!column.isEmpty())
            columns.insert(column.toLower(), s.tables.value(table).value(column.toLower(), column));
    }
}

Spellings load()
{
    Spellings s;
    QFile file(databaseScriptsDir() + QStringLiteral("/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return s;
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression view(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\s+AS\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &statement : SqlDialect::scriptStatements(QString::fromUtf8(file.readAll()))) {
        if (const auto t = table.match(statement); t.hasMatch())
            addTable(s, t.captured(1), t.captured(2));
        else if (const auto v = view.match(statement); v.hasMatch())
            addView(s, v.captured(1), v.captured(2));
    }
    return s;
}

const Spellings &spellings()
{
    static const Spellings s = load();
    return s;
}

} // namespace

namespace SchemaSpelling {

QString column(const QString &table, const QString &name)
{
    const QString key = name.toLower();
    const auto t = spellings().tables.find(table.toLower());
    if (t != spellings().tables.end())
        return t->value(key, name);
    return spellings().anyTable.value(key, name);
}

QString viewBase(const QString &view)
{
    return spellings().viewBase.value(view.toLower());
}

bool hasColumn(const QString &tableOrView, const QString &name)
{
    return spellings().tables.value(tableOrView.toLower()).contains(name.toLower());
}

void respell(QSqlRecord &record)
{
    for (int i = 0; i < record.count(); ++i) {
        QSqlField f = record.field(i);
        const QString spelled = column(f.tableName(), f.name());
        if (spelled != f.name()) {
            f.setName(spelled);
            record.replace(i, f);
        }
    }
}

} // namespace SchemaSpelling
