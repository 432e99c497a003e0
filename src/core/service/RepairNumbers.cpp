#include "core/service/RepairNumbers.h"
#include "core/base/StoredDate.h"

#include <QSqlError>
#include <QSqlQuery>

QString RepairNumbers::prefix(const QDate &reportDate)
{
    return QStringLiteral("WX-") + StoredDate::day(reportDate);
}

QString RepairNumbers::PadNo(qint64 number)
{
    return QString::number(number).rightJustified(4, u'0');
}

qint64 RepairNumbers::sequenceOf(const QString &repairNo, const QString &prefix)
{
    const QString head = prefix + u'-';
    if (!repairNo.startsWith(head, Qt::CaseInsensitive))
        return -1;
    const QString digits = repairNo.mid(head.size());
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toLongLong();
}

QString RepairNumbers::NextRepairNo(const QSqlDatabase &db, const QDate &reportDate, QString *error)
{
    const QString pre = prefix(reportDate);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select danhao from T_Schedule where danhao like ?"));
    q.addBindValue(pre + QStringLiteral("-%"));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return QString();
    }
    // Text order would put -10000 before -9999; compare the sequence values.
    qint64 largest = 0;
    while (q.next())
        largest = qMax(largest, sequenceOf(q.value(0).toString(), pre));
    return pre + u'-' + PadNo(largest + 1);
}
