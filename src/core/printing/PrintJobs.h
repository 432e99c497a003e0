#pragma once
#include "core/base/Money.h"
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"

#include <QSqlDatabase>
#include <optional>

// What each report prints: its data sets, and for the sales bill the totals
// and the memos filled from them.
namespace Report {

// The company row (Info) as data set "Info": the company's name and
// telephone on sheets and bills.
void addCompany(Data &data, const QSqlDatabase &db);

// The customer reports: S over the customers given, w the repairs of the
// customer being printed (newest first; for the customer currentCustCode,
// the repair currentScheduleId the user has selected), and Info.
Data customerReportData(const QSqlDatabase &db, std::shared_ptr<DataSet> customers,
                        const QVariant &currentCustCode = {}, const QVariant &currentScheduleId = {});
// The customers with a number, as the command-line tool picks them.
std::shared_ptr<TableData> customersByCode(const QSqlDatabase &db, const QString &custCode, QString *error = nullptr);

// The totals of a bill over its saved lines only: lines still being edited
// are not in the table yet. A bill without saved lines gives 0 and 0.
struct BillTotals {
    Money money;
    double number = 0;
};
std::optional<BillTotals> savedBillTotals(const QSqlDatabase &db, const QString &billCode, QString *error = nullptr);

// Fills the memos Memo_BigMoney (the amount in capital figures as a bill
// writes it), Memo_money ("￥" and the amount with four decimals) and
// Memo_number (the quantity) where the layout has them; a layout without
// them is left as it is. Fails, with the reason, when the amount cannot be
// written in capital figures.
bool fillBillMemos(ReportLayout &layout, const BillTotals &totals, QString *error = nullptr);

// The data sets of a saved bill: B its header, C its customer (by the
// header's customer number; by name for a header without one), S its saved
// lines in the order they were entered, and Info. Nothing when there is no
// such bill.
std::optional<Data> billReportData(const QSqlDatabase &db, const QString &billCode, QString *error = nullptr);

} // namespace Report
