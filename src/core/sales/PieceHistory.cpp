/*
 * Gathers everything known about one scanned piece. readGoods finds the goods item by barcode,
 * certificate or code. codesOf collects every code the piece goes by. readSales and readRepairs
 * then search bill lines and repairs for those codes, with one bound ? for each code.
 * warrantyMonths climbs the category codes for a warranty. The latest sale's date then decides the
 * warranty line. find clears the History first; on a failed read it returns false with whatever
 * was read so far.
 */
#include "core/sales/PieceHistory.h"
#include "core/db/BoundStatement.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace PieceHistory {

namespace {

// Used when neither the category chain nor the settings row gives a warranty, or when a category
// read fails.
constexpr int kDefaultWarranty = 12;

QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString().trimmed();
}

QDate date(const QSqlQuery &q, const char *field)
{
    // Uses the value as a date when the driver gives one; otherwise the first ten characters of
    // the text are parsed as ISO, so a text holding a date and time is cut to its day.
    return q.value(QString::fromLatin1(field)).toDate().isValid()
                   ? q.value(QString::fromLatin1(field)).toDate()
                   : QDate::fromString(text(q, field).left(10), Qt::ISODate);
}

bool readGoods(const QSqlDatabase &db, const QString &code, std::optional<Goods> *goods, QString *error)
{
    QSqlQuery q(db);
    if (!BoundStatement::read(db, q,
                              QStringLiteral("select * from T_Goods where tm = ? or Units = ? or GoodsCode = ? "
                                             "order by Goodsid"),
                              {code, code, code}, error))
        return false;
    // Only the first row by Goodsid is taken; no match leaves goods empty and still returns true.
    if (q.next())
        *goods = Goods{text(q, "GoodsCode"), text(q, "GoodsName"), text(q, "GoodsUnit"), text(q, "Units"),
                       text(q, "InPrice"), text(q, "SalePrice"), text(q, "CostPrice"), text(q, "ys"), text(q, "sc"),
                       text(q, "tm"), text(q, "Category"), q.value(QStringLiteral("jg")).toDouble()};
    return true;
}

// The codes the piece is known by: the one typed and the goods item's.
QStringList codesOf(const QString &code, const std::optional<Goods> &goods)
{
    // The typed code first, then the barcode, certificate and goods code, skipping empty and
    // repeated ones, so the list holds one to four codes.
    QStringList codes{code};
    if (goods)
        for (const QString &c : {goods->barcode, goods->certificate, goods->code})
            if (!c.isEmpty() && !codes.contains(c))
                codes << c;
    return codes;
}

QString marks(int n)
{
    // marks(3) gives "?,?,?".
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(u',');
}

QVariantList values(const QStringList &codes, int times)
{
    QVariantList v;
    // The whole list is repeated per use of %1, in statement order: codes {A, B} with times 3 give
    // A, B, A, B, A, B for the tm, Units and GoodsCode lists.
    for (int t = 0; t < times; ++t)
        for (const QString &c : codes)
            v << c;
    return v;
}

bool readSales(const QSqlDatabase &db, const QStringList &codes, QList<Sale> *sales, QString *error)
{
    const QString in = marks(int(codes.size()));
    QSqlQuery q(db);
    // Sorted by BillDate, then BillDetailID, so the last entry is the latest sale, which find uses
    // for the warranty.
    if (!BoundStatement::read(db, q,
                              QStringLiteral("select BillCode, BillDate, CustCode, CustName, GoodsName, SaleMoney "
                                             "from S_BillDetail where tm in (%1) or Units in (%1) or GoodsCode in (%1) "
                                             "order by BillDate, BillDetailID")
                                      .arg(in),
                              values(codes, 3), error))
        return false;
    while (q.next())
        sales->append({text(q, "BillCode"), date(q, "BillDate"), text(q, "CustCode"), text(q, "CustName"),
                       text(q, "GoodsName"), q.value(QStringLiteral("SaleMoney")).toDouble()});
    return true;
}

bool readRepairs(const QSqlDatabase &db, const QStringList &codes, QList<Repair> *repairs, QString *error)
{
    QSqlQuery q(db);
    // Repairs are matched on tm only, against every code of the piece.
    if (!BoundStatement::read(db, q,
                              QStringLiteral("select danhao, repairdate, code, Memo, zt, Subject, money from T_Schedule "
                                             "where tm in (%1) order by repairdate, ScheduleID")
                                      .arg(marks(int(codes.size()))),
                              values(codes, 1), error))
        return false;
    while (q.next())
        repairs->append({text(q, "danhao"), date(q, "repairdate"), text(q, "code"), text(q, "Memo"), text(q, "zt"),
                         text(q, "Subject"), q.value(QStringLiteral("money")).toDouble()});
    return true;
}

} // namespace

int warrantyMonths(const QSqlDatabase &db, const QString &category, QString *error)
{
    QSqlQuery q(db);
    // Each chop(2) strips one category level: "0102" tries 0102, then 01. A null Warranty moves up
    // a level; a failed read returns the default at once, with error set.
    for (QString code = category.trimmed(); !code.isEmpty(); code.chop(2)) {
        if (!BoundStatement::read(db, q, QStringLiteral("select Warranty from Goods_Category where code = ?"), {code}, error))
            return kDefaultWarranty;
        if (q.next() && !q.value(0).isNull())
            return q.value(0).toInt();
    }
    // The options' warranty comes from the first settings row by ID; a failed read here also falls
    // to the default.
    if (BoundStatement::read(db, q, QStringLiteral("select Warranty from T_SoftInfo order by ID"), {}, error) && q.next()
        && !q.value(0).isNull())
        return q.value(0).toInt();
    return kDefaultWarranty;
}

QString warrantyLine(const std::optional<QDate> &sold, int months, const QDate &today)
{
    if (!sold || !sold->isValid())
        return QStringLiteral("本店无销售记录");
    // addMonths keeps the day within the target month's length, and today equal to that last day
    // still counts as inside the warranty.
    const QDate last = sold->addMonths(months);
    const QString day = last.toString(QStringLiteral("yyyy-MM-dd"));
    return today <= last ? QStringLiteral("保修期内（至 %1）").arg(day) : QStringLiteral("已过保修期（%1 到期）").arg(day);
}

bool find(const QSqlDatabase &db, const QString &typed, const QDate &today, History *h, QString *error)
{
    *h = History();
    const QString code = typed.trimmed();
    // A blank code returns true with an empty History, whose found() is false.
    if (code.isEmpty())
        return true;
    if (!readGoods(db, code, &h->goods, error))
        return false;
    const QStringList codes = codesOf(code, h->goods);
    if (!readSales(db, codes, &h->sales, error) || !readRepairs(db, codes, &h->repairs, error))
        return false;
    // warrantyMonths never fails find: an error there only fills error and yields 12. Without a
    // goods item the category is empty and the settings default is used.
    h->warrantyMonths = warrantyMonths(db, h->goods ? h->goods->category : QString(), error);
    const std::optional<QDate> sold = h->sales.isEmpty() ? std::nullopt : std::optional<QDate>(h->sales.last().billDate);
    h->warranty = warrantyLine(sold, h->warrantyMonths, today);
    // The same test warrantyLine makes, kept as a flag.
    h->underWarranty = sold && sold->isValid() && today <= sold->addMonths(h->warrantyMonths);
    return true;
}

} // namespace PieceHistory
