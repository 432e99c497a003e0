/*
 * Saves, edits and deletes sales bills, each a header row in T_SALE plus line rows in T_SALEDetail
 * held in a cached Dataset. A save checks or locks the header, writes it, stamps every cached line
 * with the bill number and its line money, applies the lines' updates, writes an audit entry and
 * commits, all in one transaction. The lines' cached updates are committed and the bill list moved
 * to the bill only after the database commit succeeds. A new bill retries on retryable errors and
 * moves to a later number when the one it tried is taken.
 */
#include "core/sales/Bills.h"
#include "core/db/AuditLog.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseError.h"
#include "core/base/Money.h"
#include "core/db/Dataset.h"
#include "core/db/NameOrder.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"
#include "core/sales/BillNumbers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Bills {

namespace {

bool setAll(Dataset *lines, const QList<std::pair<const char *, QVariant>> &values)
{
    // Fields are set in the given order and setting stops at the first one the dataset refuses,
    // leaving later fields unset; callers then cancel the row.
    for (const auto &[field, value] : values)
        if (!lines->setFieldValue(QString::fromLatin1(field), value))
            return false;
    return true;
}

QVariant price(double jg)
{
    // A goods price goes through Money so a new line holds the value the money type would store,
    // not the raw double.
    return Money::fromDouble(jg).toDouble();
}

bool exec(QSqlQuery &q, QString *error)
{
    // The error pointer may be null; when given, it receives the database message in the user
    // wording.
    if (q.exec())
        return true;
    if (error)
        *error = DatabaseError::userText(q.lastError());
    return false;
}

// Every cached line: the bill's number and the stored line money.
bool stampLines(Dataset *lines, const QString &billCode, QString *error)
{
    // A row still being edited is posted first so its values are included in the stamping below.
    if (lines->isEditing() && !lines->post()) {
        *error = lines->lastError();
        return false;
    }
    // Fetching all rows first makes fetchedCount cover the whole bill, so no line is left without
    // the number or its money.
    lines->fetchAll();
    for (int i = 0; i < lines->fetchedCount(); ++i) {
        const Money money = Money::lineAmount(lines->value(i, QStringLiteral("SalePrice")).toDouble(),
                                              lines->value(i, QStringLiteral("Number")).toDouble(),
                                              lines->value(i, QStringLiteral("Discount")).toDouble());
        const bool sameCode = lines->value(i, QStringLiteral("BillCode")).toString() == billCode;
        const QVariant stored = lines->value(i, QStringLiteral("SaleMoney"));
        // A line that already has this number and equal money is skipped, so an unchanged bill
        // leaves those rows untouched.
        if (sameCode && !stored.isNull() && Money::fromVariant(stored) == money)
            continue;
        // On any failure the row's pending edit is cancelled and the save stops with the dataset's
        // message.
        if (!lines->moveTo(i) || !lines->edit()
            || !setAll(lines, {{"BillCode", billCode}, {"SaleMoney", money.toDouble()}}) || !lines->post()) {
            *error = lines->lastError();
            lines->cancel();
            return false;
        }
    }
    return true;
}

void showBill(Dataset *bills, const QString &billCode)
{
    if (!bills)
        return;
    // Refreshing first makes a just-inserted or just-edited bill visible before locate moves the
    // cursor to it.
    if (bills->isOpen())
        bills->refresh();
    bills->locate(QStringLiteral("BillCode"), billCode);
}

// Returns 1 when a bill with the number exists, 0 when none exists, and -1 with error set when the
// count cannot be read.
int codeStored(const QSqlDatabase &db, const QString &billCode, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from T_SALE where BillCode=?"));
    q.addBindValue(billCode);
    if (!exec(q, error) || !q.next())
        return -1;
    return q.value(0).toInt() > 0 ? 1 : 0;
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Whether the bill is still stored and, with asRead, still holds the date,
// remark and member number the editor read: Saved when it may be written.
Outcome storedHeader(const QSqlDatabase &db, const QString &billCode, const Header *asRead, QString *error)
{
    QSqlQuery q(db);
    // On Postgres, "for update" also locks the header row until the transaction ends.
    q.prepare(QStringLiteral("select BillDate, memo, oldbill from T_SALE where BillCode=?")
              + (SqlDialect::isPostgres(db) ? QStringLiteral(" for update") : QString()));
    q.addBindValue(billCode);
    if (!exec(q, error))
        return Outcome::Failed;
    if (!q.next())
        return Outcome::Deleted;
    // A null asRead skips the comparison. The stored date is cut to ten characters so a value with
    // a time part still matches yyyy-MM-dd; any difference in date, memo or oldbill reports
    // Changed.
    if (asRead
        && (q.value(0).toString().left(10) != dateText(asRead->billDate) || q.value(1).toString() != asRead->memo
            || q.value(2).toString() != asRead->oldbill))
        return Outcome::Changed;
    return Outcome::Saved;
}

} // namespace

QString linesStatement()
{
    return QStringLiteral("select * from T_SALEDetail where BillCode=:BillCode order by BillDetailID");
}

// Adds a picked goods as a new line with number 0 and discount 1; zsz, zzl and jd take the goods'
// salePrice, inPrice and costPrice. A failed fill or post cancels the appended row.
bool appendPickedLine(Dataset *lines, const Goods::Record &g, const QString &billCode)
{
    if (!lines->append())
        return false;
    const bool ok = setAll(lines, {
        {"BillCode", billCode}, {"GoodsCode", g.code}, {"GoodsName", g.name}, {"GoodsUnit", g.unit},
        {"Units", g.units}, {"Number", 0}, {"SalePrice", price(g.price)}, {"Discount", 1},
        {"zsz", g.salePrice}, {"zzl", g.inPrice}, {"jd", g.costPrice}, {"ys", g.ys}, {"sc", g.sc},
        {"tm", g.tm}, {"Memo", g.memo},
    });
    if (!ok || !lines->post()) {
        lines->cancel();
        return false;
    }
    return true;
}

// Completes the current row, whose goods code was typed, with number 1 and discount 1; unlike a
// picked line it copies only name, units and price.
bool fillTypedLine(Dataset *lines, const Goods::Record &g, const QString &billCode)
{
    if (!lines->edit())
        return false;
    const bool ok = setAll(lines, {
        {"GoodsName", g.name}, {"GoodsUnit", g.unit}, {"Units", g.units}, {"Number", 1},
        {"SalePrice", price(g.price)}, {"Discount", 1}, {"BillCode", billCode},
    });
    if (!ok || !lines->post()) {
        lines->cancel();
        return false;
    }
    return true;
}

// Same 1/0/-1 contract as codeStored, but for one goods code within one bill.
int lineStored(const QSqlDatabase &db, const QString &billCode, const QString &goodsCode, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from T_SALEDetail where BillCode=? and GoodsCode=?"));
    q.addBindValue(billCode);
    q.addBindValue(goodsCode);
    if (!exec(q, error) || !q.next())
        return -1;
    return q.value(0).toInt() > 0 ? 1 : 0;
}

namespace {

// The header fields a bill's log line names, in the order headerValues gives them.
const QStringList kHeaderFields = {QStringLiteral("BillDate"), QStringLiteral("CustCode"), QStringLiteral("CustName"),
                                   QStringLiteral("memo"), QStringLiteral("oldbill")};

QVariantList headerValues(const Header &h)
{
    // The date is formatted as it is written to T_SALE so that audit summaries and change lists
    // compare like text.
    return {h.billDate.toString(QStringLiteral("yyyy-MM-dd")), h.custCode, h.custName, h.memo, h.oldbill};
}

bool storedHeaderValues(const QSqlDatabase &db, const QString &billCode, QVariantList *values, QString *error)
{
    QSqlQuery q(db);
    if (!BoundStatement::exec(q, QStringLiteral("select BillDate, CustCode, CustName, memo, oldbill from T_SALE where BillCode=?"),
                              {billCode}, error))
        return false;
    // q.next() runs only at i = 0; with no stored row the loop stops at once, values stays empty
    // and true is still returned.
    for (int i = 0; i < kHeaderFields.size() && (i > 0 || q.next()); ++i)
        *values << q.value(i);
    return true;
}

} // namespace

SaveResult saveNew(const QSqlDatabase &db, Header h, Dataset *lines, Dataset *bills)
{
    SaveResult result;
    // The trimmed number is the one checked, inserted and returned.
    h.billCode = h.billCode.trimmed();
    const int stored = codeStored(db, h.billCode, &result.error);
    // An existing number ends the save as Duplicate before any transaction starts; a failed check
    // ends it as Failed.
    if (stored != 0) {
        result.outcome = stored > 0 ? Outcome::Duplicate : Outcome::Failed;
        return result;
    }
    // A number taken by another workstation since the check: the next one.
    // A serialization failure or deadlock: the whole unit again, a few times.
    int retries = 0;
    // Always rolls back; continues only for a retryable error and at most five times, pausing
    // longer as retries grows.
    auto retry = [&](Transaction &t) {
        t.rollback();
        if (!DatabaseError::isRetryable(result.error) || retries >= 5)
            return false;
        DatabaseError::pauseBeforeRetry(retries++);
        return true;
    };
    // The number refused by the unique index in the attempt before.
    QString refused;
    // Twenty attempts bound retries and taken numbers together; when they run out, the result
    // keeps the last error.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The write lock every workstation's numbering shares: the number
        // read under it stays free until this unit ends.
        Transaction t(db, Transaction::Mode::Immediate);
        if (!t.isActive()) {
            result.error = t.lastError();
            if (retry(t))
                continue;
            return result;
        }
        // After a duplicate the next number is chosen under the lock, past both the refused number
        // and the largest one stored for its day.
        if (!refused.isEmpty()) {
            h.billCode = BillNumbers::afterTaken(db, refused);
            if (h.billCode.isEmpty())
                return result;
            refused.clear();
        }
        QSqlQuery q(db);
        // When a sort-key column exists for CustName, the insert gains an eighth column, bound
        // last with the key computed from the name.
        const QString key = NameOrder::storedKeyColumn(db, QStringLiteral("T_SALE"), QStringLiteral("CustName"));
        q.prepare(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName, memo, F_User, oldbill%1) "
                                 "values (?, ?, ?, ?, ?, ?, ?%2)")
                          .arg(key.isEmpty() ? QString() : QStringLiteral(", ") + key, key.isEmpty() ? QString() : QStringLiteral(", ?")));
        for (const QVariant &v : {QVariant(h.billCode), QVariant(h.billDate.toString(QStringLiteral("yyyy-MM-dd"))),
                                  QVariant(h.custCode), QVariant(h.custName), QVariant(h.memo), QVariant(h.user),
                                  QVariant(h.oldbill)})
            q.addBindValue(v);
        if (!key.isEmpty())
            q.addBindValue(NameOrder::keyValue(db, QStringLiteral("CustName"), h.custName));
        if (!q.exec()) {
            result.error = DatabaseError::userText(q.lastError());
            // retry has already rolled back; a duplicate that is not retried records the number as
            // refused, and any other error ends the save.
            if (retry(t))
                continue;
            if (!DatabaseError::isDuplicate(result.error))
                return result;
            refused = h.billCode;
            continue;
        }
        // Lines are stamped inside each attempt because the number may have changed since they
        // were appended.
        if (!stampLines(lines, h.billCode, &result.error))
            return result;
        if (!lines->applyUpdates()) {
            result.error = lines->lastError();
            if (retry(t))
                continue;
            return result;
        }
        // The audit entry is written in the same transaction, so it is kept or lost together with
        // the bill.
        if (!AuditLog::write(db, {AuditLog::Insert, QStringLiteral("T_SALE"), h.billCode,
                                  AuditLog::rowSummary(kHeaderFields, headerValues(h)), {}},
                             &result.error))
            return result;
        if (!t.commit()) {
            result.error = t.lastError();
            if (retry(t))
                continue;
            return result;
        }
        lines->commitUpdates();
        result.outcome = Outcome::Saved;
        result.billCode = h.billCode;
        // Errors left by earlier retried attempts are cleared from a successful result.
        result.error.clear();
        showBill(bills, h.billCode);
        return result;
    }
    return result;
}

