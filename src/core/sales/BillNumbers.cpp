/*
 * Builds and parses sales bill numbers and finds the next free one for a day by scanning the day's
 * stored numbers. Running numbers are compared as integers, so more than four digits still sort
 * correctly.
 */
#include "core/sales/BillNumbers.h"
#include "core/base/RunningNumber.h"
#include "core/db/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace BillNumbers {

QString prefix(const QDate &day)
{
    return QStringLiteral("XS") + day.toString(QStringLiteral("yyyyMMdd"));
}

qint64 sequenceOf(const QString &billCode, const QString &pre)
{
    return RunningNumber::after(billCode, pre);
}

QString number(const QDate &day, qint64 sequence)
{
    // rightJustified pads but never cuts: 7 becomes "0007" and 12345 stays "12345".
    return prefix(day) + QString::number(sequence).rightJustified(4, u'0');
}

QString next(const QSqlDatabase &db, const QDate &day, QString *error)
{
    const QString pre = prefix(day);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select BillCode from T_SALE where BillCode like ?"));
    // The like pattern matches all of the day's numbers; any whose running part sequenceOf rejects
    // gives -1 and leaves largest unchanged, since it starts at 0.
    q.addBindValue(pre + u'%');
    if (!q.exec()) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return QString();
    }
    // Text order would put ...10000 before ...9999; compare the running numbers.
    qint64 largest = 0;
    while (q.next())
        largest = qMax(largest, sequenceOf(q.value(0).toString(), pre));
    // A day with no stored bills gives 0 + 1, which is "0001".
    return number(day, largest + 1);
}

QString following(const QString &billCode)
{
    // The eight characters after "XS" must form a valid yyyyMMdd date; otherwise the sequence is
    // -1 and the result is empty.
    const QDate day = QDate::fromString(billCode.mid(2, 8), QStringLiteral("yyyyMMdd"));
    const qint64 seq = day.isValid() ? sequenceOf(billCode, prefix(day)) : -1;
    return seq < 0 ? QString() : number(day, seq + 1);
}

QString afterTaken(const QSqlDatabase &db, const QString &refused)
{
    const QString after = following(refused);
    if (after.isEmpty())
        return {};
    // The prefix is "XS" plus the eight date digits. The larger of the stored next number and the
    // one after refused wins, so the new number passes both.
    const QString pre = after.left(10);
    const QString stored = next(db, QDate::fromString(pre.mid(2), QStringLiteral("yyyyMMdd")));
    return sequenceOf(stored, pre) > sequenceOf(after, pre) ? stored : after;
}

} // namespace BillNumbers
