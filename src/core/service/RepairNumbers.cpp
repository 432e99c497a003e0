/*
 * Builds repair numbers from a report date and saves a new repair under one. NextRepairNo scans
 * the stored numbers of that date for the largest sequence. postNew hands NumberedInsert the steps
 * that pick a number, post the record with it, and test whether a number is already stored.
 */
#include "core/service/RepairNumbers.h"
#include "core/base/RunningNumber.h"
#include "core/base/StoredDate.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/NumberedInsert.h"

#include <QSqlError>
#include <QSqlQuery>

QString RepairNumbers::prefix(const QDate &reportDate)
{
    return QStringLiteral("WX-") + StoredDate::day(reportDate);
}

QString RepairNumbers::PadNo(qint64 number)
{
    // rightJustified does not cut longer text, so 12 gives 0012 and 12345 stays 12345.
    return QString::number(number).rightJustified(4, u'0');
}

qint64 RepairNumbers::sequenceOf(const QString &repairNo, const QString &prefix)
{
    return RunningNumber::after(repairNo, prefix + u'-');
}

QString RepairNumbers::NextRepairNo(const QSqlDatabase &db, const QDate &reportDate, QString *error)
{
    const QString pre = prefix(reportDate);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select danhao from T_Schedule where danhao like ?"));
    // The like pattern matches every number of the day; those that do not end in digits are sorted
    // out by sequenceOf below.
    q.addBindValue(pre + QStringLiteral("-%"));
    if (!q.exec()) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return QString();
    }
    // Text order would put -10000 before -9999; compare the sequence values.
    qint64 largest = 0;
    while (q.next())
        largest = qMax(largest, sequenceOf(q.value(0).toString(), pre));
    return pre + u'-' + PadNo(largest + 1);
}

QString RepairNumbers::postNew(Dataset *repairs, const QDate &reportDate, const QString &typed, const QString &proposed,
                               QString *error)
{
    const QSqlDatabase db = QSqlDatabase::database(repairs->connectionName(), false);
    // Empty text, the proposed number or the bare prefix all count as automatic numbering.
    const bool automatic = typed.isEmpty() || typed == proposed || typed == prefix(reportDate);
    NumberedInsert::Steps steps;
    // The steps capture locals by reference, so they must not outlive this call.
    steps.number = [&](const QString &previous, QString *e) -> QString {
        if (!automatic) {
            // A typed number is offered once; when the step is called again with a previous
            // number, the typed one is refused with an error instead of being replaced.
            if (previous.isEmpty())
                return typed;
            *e = QStringLiteral("维修单号 %1 已有记录").arg(typed);
            return {};
        }
        return NextRepairNo(db, reportDate, e);
    };
    steps.insert = [&](const QString &number, QString *e) {
        if (repairs->setFieldValue(QStringLiteral("danhao"), number) && repairs->post())
            return true;
        *e = repairs->lastError();
        return false;
    };
    steps.taken = [&](const QString &number) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select 1 from T_Schedule where danhao=?"));
        q.addBindValue(number);
        return q.exec() && q.next();
    };
    return NumberedInsert::run(db, steps, error);
}
