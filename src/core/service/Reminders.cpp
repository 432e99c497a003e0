/*
 * Turns a day into the texts the stored reminder columns hold, and queries what falls due on that
 * day. The open functions fill a Dataset with every matching row. The any functions run a probe of
 * one row at most on the connection and only report whether a row came back.
 */
#include "core/service/Reminders.h"
#include "core/base/StoredDate.h"
#include "core/db/Dataset.h"

#include <QSqlQuery>

namespace Reminders {

QString visitDay(const QDate &day)
{
    return StoredDate::day(day);
}

QString monthDay(const QDate &day)
{
    return StoredDate::monthDay(day);
}

bool openDueVisits(Dataset *dataset, const QDate &day)
{
    // Parameters left by an earlier open are dropped before the new query binds its own.
    dataset->clearParams();
    return dataset->open(QStringLiteral("select * from Contact where  txDate=:day"), {{QStringLiteral("day"), visitDay(day)}});
}

bool openDueCustomers(Dataset *dataset, const QDate &day)
{
    dataset->clearParams();
    return dataset->open(QStringLiteral("select * from custom  where jn=:day or sr=:day"),
                         {{QStringLiteral("day"), monthDay(day)}});
}

namespace {
bool anyRow(const QSqlDatabase &db, const QString &sql, const QString &day)
{
    QSqlQuery q(db);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":day"), day);
    // False both when the query fails and when no row matches, so a read error looks the same as
    // nothing due.
    return q.exec() && q.next();
}
} // namespace

bool anyVisitDue(const QSqlDatabase &db, const QDate &day)
{
    return anyRow(db, QStringLiteral("select ContactID from Contact where txDate=:day limit 1"), visitDay(day));
}

bool anyCustomerDue(const QSqlDatabase &db, const QDate &day)
{
    return anyRow(db, QStringLiteral("select custid from custom where jn=:day or sr=:day limit 1"), monthDay(day));
}

} // namespace Reminders
