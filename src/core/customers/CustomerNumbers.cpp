#include "core/customers/CustomerNumbers.h"
#include "core/base/StoredDate.h"
#include "core/customers/CustomerRecords.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/NumberedInsert.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CustomerNumbers {

namespace {

constexpr int kTailLength = 4;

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
            *error = DatabaseError::userText(q.lastError());
        return false;
    }
    *taken = q.next();
    return true;
}

bool postNew(Dataset *customers, const QString &typed, bool automatic, QString *stored, bool *duplicate,
             QString *error)
{
    *duplicate = false;
    stored->clear();
    const QSqlDatabase db = QSqlDatabase::database(customers->connectionName(), false);
    auto taken = [&](const QString &code, bool *isTaken, QString *e) {
        return numberTaken(db, code, QVariant(), isTaken, e);
    };
    if (typed.isEmpty()) {
        // A customer without a number: nothing to take, nothing to collide.
        if (customers->setFieldValue(QStringLiteral("CustCode"), QString()) && customers->post())
            return true;
        if (error)
            *error = customers->lastError();
        return false;
    }
    NumberedInsert::Steps steps;
    steps.number = [&](const QString &previous, QString *e) -> QString {
        QString code = previous.isEmpty() ? typed : nextNumber(previous);
        for (;;) {
            bool isTaken = false;
            if (!taken(code, &isTaken, e))
                return {};
            if (!isTaken)
                return code;
            if (!automatic || !hasNumericTail(code)) {
                *duplicate = true;
                *e = QStringLiteral("编号有重复!");
                return {};
            }
            code = nextNumber(code);
        }
    };
    steps.insert = [&](const QString &code, QString *e) {
        if (customers->setFieldValue(QStringLiteral("CustCode"), code) && customers->post())
            return true;
        *e = customers->lastError();
        return false;
    };
    steps.taken = [&](const QString &code) {
        bool isTaken = false;
        return taken(code, &isTaken, nullptr) && isTaken;
    };
    *stored = NumberedInsert::run(db, steps, error);
    return !stored->isEmpty();
}

bool cascadeNumber(const QSqlDatabase &db, const QString &oldCode, const QString &newCode, QString *error)
{
    // Records without a number are shared by every customer without one;
    // giving one of them a number must not take them all along.
    if (oldCode.isEmpty())
        return true;
    for (const QString &table : CustomerRecordTables()) {
        const QString sql = QStringLiteral("update %1 set CustCode=? where CustCode=?").arg(table);
        if (!BoundStatement::exec(db, sql, {newCode, oldCode}, error))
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
        if (!BoundStatement::exec(db, sql, {newName, custCode, oldName}, error))
            return false;
    }
    // Complaints are found by the customer's name too; sales bills keep the
    // name at the time of the bill.
    return BoundStatement::exec(db, QStringLiteral("update T_Bill set CustName=? where CustCode=? and CustName=?"),
                                  {newName, custCode, oldName}, error);
}

} // namespace CustomerNumbers
