#pragma once
#include <QString>
#include <QVariant>

class QWidget;
class TFrm_Main;

// Deleting customers together with everything that hangs on them: return
// visits, repairs, complaints, sales bills and their bill lines.

// One customer to delete: its key in Qry_Cust, its code and its owner.
struct CustomerToDelete {
    QVariant key;
    QString code;
    QString owner;   // F_User
};

// The customers the delete command works on: the rows marked in the
// customer browser's grid, in the order of marking, or else the current
// customer of Qry_Cust alone. Empty when there is no customer.
QList<CustomerToDelete> CustomersToDelete();

// Deletes one customer and its records in one transaction; the customer's
// row goes through Qry_Cust, so it disappears from the list. On a failure
// everything is rolled back, the list keeps the customer and error says why.
bool DeleteCustomer(const CustomerToDelete &customer, QString *error = nullptr);

// The delete command: an ordinary user (Permit 1) deletes only his own
// customers (the others are skipped, said once), one confirmation, then
// each customer in its own transaction; a failure is reported and the next
// customer still tried.
void DeleteCustomers(QWidget *owner);

void RegisterCustomerDeleteCommand(TFrm_Main *main);
