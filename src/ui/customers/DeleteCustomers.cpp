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
                                q->value(row, QStringLiteral("F_User")).toString(),
                                q->value(row, QStringLiteral("Company")).toString()};
    return out;
}

namespace {

// The question before a delete names the customers that will go: the one
// customer by number and name, several by their count and the first few.
QString deleteQuestion(const QList<CustomerToDelete> &customers)
{
    auto named = [](const CustomerToDelete &c) { return QStringList{c.code, c.name}.join(u' ').trimmed(); };
    const QString consequence = QStringLiteral("相关用户的销售信息,维修信息,回访信息,投诉信息将一并删除");
    if (customers.size() == 1)
        return QStringLiteral("确定要删除 %1 的用户记录吗？%2").arg(named(customers.first()), consequence);
    QStringList names;
    for (const CustomerToDelete &c : customers.mid(0, 5))
        names << named(c);
    if (customers.size() > 5)
        names << QStringLiteral("…");
    return QStringLiteral("确定要删除选中的 %1 个用户记录吗？（%2）%3")
        .arg(customers.size())
        .arg(names.join(QStringLiteral("、")), consequence);
}

} // namespace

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
    if (Messages::box(owner, deleteQuestion(customers), QStringLiteral("警告"), Messages::Icon::Information,
                      Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    for (const CustomerToDelete &c : customers) {
        QString why;
        if (!DeleteCustomer(c, &why))
            Messages::dialog(QStringLiteral("删除记录失败!\n%1 %2: %3").arg(c.code, c.name, why), Messages::Icon::Question,
                             Messages::Ok, owner);
    }
    if (TFrm_Custom *browser = TFrm_Custom::instance())
        browser->showCustomerCount();
}
