#pragma once
#include <QString>
#include <QStringList>

class Dataset;
class TFrm_Data;

// The statements of the customer browser: the customer list with its visits
// and repairs, the detail lists of the current customer, and the quick
// filter. Without the see-all right an operator sees only the rows kept under
// his own name (F_User); the operator comes in as an argument.
namespace CustomerLists {

struct Scope {
    bool seesAll = true;
    QString operatorName;
};
// The scope of the logged-in operator.
Scope operatorScope();

// The list as the browser first shows it: newest customer first, with the
// visits and repairs of the current customer. error names the first failure.
bool openBrowser(TFrm_Data *data, const Scope &scope, QString *error);
// Every customer of the scope, in stored order (用户管理).
bool openAll(TFrm_Data *data, const Scope &scope, QString *error);
// A detail list of the current customer by its table: T_Schedule, T_Bill
// or T_SALE.
bool openDetail(TFrm_Data *data, Dataset *detail, const QString &table, QString *error);

// The captions the quick filter offers: the customer list's column captions.
QStringList filterCaptions(TFrm_Data *data);
// The customers of the scope whose column (named by its caption) contains
// the text, newest first. A caption without a real column of Custom is
// refused with an error naming it.
bool filter(TFrm_Data *data, const Scope &scope, const QString &caption, const QString &text, QString *error);

} // namespace CustomerLists
