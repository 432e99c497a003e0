/*
 * Reads the operations log table for a filter. fields and headings give the same seven columns in
 * the same order. statement builds the SQL and fills a map of named values. source converts that
 * map to positional values, runs the query once and hands the rows out one at a time through the
 * spreadsheet source's next callback. The filter's own values are only ever bound as parameters;
 * none are spliced into the SQL text.
 */
#include "core/users/OperationsLog.h"
#include "core/db/AuditLog.h"
#include "core/db/BoundStatement.h"
#include "core/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace OperationsLog {

QStringList fields()
{
    // The order must match headings() item for item, because source pairs each value with the
    // heading at the same index.
    return {QStringLiteral("LogTime"), QStringLiteral("UserName"), QStringLiteral("Workstation"),
            QStringLiteral("Action"), QStringLiteral("TableName"), QStringLiteral("RecordKey"), QStringLiteral("Detail")};
}

QStringList headings()
{
    return {QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("工作站"), QStringLiteral("操作"),
            QStringLiteral("数据"), QStringLiteral("记录"), QStringLiteral("内容")};
}

QString statement(const Filter &filter, QVariantMap *params)
{
    // The table by its Chinese name.
    QString caption = QStringLiteral("case lower(TableName)");
    // Each table gets its own pair of placeholders, numbered by n. With two captions the
    // expression reads "case lower(TableName) when :t0 then :c0 when :t1 then :c1 else TableName
    // end".
    int n = 0;
    for (const auto &[table, name] : AuditLog::tableCaptions()) {
        caption += QStringLiteral(" when :t%1 then :c%1").arg(n);
        params->insert(QStringLiteral("t%1").arg(n), table);
        params->insert(QStringLiteral("c%1").arg(n++), name);
    }
    caption += QStringLiteral(" else TableName end as TableName");
    QStringList shown = fields();
    // The case expression takes TableName's slot, so the column order still matches the headings.
    shown.replace(shown.indexOf(QStringLiteral("TableName")), caption);
    QString sql = QStringLiteral("select LogID, %1 from T_Log where LogTime >= :from and LogTime < :to")
                          .arg(shown.join(QStringLiteral(", ")));
    params->insert(QStringLiteral("from"), filter.from.toString(QStringLiteral("yyyy-MM-dd")));
    // The upper bound is the day after filter.to, compared with "<". This keeps every entry of the
    // last day while staying exclusive.
    params->insert(QStringLiteral("to"), filter.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    if (!filter.user.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UserName = :user");
        params->insert(QStringLiteral("user"), filter.user.trimmed());
    }
    if (!filter.action.isEmpty()) {
        sql += QStringLiteral(" and Action = :action");
        params->insert(QStringLiteral("action"), filter.action);
    }
    if (!filter.text.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (Detail like :text or RecordKey like :text or TableName like :text)");
        // Wrapping the text in % makes it a contains-match. The one :text value serves all three
        // like tests.
        params->insert(QStringLiteral("text"), u'%' + filter.text.trimmed() + u'%');
    }
    return sql + QStringLiteral(" order by LogTime desc, LogID desc");
}

bool source(const QSqlDatabase &db, const Filter &filter, SpreadsheetFile::Source *out, QString *error)
{
    QVariantMap params;
    const SqlDialect::Positional sql = SqlDialect::toPositional(statement(filter, &params));
    QVariantList values;
    // Values are taken in the order of the positional names, looked up from the named map that
    // statement filled.
    for (const QString &name : sql.names)
        values << params.value(name);
    // The query is shared with the next lambda, so it outlives this call for as long as the source
    // is kept.
    auto q = std::make_shared<QSqlQuery>(db);
    q->setForwardOnly(true);
    if (!BoundStatement::read(db, *q, sql.sql, values, error))
        return false;
    out->headers = headings();
    // No row count is given; rows arrive only through next.
    out->rowCount = -1;
    out->next = [q](QVariantList &row) {
        if (!q->next())
            return false;
        // The key first, then the shown columns.
        for (int i = 1; i < q->record().count(); ++i)
            row << q->value(i);
        return true;
    };
    return true;
}

} // namespace OperationsLog
