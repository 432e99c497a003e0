#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// The one way a statement with values runs: prepared, every value bound
// positionally in the form it is stored in (dates and times as ISO text),
// then executed. On a failure error gets the clerk's message, with the
// database's own text as its detail.
namespace BoundStatement {

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error = nullptr);
// On a query of its own, for a statement that returns no rows.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error = nullptr);
// A statement on query (a query of db) whose rows the caller reads. A read
// that failed because the connection to the server was lost runs once more
// when the connection is opened again; a write is not repeated.
bool read(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, const QVariantList &values,
          QString *error = nullptr);

} // namespace BoundStatement
