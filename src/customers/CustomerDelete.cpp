#include "CustomerDelete.h"
#include "Messages.h"
#include "Session.h"
#include "Transaction.h"
#include "U_Custom.h"
#include "U_Data.h"
#include "U_Main.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs one statement with the values bound; false with the database's text.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// The visits, repairs, complaints and sales bills (with their lines) of the
// customer numbered code.
bool deleteRecordsOf(const QSqlDatabase &db, const QString &code, QString *why)
{
    QSqlQuery q(db);
    QVariantList bills;
    bool ok = run(q, QStringLiteral("select BillCode from T_SALE where CustCode=?"), {code}, why);
    while (ok && q.next())
        bills << q.value(0);
    for (const char *table : {"Contact", "T_Schedule", "T_Bill", "T_SALE"})
        ok = ok && run(q, QStringLiteral("delete from %1 where CustCode=?").arg(QLatin1String(table)), {code}, why);
    for (const QVariant &bill : bills)
        ok = ok && run(q, QStringLiteral("delete from T_SALEDetail where BillCode=?"), {bill}, why);
    return ok;
}

} // namespace

QList<CustomerToDelete> CustomersToDelete()
{
    Dataset *q = Frm_Data()->Qry_Cust;
    if (!q->isOpen() || q->isEmpty() || q->currentRow() < 0)
        return {};
    QList<int> rows;
    if (TFrm_Custom *browser = TFrm_Custom::instance())
        rows = browser->markedCustomerRows();
    if (rows.isEmpty())
        rows << q->currentRow();
    // Rows move up as customers are deleted, so each is told by its key.
    QList<CustomerToDelete> out;
    for (int row : rows)
        out << CustomerToDelete{q->value(row, q->keyField()), q->value(row, QStringLiteral("CustCode")).toString(),
                                q->value(row, QStringLiteral("F_User")).toString()};
    return out;
}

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

void DeleteCustomers(QWidget *owner)
{
    QList<CustomerToDelete> customers = CustomersToDelete();
    if (customers.isEmpty())
        return;
    // An ordinary user deletes only his own customers; every chosen customer
    // is checked, and the ones skipped are reported once.
    const TCurrentOperator &op = CurrentOperator();
    if (op.Permit == 1
        && customers.removeIf([&op](const CustomerToDelete &c) { return c.owner != op.UserName; }) > 0) {
        Messages::box(owner, QStringLiteral("不是你的用户，你没有权限删除！"), QStringLiteral("警告"),
                      Messages::Icon::Information);
        if (customers.isEmpty())
            return;
    }
    if (Messages::box(owner, QStringLiteral("确定要删除该用户记录吗！相关用户的销售信息,维修信息,回访信息,投诉信息删除"),
                      QStringLiteral("警告"), Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    for (const CustomerToDelete &c : customers)
        if (!DeleteCustomer(c))
            Messages::dialog(QStringLiteral("删除记录失败!"), Messages::Icon::Question, Messages::Ok, owner);
    if (TFrm_Custom *browser = TFrm_Custom::instance())
        browser->showCustomerCount();
}

void RegisterCustomerDeleteCommand(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("DelCust"), [main] { DeleteCustomers(main); });
}
