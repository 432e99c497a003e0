#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "core/sales/Goods.h"

class Dataset;

// Sales bills: a header row in T_SALE and one line per goods item in
// T_SALEDetail. The lines of the bill being edited are held in a cached
// dataset (the shared Qry_BillDetail) until the bill is saved; the header and
// the lines are written in one transaction.
namespace Bills {

struct Header {
    QString billCode;
    QDate billDate;
    QString custCode, custName, memo, user, oldbill;
};

// The lines of one bill, by the parameter :BillCode, in the order entered.
QString linesStatement();

// Appends a line for a goods item picked from the list: quantity 0,
// discount 1, the goods' price and attributes.
bool appendPickedLine(Dataset *lines, const Goods::Record &goods, const QString &billCode);
// Fills the current line from the goods item whose code was typed into it:
// name, style and certificate number, quantity 1, price, discount 1.
bool fillTypedLine(Dataset *lines, const Goods::Record &goods, const QString &billCode);
// Whether the stored lines of the bill hold the goods code; -1 on an error.
int lineStored(const QSqlDatabase &db, const QString &billCode, const QString &goodsCode, QString *error = nullptr);

// Changed and Deleted: another workstation changed the stored header since
// the editor read it, or deleted the bill; nothing was written.
enum class Outcome { Saved, Duplicate, Failed, Changed, Deleted };
struct SaveResult {
    Outcome outcome = Outcome::Failed;
    QString billCode;   // the number the bill was stored under
    QString error;
};

// Saves a new bill. A number already stored gives Duplicate and writes
// nothing. Otherwise the header and every cached line go in one
// transaction; each line carries the bill's number and its money
// (SalePrice x Number x Discount, to 1/10000). Should another workstation
// store the same number meanwhile, the next free number of the day is taken
// instead. On a failure nothing is stored and the cache is kept. bills, when
// given, is read again and moved to the new bill.
SaveResult saveNew(const QSqlDatabase &db, Header header, Dataset *lines, Dataset *bills = nullptr);
// Saves an edited bill: the header's date, customer, remark and member
// number (the maker stays), and the cached line changes, in one transaction.
// A bill no longer stored is Deleted; with asRead, a header whose date,
// remark or member number no longer hold what the editor read is Changed.
SaveResult saveEdited(const QSqlDatabase &db, const Header &header, Dataset *lines, Dataset *bills = nullptr,
                      const Header *asRead = nullptr);

// Deletes the current bill of bills with its lines, in one transaction, and
// reads bills again.
bool remove(Dataset *bills, QString *error = nullptr);

} // namespace Bills
