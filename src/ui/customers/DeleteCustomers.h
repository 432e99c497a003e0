#pragma once
#include "core/customers/CustomerDelete.h"

class QWidget;

// The customers the delete command works on: the rows marked in the
// customer browser's grid, in the order of marking, or else the current
// customer of Qry_Cust alone. Empty when there is no customer.
QList<CustomerToDelete> CustomersToDelete();

// The delete command: an ordinary user (Permit 1) deletes only his own
// customers (the others are skipped, said once), one confirmation, then
// each customer in its own transaction; a failure is reported and the next
// customer still tried.
void DeleteCustomers(QWidget *owner);
