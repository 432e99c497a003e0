#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A piece's whole story, from one code typed or scanned at the counter: a
// bar code (tm of goods, bill lines and repairs), a certificate number
// (Units) or a goods code. It gives the goods item, every sale line of the
// piece, every repair of it in date order and its warranty.
namespace PieceHistory {

struct Goods {
    QString code, name, style, certificate, weight, stone, clarity, colour, size, barcode, category;
    double price = 0;
};

struct Sale {
    QString billCode;
    QDate billDate;
    QString custCode, custName, goodsName;
    double money = 0;
};

struct Repair {
    QString number;      // danhao
    QDate date;          // repairdate
    QString fault, result, status, warranty;   // code, Memo, zt, Subject
    double charge = 0;   // money
};

struct History {
    std::optional<Goods> goods;
    QList<Sale> sales;       // by bill date
    QList<Repair> repairs;   // by repair date
    int warrantyMonths = 0;
    QString warranty;        // the warranty line
    bool underWarranty = false;   // sold here and still inside its warranty

    bool found() const { return goods || !sales.isEmpty() || !repairs.isEmpty(); }
};

// The months of warranty of a goods category: its own, else its parent's
// (codes have two digits per level), else the default of the options.
int warrantyMonths(const QSqlDatabase &db, const QString &category, QString *error = nullptr);

// "保修期内（至 yyyy-MM-dd）" up to and including the last day, then
// "已过保修期（yyyy-MM-dd 到期）"; "本店无销售记录" without a sale.
QString warrantyLine(const std::optional<QDate> &sold, int months, const QDate &today);

bool find(const QSqlDatabase &db, const QString &code, const QDate &today, History *history, QString *error);

} // namespace PieceHistory
