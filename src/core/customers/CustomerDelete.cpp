#include "core/customers/CustomerDelete.h"
#include "core/customers/CustomerRecords.h"
#include "core/db/AuditLog.h"
#include "core/db/BoundStatement.h"
#include "core/db/Dataset.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The visits, repairs, complaints and sales bills (with their lines) of the
// customer numbered code; *gone counts what went, per kind of record.
bool deleteRecordsOf(const QSqlDatabase &db, const QString &code, QStringList *gone, QString *why)
{
    QSqlQuery q(db);
    QVariantList bills;
    bool ok = BoundStatement::exec(q, QStringLiteral("select BillCode from T_SALE where CustCode=?"), {code}, why);
    while (ok && q.next())
        bills << q.value(0);
    auto count = [&](const QString &table, int rows) {
        if (rows > 0)
            *gone << QStringLiteral("%1 %2 条").arg(AuditLog::tableCaption(table)).arg(rows);
    };
    for (const QString &table : CustomerRecordTables()) {
        ok = ok && BoundStatement::exec(q, QStringLiteral("delete from %1 where CustCode=?").arg(table), {code}, why);
        if (ok)
            count(table, q.numRowsAffected());
    }
    int lines = 0;
    for (const QVariant &bill : bills) {
        ok = ok && BoundStatement::exec(q, QStringLiteral("delete from T_SALEDetail where BillCode=?"), {bill}, why);
        lines += ok ? q.numRowsAffected() : 0;
    }
    count(QStringLiteral("T_SALEDetail"), lines);
    return ok;
}

// The customer stored under this key, as the log names him; false with
// *why set when no customer has that key any more.
bool storedCustomer(const QSqlDatabase &db, const QVariant &key, QString *code, QString *summary, QString *why)
{
    QSqlQuery q(db);
    if (!BoundStatement::exec(q, QStringLiteral("select * from Custom where custid=?"), {key}, why))
        return false;
    if (!q.next()) {
        *why = QStringLiteral("该记录已被其他工作站删除");
        return false;
    }
    *code = q.record().value(QStringLiteral("CustCode")).toString();
    *summary = AuditLog::rowSummary(q.record());
    return true;
}

} // namespace

bool DeleteCustomer(const CustomerToDelete &customer, QString *error)
{
    QString why;
    TFrm_Data *d = Frm_Data();
    Dataset *list = d->Qry_Cust;
    QSqlDatabase db = d->ADOConnection1();
    bool ok = false;
    {
        Transaction tx(db);
        ok = tx.isActive();
        if (!ok)
            why = tx.lastError();
        // The customer is the row of this key as stored now: its number is
        // read under the transaction, so the records that go are its own
        // even when the list on screen is older than the database.
        QString code, summary;
        QStringList gone;
        ok = ok && storedCustomer(db, customer.key, &code, &summary, &why);
        // Records hang on the customer by its number. A customer without a
        // number owns none of its own: the records without a number are
        // shared by every such customer and must not go with one of them.
        if (ok && !code.isEmpty())
            ok = deleteRecordsOf(db, code, &gone, &why);
        ok = ok && BoundStatement::exec(db, QStringLiteral("delete from Custom where custid=?"), {customer.key}, &why);
        if (!gone.isEmpty())
            summary += QStringLiteral("; 同时删除 ") + gone.join(QStringLiteral("、"));
        ok = ok && AuditLog::write(db, {AuditLog::Delete, QStringLiteral("Custom"), customer.key.toString(), summary, {}},
                                   &why);
        if (ok && !(ok = tx.commit()))
            why = tx.lastError();
    }
    // The list shows what is stored now, the next customer current.
    if (list->isOpen())
        list->refresh();
    if (!ok && error)
        *error = why;
    return ok;
}
