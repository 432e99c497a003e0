#pragma once
#include <QVariant>

// The customer commands of the command table.
namespace CustomerCommands {
void showHome(const QVariant &);     // ShowHome: the customer browser, the home window
void showList(const QVariant &);     // M_CustList: the browser with every customer
void add(const QVariant &);          // AddCust: the editor in add mode
void edit(const QVariant &);         // EditCust: the editor on the current customer
void remove(const QVariant &);       // DelCust: the marked customers, or the current one
void exportList(const QVariant &);   // ExportCustCSV: the browser's list to a spreadsheet
void showColumns(const QVariant &);  // ShowField_Cust: the column dialog of the list
void search(const QVariant &);       // SearchCust: the customer search window
} // namespace CustomerCommands
