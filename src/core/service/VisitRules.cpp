/*
 * Holds rules for visits that need no window: the stored value of a visit's reminder date, and a
 * lookup of a customer's name by code on the main connection.
 */
#include "core/service/VisitRules.h"
#include "core/base/StoredDate.h"
#include "core/db/U_Data.h"

#include <QSqlQuery>

namespace VisitRules {

QVariant reminderDateValue(bool ticked, const QDate &date)
{
    // Gives empty text rather than a null value, also when the box is ticked but the date is
    // invalid.
    if (!ticked || !date.isValid())
        return QStringLiteral("");
    return StoredDate::day(date);
}

} // namespace VisitRules

bool CustomerNameOfCode(const QString &custCode, QString *company)
{
    if (custCode.isEmpty())
        return false;
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // Several customers may share a code; ordering by custid takes the name of the first one.
    q.prepare(QStringLiteral("select Company from Custom where CustCode=? order by custid"));
    q.addBindValue(custCode);
    if (!q.exec() || !q.next())
        return false;
    if (company)
        *company = q.value(0).toString();
    return true;
}
