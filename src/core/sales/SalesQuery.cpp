/*
 * Builds the S_BillDetail search: the date range, then an exact equality for each filled box.
 * SearchStatement joins the conditions and collects their bound values.
 */
#include "core/sales/SalesQuery.h"
#include "core/db/SearchStatement.h"

namespace SalesQuery {

QString statement(const Input &in, QVariantMap *params)
{
    SearchStatement s(QStringLiteral("select * from S_BillDetail where "));
    s.addDateFrom(QStringLiteral("BillDate"), in.from);
    s.addDateTo(QStringLiteral("BillDate"), in.to);
    const std::pair<const char *, const QString *> boxes[] = {
        {"oldbill", &in.member}, {"TM", &in.barcode}, {"CustName", &in.customer},
        {"GoodsCode", &in.goodsCode}, {"GoodsName", &in.goodsName}};
    // An empty box adds no condition.
    for (const auto &[column, text] : boxes)
        if (!text->isEmpty())
            s.add(QStringLiteral("(%1=?)").arg(QLatin1String(column)), {*text});
    *params = s.params();
    return s.sql();
}

QStringList summedColumns()
{
    return {QStringLiteral("Number"), QStringLiteral("SaleMoney")};
}

} // namespace SalesQuery
