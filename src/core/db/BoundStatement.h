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

} // namespace BoundStatement
