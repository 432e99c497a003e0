#include "ui/customers/DeleteCustomers.h"
#include "core/customers/CustomerDelete.h"
#include "core/db/Dataset.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "ui/customers/U_Custom.h"
#include "core/db/U_Data.h"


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
