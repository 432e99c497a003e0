#pragma once
#include <QDate>
#include <QString>
#include <QVariantMap>

class SearchStatement;

// The sales query: sold goods lines with their bill header (the view
// S_BillDetail) of a date range, filtered by the boxes that are filled.
namespace SalesQuery {

struct Input {
    QDate from, to;      // both days included
    QString member;      // 会员号, oldbill
    QString barcode;     // 条码, TM
    QString customer;    // 客户名称, CustName
    QString goodsCode;   // 商品编码, GoodsCode
    QString goodsName;   // 品名, Goodsname
};

// The statement and its bound values. A filled box matches its column
// exactly, as typed; an empty box sets no condition, so a line without a
// barcode or a bill without a member number is listed too. The date range
// compares the stored ISO dates; the to-date counts whole, a time of day
// included.
QString statement(const Input &input, QVariantMap *params);

// The columns summed in the footer of the sales query.
QStringList summedColumns();

} // namespace SalesQuery
