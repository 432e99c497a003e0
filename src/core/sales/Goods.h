#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class Dataset;

// The goods catalogue (T_Goods): one row per piece of jewellery. The
// generic column names hold jewellery attributes: GoodsUnit the style
// number, Units the certificate number, SalePrice the main-stone weight,
// InPrice the total weight, CostPrice the clarity; jg is the price.
namespace Goods {

struct Record {
    QString category;   // category code
    QString code, name, unit, units, salePrice, inPrice, costPrice, ys, sc, tm, memo;
    double price = 0;   // jg
};

// Reads a typed price: a decimal number, blanks around it allowed. An empty
// text is not a number.
std::optional<double> parsePrice(const QString &text);

// The record of the current row of a goods dataset.
Record fromCurrent(const Dataset &goods);
// The goods row whose code equals code (the database's comparison).
std::optional<Record> find(const QSqlDatabase &db, const QString &code, QString *error = nullptr);

// The list statements.
QString allStatement();
// The goods of a category and of every category below it.
QString categoryStatement(const QString &categoryCode, QVariantMap *params);
// The search by the non-empty texts, each contained in its column (code,
// name, style number), as typed; % and _ are found as themselves.
QString searchStatement(const QString &code, const QString &name, const QString &unit, QVariantMap *params);

enum class Outcome { Saved, Duplicate, Failed };
struct Result {
    Outcome outcome = Outcome::Failed;
    QString error;
};

// Adds a goods item through the goods dataset (opened on an empty statement
// when it is closed): the duplicate check and the insert in one transaction.
Result add(Dataset *goods, const Record &record);
// Saves the current row of the goods dataset. When the code changed, the
// code must be free, and the bill lines carrying the old code move to the
// new one in the same transaction. On a failure nothing is changed and the
// dataset is read again. A goods item another workstation changed or deleted
// since it was read is refused (goods->lastConflict() says which) unless
// overwrite is set.
Result update(Dataset *goods, const Record &record, bool overwrite = false);
// Writes the goods editor's automatic-code switch to the settings row
// (T_SoftInfo.F_GoodsCode, 1 or 0).
bool setAutoCodeSwitch(const QSqlDatabase &db, bool on, QString *error = nullptr);

// Deletes the current goods item. The bill lines that sold it stay: a bill
// keeps its own copy of the goods data.
Result remove(Dataset *goods);

} // namespace Goods
