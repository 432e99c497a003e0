#include "core/db/BoundStatement.h"
#include "core/db/SqlDialect.h"

#include <QSqlError>

namespace BoundStatement {

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    // A statement without values runs as it is: PostgreSQL prepares only
    // queries and changes of rows, not statements such as CREATE or DROP.
    bool ok = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant &v : values)
            query.addBindValue(SqlDialect::toStorage(v));
        ok = query.exec();
    }
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    return exec(query, sql, values, error);
}

} // namespace BoundStatement
