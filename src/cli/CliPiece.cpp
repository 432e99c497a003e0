/*
 * Prints the history of one piece. PieceHistory::find gathers the goods item, sales, repairs and
 * warranty for the code given. run then writes them as labelled lines, with the sales and the
 * repairs each under a count and one tab-separated row apiece. A query error and a code with no
 * records both end with exit 1, the second with a message of its own.
 */
#include "cli/CliPiece.h"
#include "core/db/U_Data.h"
#include "core/sales/PieceHistory.h"

namespace CliPiece {

namespace {

QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString amount(double money)
{
    // Always two decimals: 1234.5 prints as 1234.50.
    return QString::number(money, 'f', 2);
}

void printGoods(const PieceHistory::Goods &g, QTextStream &out)
{
    out << "商品: " << g.code << ' ' << g.name << "  款式号 " << g.style << "  证书号 " << g.certificate << "  条码 "
        << g.barcode << "  总重量 " << g.weight << "  主石重 " << g.stone << "  净度 " << g.clarity << "  颜色 " << g.colour
        << "  手寸 " << g.size << "  价格 " << amount(g.price) << '\n';
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    // A blank code is a usage error (2), refused before any query runs.
    if (args.size() != 1 || args[0].trimmed().isEmpty()) {
        err << "用法: aftersales-cli piece CODE（条码、证书号或商品编码）" << Qt::endl;
        return 2;
    }
    PieceHistory::History h;
    QString error;
    // False here is a failed query with error set; a history that is merely empty is told apart
    // below by found().
    if (!PieceHistory::find(data.ADOConnection1(), args[0], QDate::currentDate(), &h, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    if (!h.found()) {
        err << "没有找到 " << args[0].trimmed() << " 的商品、销售或维修记录" << Qt::endl;
        return 1;
    }
    // A piece can have sales or repairs without a goods record; the missing record is stated
    // rather than the line left out.
    if (h.goods)
        printGoods(*h.goods, out);
    else
        out << "商品: 商品资料中没有这件货品\n";
    out << "销售: " << h.sales.size() << " 条\n";
    for (const PieceHistory::Sale &s : h.sales)
        out << "  " << s.billCode << '\t' << day(s.billDate) << '\t' << s.custCode << '\t' << s.custName << '\t'
            << s.goodsName << '\t' << amount(s.money) << '\n';
    out << "维修: " << h.repairs.size() << " 次\n";
    for (const PieceHistory::Repair &r : h.repairs)
        out << "  " << r.number << '\t' << day(r.date) << '\t' << r.fault << '\t' << r.result << '\t'
            << amount(r.charge) << '\t' << r.status << '\n';
    out << "保修: " << h.warranty << "（" << h.warrantyMonths << " 个月）" << Qt::endl;
    return 0;
}

} // namespace CliPiece