// Edits an existing bill under the same write lock; asRead, when given, guards against changes
// saved by someone else since the editor read the bill.
SaveResult saveEdited(const QSqlDatabase &db, const Header &h, Dataset *lines, Dataset *bills, const Header *asRead)
{
    SaveResult result;
    result.billCode = h.billCode.trimmed();
    // The write lock first: the header read below stays as read until the unit ends.
    Transaction t(db, Transaction::Mode::Immediate);
    if (!t.isActive()) {
        result.error = t.lastError();
        return result;
    }
    // Deleted, Changed or Failed is returned as found, after the transaction is rolled back.
    result.outcome = storedHeader(db, result.billCode, asRead, &result.error);
    if (result.outcome != Outcome::Saved) {
        t.rollback();
        return result;
    }
    // From here any early return reports Failed.
    result.outcome = Outcome::Failed;
    QVariantList before;
    // The stored header is read before the update so the audit entry can list old and new values.
    if (!storedHeaderValues(db, result.billCode, &before, &result.error))
        return result;
    QSqlQuery q(db);
    const QString key = NameOrder::storedKeyColumn(db, QStringLiteral("T_SALE"), QStringLiteral("CustName"));
    q.prepare(QStringLiteral("update T_SALE set BillDate=?, CustCode=?, CustName=?, memo=?, oldbill=?%1 where BillCode=?")
                      .arg(key.isEmpty() ? QString() : QStringLiteral(", ") + key + QStringLiteral("=?")));
    for (const QVariant &v : {QVariant(h.billDate.toString(QStringLiteral("yyyy-MM-dd"))), QVariant(h.custCode),
                              QVariant(h.custName), QVariant(h.memo), QVariant(h.oldbill)})
        q.addBindValue(v);
    if (!key.isEmpty())
        q.addBindValue(NameOrder::keyValue(db, QStringLiteral("CustName"), h.custName));
    q.addBindValue(result.billCode);
    if (!exec(q, &result.error))
        return result;
    if (!stampLines(lines, result.billCode, &result.error))
        return result;
    if (!lines->applyUpdates()) {
        result.error = lines->lastError();
        return result;
    }
    // Only header fields that differ are logged; with none, no audit entry is written even when
    // lines changed.
    const QString detail = AuditLog::changes(kHeaderFields, before, headerValues(h));
    if (!detail.isEmpty() && !AuditLog::write(db, {AuditLog::Update, QStringLiteral("T_SALE"), result.billCode, detail, {}},
                                                  &result.error))
        return result;
    if (!t.commit()) {
        result.error = t.lastError();
        return result;
    }
    lines->commitUpdates();
    result.outcome = Outcome::Saved;
    showBill(bills, result.billCode);
    return result;
}

