#include "core/customers/CustomerDelete.h"
#include "core/customers/CustomerRecords.h"
#include "core/db/BoundStatement.h"
#include "core/db/Dataset.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The visits, repairs, complaints and sales bills (with their lines) of the
// customer numbered code.
bool deleteRecordsOf(const QSqlDatabase &db, const QString &code, QString *why)
{
    QSqlQuery q(db);
    QVariantList bills;
    bool ok = BoundStatement::exec(q, QStringLiteral("select BillCode from T_SALE where CustCode=?"), {code}, why);
    while (ok && q.next())
        bills << q.value(0);
    for (const QString &table : CustomerRecordTables())
        ok = ok && BoundStatement::exec(q, QStringLiteral("delete from %1 where CustCode=?").arg(table), {code}, why);
    for (const QVariant &bill : bills)
        ok = ok && BoundStatement::exec(q, QStringLiteral("delete from T_SALEDetail where BillCode=?"), {bill}, why);
    return ok;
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
        // Records hang on the customer by its number. A customer without a
        // number owns none of its own: the records without a number are
        // shared by every such customer and must not go with one of them.
        if (!customer.code.isEmpty())
            ok = ok && deleteRecordsOf(db, customer.code, &why);
        // The customer's own row goes through the list, which then shows the
        // next customer and its records.
        if (ok && !(ok = list->locate(list->keyField(), customer.key)))
            why = QStringLiteral("用户记录已不在列表中");
        if (ok && !(ok = list->deleteCurrent()))
            why = list->lastError();
        if (ok && !(ok = tx.commit())) {
            why = tx.lastError();
            // The row left the list before the commit failed: show it again.
            list->refresh();
        }
    }
    if (!ok && error)
        *error = why;
    return ok;
}
