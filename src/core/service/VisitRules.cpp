#include "core/service/VisitRules.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QSqlQuery>

namespace VisitRules {

QVariant reminderDateValue(bool ticked, const QDate &date)
{
    if (!ticked || !date.isValid())
        return QStringLiteral("");
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate storedDate(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().date();
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The day part, before any time of day.
    const QString day = text.section(u' ', 0, 0).section(u'T', 0, 0);
    for (const char *format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(day, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

bool mayDelete(const TCurrentOperator &op, const QString &visitUser)
{
    return op.Permit == 0 || visitUser == op.UserName;
}

} // namespace VisitRules

bool CustomerNameOfCode(const QString &custCode, QString *company)
{
    if (custCode.isEmpty())
        return false;
    QSqlQuery q(Frm_Data()->ADOConnection1());
    q.prepare(QStringLiteral("select Company from Custom where CustCode=? order by custid"));
    q.addBindValue(custCode);
    if (!q.exec() || !q.next())
        return false;
    if (company)
        *company = q.value(0).toString();
    return true;
}