bool remove(Dataset *bills, QString *error)
{
    // Returns false without setting the error when no bill is selected.
    if (!bills->isOpen() || bills->currentRow() < 0)
        return false;
    // The number, id and customer fields are read before the delete, because the refresh
    // afterwards drops the row.
    const QString code = bills->fieldText(QStringLiteral("BillCode"));
    const QVariant id = bills->fieldValue(QStringLiteral("SaleID"));
    QSqlDatabase db = bills->database();
    Transaction t(db);
    QSqlQuery head(db);
    head.prepare(QStringLiteral("delete from T_SALE where SaleID=?"));
    head.addBindValue(id);
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral("delete from T_SALEDetail where BillCode=?"));
    lines.addBindValue(code);
    // A transaction that did not start also returns false without setting the error.
    if (!t.isActive() || !exec(head, error) || !exec(lines, error))
        return false;
    const QString detail = QStringLiteral("BillCode=%1, CustCode=%2, CustName=%3; 明细 %4 行")
                                   .arg(code, bills->fieldText(QStringLiteral("CustCode")),
                                        bills->fieldText(QStringLiteral("CustName")))
                                   .arg(lines.numRowsAffected());
    // An audit entry is written only when a header row was actually deleted; it records how many
    // line rows went with it.
    if (head.numRowsAffected() > 0 && !AuditLog::write(db, {AuditLog::Delete, QStringLiteral("T_SALE"), code, detail, {}}, error))
        return false;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    // The list is refreshed only after the commit, so it no longer shows the bill.
    bills->refresh();
    return true;
}

} // namespace Bills
