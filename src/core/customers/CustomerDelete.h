#pragma once
#include <QString>
#include <QVariant>

// Deleting customers together with everything that hangs on them: return
// visits, repairs, complaints, sales bills and their bill lines.

// One customer to delete, as the clerk sees it in the list: its key
// (custid), its number and name (for the question) and its owner.
struct CustomerToDelete {
    QVariant key;
    QString code;
    QString owner;   // F_User
    QString name;    // Company
};

// Deletes the customer of this key and its records in one transaction: the
// records are those of the number stored for the key now, whatever the list
// on screen holds. Qry_Cust is read again afterwards, so it shows what is
// stored. On a failure everything is rolled back and error says why (a
// customer another workstation deleted: "该记录已被其他工作站删除").
bool DeleteCustomer(const CustomerToDelete &customer, QString *error = nullptr);
