#include "core/customers/CustomerNumbers.h"
#include "core/base/StoredDate.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CustomerNumbers {

namespace {

constexpr int kTailLength = 4;

bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

} // namespace

bool hasNumericTail(const QString &code)
{
    const QString tail = code.right(kTailLength);
    if (tail.isEmpty())
        return false;
    for (QChar c : tail)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString nextNumber(const QString &code)
{
    if (!hasNumericTail(code))
        return {};
    const qsizetype split = qMax<qsizetype>(0, code.size() - kTailLength);
    const qlonglong n = code.mid(split).toLongLong();
    return code.left(split) + QStringLiteral("%1").arg(n + 1, kTailLength, 10, QLatin1Char('0'));
}

QDate blankDate()
{
    return QDate(1899, 12, 30);
}

QString monthDay(const QDate &date)
{
    if (!date.isValid() || date == blankDate())
        return {};
    return StoredDate::monthDay(date);
}

bool numberTaken(const QSqlDatabase &db, const QString &code, const QVariant &exceptId, bool *taken, QString *error)
{
    QSqlQuery q(db);
    const bool except = exceptId.isValid() && !exceptId.isNull();
    q.prepare(except ? QStringLiteral("select custid from Custom where CustCode=? and custid<>?")
                     : QStringLiteral("select custid from Custom where CustCode=?"));
    q.addBindValue(code);
    if (except)
        q.addBindValue(exceptId);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    *taken = q.next();
    return true;
}

bool cascadeNumber(const QSqlDatabase &db, const QString &oldCode, const QString &newCode, QString *error)
{
    // Records without a number are shared by every customer without one;
    // giving one of them a number must not take them all along.
    if (oldCode.isEmpty())
        return true;
    for (const char *table : {"Contact", "T_Schedule", "T_Bill", "T_SALE"}) {
        const QString sql = QStringLiteral("update %1 set CustCode=? where CustCode=?").arg(QLatin1String(table));
        if (!run(db, sql, {newCode, oldCode}, error))
            return false;
    }
    return true;
}

bool cascadeName(const QSqlDatabase &db, const QString &custCode, const QString &oldName, const QString &newName,
                 QString *error)
{
    for (const char *table : {"Contact", "T_Schedule"}) {
        const QString sql =
                QStringLiteral("update %1 set Company=? where CustCode=? and Company=?").arg(QLatin1String(table));
        if (!run(db, sql, {newName, custCode, oldName}, error))
            return false;
    }
    return true;
}

} // namespace CustomerNumbers
