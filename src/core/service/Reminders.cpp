#include "core/service/Reminders.h"
#include "core/db/Dataset.h"

namespace Reminders {

QString visitDay(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString monthDay(const QDate &day)
{
    return day.toString(QStringLiteral("MM-dd"));
}

bool openDueVisits(Dataset *dataset, const QDate &day)
{
    dataset->clearParams();
    return dataset->open(QStringLiteral("select * from Contact where  txDate=:day"), {{QStringLiteral("day"), visitDay(day)}});
}

bool openDueCustomers(Dataset *dataset, const QDate &day)
{
    dataset->clearParams();
    return dataset->open(QStringLiteral("select * from custom  where jn=:day or sr=:day"),
                         {{QStringLiteral("day"), monthDay(day)}});
}

} // namespace Reminders
