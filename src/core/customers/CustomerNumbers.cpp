#include "core/customers/CustomerNumbers.h"
#include "core/base/StoredDate.h"
#include "core/customers/CustomerRecords.h"
#include "core/db/BoundStatement.h"
#include "core/db/NameOrder.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/NumberedInsert.h"
#include "core/db/SqlDialect.h"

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

namespace {

// Whether a is a number of b's series (the same characters before the last
// four) further on than b.
bool furtherOn(const QString &a, const QString &b)
{
    if (!hasNumericTail(a) || !hasNumericTail(b))
        return false;
    const qsizetype splitA = qMax<qsizetype>(0, a.size() - kTailLength);
    const qsizetype splitB = qMax<qsizetype>(0, b.size() - kTailLength);
    return a.left(splitA) == b.left(splitB) && a.mid(splitA).toLongLong() > b.mid(splitB).toLongLong();
}

} // namespace

QString nextFree(const QSqlDatabase &db, const QString &hint, QString *error)
{
    // The newest customers carry the series' highest numbers: the first of
    // them with a number that can go on gives the next one.
    QSqlQuery q(db);
    QString next;
    const QString sql = QStringLiteral("select CustCode from Custom where CustCode<>'' order by custid desc")
                        + SqlDialect::limitClause(50, 0);
    if (BoundStatement::exec(q, sql, {}, error))
        while (next.isEmpty() && q.next())
            next = nextNumber(q.value(0).toString());
    if (next.isEmpty())
        return hint.isEmpty() ? QStringLiteral("KH0001") : hint;
    return furtherOn(hint, next) ? hint : next;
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
        // An automatic number is the database's next free one when it is
        // taken, under the lock all workstations' numbering shares.
        QString code = !previous.isEmpty() ? nextNumber(previous) : automatic ? nextFree(db, typed, e) : typed;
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
    // Visits and repairs carry the name as Company, complaints and sales
    // bills as CustName; its order key goes with it where the table keeps one.
    const std::pair<const char *, const char *> named[] = {
        {"Contact", "Company"}, {"T_Schedule", "Company"}, {"T_Bill", "CustName"}, {"T_SALE", "CustName"}};
    for (const auto &[table, column] : named) {
        const QString key = NameOrder::storedKeyColumn(db, QLatin1String(table), QLatin1String(column));
        QVariantList values{newName};
        QString set = QStringLiteral("%1=?").arg(QLatin1String(column));
        if (!key.isEmpty()) {
            set += QStringLiteral(", %1=?").arg(key);
            values << NameOrder::keyValue(db, QLatin1String(column), newName);
        }
        values << custCode << oldName;
        const QString sql = QStringLiteral("update %1 set %2 where CustCode=? and %3=?")
                                    .arg(QLatin1String(table), set, QLatin1String(column));
        if (!BoundStatement::exec(db, sql, values, error))
            return false;
    }
    return true;
}

} // namespace CustomerNumbers
