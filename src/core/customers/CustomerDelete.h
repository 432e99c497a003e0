#pragma once
#include <QString>
#include <QVariant>

// Deleting customers together with everything that hangs on them: return
// visits, repairs, complaints, sales bills and their bill lines.

// One customer to delete: its key in Qry_Cust, its code and its owner.
struct CustomerToDelete {
    QVariant key;
    QString code;
    QString owner;   // F_User
};

// Deletes one customer and its records in one transaction; the customer's
// row goes through Qry_Cust, so it disappears from the list. On a failure
// everything is rolled back, the list keeps the customer and error says why.
bool DeleteCustomer(const CustomerToDelete &customer, QString *error = nullptr);
