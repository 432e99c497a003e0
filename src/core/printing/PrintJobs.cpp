/*
 * Builds the named data sets each printed report reads, and fills a sales bill's total memos.
 * Customer reports pair the customers given as S with a repair set w that reads T_Schedule again
 * whenever S moves to another customer. Bill reports read a saved bill's header, customer and
 * lines into memory once. Every report also gets the company set Info. savedBillTotals sums the
 * saved detail rows, and fillBillMemos writes those totals into objects of a layout found by name,
 * so the totals are read before the memos are filled.
 */
#include "core/printing/PrintJobs.h"
#include "core/db/DatabaseError.h"
#include "core/printing/CapitalAmount.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace Report {

void addCompany(Data &data, const QSqlDatabase &db)
{
    // When the Info query fails, fromSql returns null and an empty table is added instead, so the
    // report still prints, with empty company fields.
    auto info = TableData::fromSql(db, QStringLiteral("select * from Info order by id"));
    data.add(QStringLiteral("Info"), info ? info : std::make_shared<TableData>());
}

Data customerReportData(const QSqlDatabase &db, std::shared_ptr<DataSet> customers, const QVariant &currentCustCode,
                        const QVariant &currentScheduleId)
{
    Data data;
    auto repairs = std::make_shared<DetailData>(
        db, QStringLiteral("select * from T_Schedule where CustCode=? order by ScheduleID desc"), customers,
        QStringLiteral("CustCode"));
    // Without a selected schedule, each customer's repairs start on the newest row, given the
    // descending ScheduleID order.
    if (currentScheduleId.isValid() && !currentScheduleId.isNull())
        repairs->preferRow(QStringLiteral("ScheduleID"), currentCustCode, currentScheduleId);
    // repairs was handed its own copy of the pointer when it was made, so moving customers here
    // leaves w still following the same set.
    data.add(QStringLiteral("S"), std::move(customers));
    data.add(QStringLiteral("w"), repairs);
    addCompany(data, db);
    return data;
}

std::shared_ptr<TableData> customersByCode(const QSqlDatabase &db, const QString &custCode, QString *error)
{
    return TableData::fromSql(db, QStringLiteral("select * from Custom where CustCode=? order by custid"), {custCode}, error);
}

std::optional<BillTotals> savedBillTotals(const QSqlDatabase &db, const QString &billCode, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select sum(SaleMoney) as T_Mon, sum(Number) as T_number from T_SALEDetail where BillCode=?"));
    q.addBindValue(billCode);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return std::nullopt;
    }
    BillTotals totals;
    totals.money = Money::fromVariant(q.value(0));
    totals.number = q.value(1).toDouble();
    return totals;
}

bool fillBillMemos(ReportLayout &layout, const BillTotals &totals, QString *error)
{
    if (ReportObject *big = layout.findObject(QStringLiteral("Memo_BigMoney"))) {
        // When the amount cannot be written in capital figures, filling stops here and Memo_money
        // and Memo_number are left as they were.
        const auto capital = BillCapitalAmount(totals.money, error);
        if (!capital)
            return false;
        big->text = *capital;
    }
    if (ReportObject *money = layout.findObject(QStringLiteral("Memo_money")))
        money->text = QStringLiteral("￥") + totals.money.toString(4);
    // The quantity is rounded half away from zero: 12.5 prints as 13 and 2.4 as 2.
    if (ReportObject *number = layout.findObject(QStringLiteral("Memo_number")))
        number->text = QString::number(std::llround(totals.number));
    return true;
}

std::optional<Data> billReportData(const QSqlDatabase &db, const QString &billCode, QString *error)
{
    auto header = TableData::fromSql(db, QStringLiteral("select * from T_SALE where BillCode=? order by SaleID"), {billCode}, error);
    if (!header)
        return std::nullopt;
    if (header->rowCount() == 0) {
        if (error)
            *error = QStringLiteral("没有单号为 %1 的销售单").arg(billCode);
        return std::nullopt;
    }
    // A fresh table's current row is row 0, so the first header row by SaleID decides the
    // customer.
    const QString custCode = header->value(QStringLiteral("CustCode")).toString();
    auto customer = custCode.isEmpty()
                        ? TableData::fromSql(db, QStringLiteral("select * from Custom where Company=? order by custid"),
                                             {header->value(QStringLiteral("CustName"))}, error)
                        : TableData::fromSql(db, QStringLiteral("select * from Custom where CustCode=? order by custid"),
                                             {custCode}, error);
    auto lines = TableData::fromSql(db, QStringLiteral("select * from T_SALEDetail where BillCode=? order by BillDetailID"),
                                    {billCode}, error);
    // Both lookups run before this check, so when both fail, *error holds the lines query's
    // message. A customer query that finds no rows is not an error: the bill prints with empty C
    // fields.
    if (!customer || !lines)
        return std::nullopt;
    Data data;
    data.add(QStringLiteral("B"), header);
    data.add(QStringLiteral("C"), customer);
    data.add(QStringLiteral("S"), lines);
    addCompany(data, db);
    return data;
}

} // namespace Report
