#include "core/db/BoundStatement.h"
#include "core/db/DatabaseError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Reconnect.h"

#include <QSqlError>

namespace BoundStatement {

namespace {

bool run(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // A statement without values runs as it is: PostgreSQL prepares only
    // queries and changes of rows, not statements such as CREATE or DROP.
    bool ok = values.isEmpty() ? query.exec(sql) : query.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant &v : values)
            query.addBindValue(SqlDialect::toStorage(v));
        ok = query.exec();
    }
    return ok;
}

} // namespace

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    if (run(query, sql, values))
        return true;
    if (error)
        *error = DatabaseError::userText(query.lastError());
    return false;
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    return read(db, query, sql, values, error);
}

bool read(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    if (run(query, sql, values))
        return true;
    // After a lost connection is opened again, a read runs once more; a
    // write is not repeated (it may have reached the server) and fails.
    QString text = Reconnect::failureText(query, db);
    if (Reconnect::afterFailure(db, &text) && Reconnect::onlyReads(sql)) {
        query = QSqlQuery(db);
        if (run(query, sql, values))
            return true;
        text = Reconnect::failureText(query, db);
    }
    if (error)
        *error = text;
    return false;
}

} // namespace BoundStatement
