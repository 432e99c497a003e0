/*
 * Implements the capital and print commands. capital parses the amount as text into whole money
 * units and hands a Money to CapitalAmount or BillCapitalAmount. print parses its arguments,
 * resolves the report by name, and loads the templates from the Reports folder beside the
 * executable. It fills the report data from one sales bill or from the customers, then renders the
 * result to a PDF with Report::Renderer.
 */
#include "cli/CliPrint.h"
#include "core/base/AppPaths.h"
#include "core/db/U_Data.h"
#include "core/printing/CapitalAmount.h"
#include "core/printing/PrintJobs.h"
#include "core/printing/ReportRenderer.h"
#include "core/printing/Reports.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace CliPrint {

int capital(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList amounts = args;
    const bool bill = amounts.removeAll(QStringLiteral("--bill")) > 0;
    // Only digits with an optional minus and fraction: 1234.56 passes; 1e3, +5, 1,000 and .5 fail.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (amounts.size() != 1 || !number.match(amounts[0]).hasMatch()) {
        err << "用法: aftersales-cli capital AMOUNT [--bill]（AMOUNT 如 1234.56）" << Qt::endl;
        return 2;
    }
    // Read as text and rounded to 分 there, half away from zero, so no digit
    // is lost to floating point and nothing is rounded twice.
    QString text = amounts[0];
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const int point = int(text.indexOf(u'.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString frac = point < 0 ? QString() : text.mid(point + 1);
    // Counts the digits as typed, leading zeros included; an amount within 14 digits still goes
    // on, and CapitalAmount's own error is printed if it refuses it.
    if (whole.size() > 14) {
        err << "金额 " << amounts[0] << " 超出大写金额的范围：大写金额只能写到仟亿位（须小于1000000000000元）" << Qt::endl;
        return 1;
    }
    // Only the third fractional digit decides: 1.234 gives 123 分 and 1.235 gives 124 分. Because
    // the sign is taken off first, -1.235 gives -124, rounded away from zero.
    const bool roundUp = frac.size() > 2 && frac[2] >= u'5';
    // Example: 1234.5 gives whole 1234 and fraction "5" padded to "50", so 123450 分; multiplying
    // by 100 again gives the 12345000 units passed to Money::fromUnits. A round-up carries, so
    // 9.999 gives 1000 分.
    std::int64_t units = (whole.toLongLong() * 100 + frac.left(2).leftJustified(2, u'0').toLongLong() + (roundUp ? 1 : 0)) * 100;
    if (negative)
        units = -units;
    QString error;
    const auto written = bill ? BillCapitalAmount(Money::fromUnits(units), &error) : CapitalAmount(Money::fromUnits(units), &error);
    if (!written) {
        err << error << Qt::endl;
        return 1;
    }
    out << *written << Qt::endl;
    return 0;
}

int print(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString report, outFile, customer, bill;
    bool haveCustomer = false, haveBill = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // value takes the next argument by advancing i, and returns false when the option is the
        // last argument.
        auto value = [&](QString *target) {
            if (i + 1 >= args.size())
                return false;
            *target = args[++i];
            return true;
        };
        bool ok = true;
        if (a == u"--out")
            ok = value(&outFile);
        else if (a == u"--customer")
            ok = haveCustomer = value(&customer);
        else if (a == u"--bill")
            ok = haveBill = value(&bill);
        else if (report.isEmpty())
            report = a;
        else
            ok = false;
        // Any bad argument clears report, which leads to the usage message below.
        if (!ok) {
            report.clear();
            break;
        }
    }
    QStringList names;
    for (const Report::ReportInfo &r : Report::reports())
        names << r.name;
    const auto id = Report::reportByName(report);
    // Giving both --customer and --bill is refused as usage.
    if (report.isEmpty() || outFile.isEmpty() || (haveCustomer && haveBill)) {
        err << "用法: aftersales-cli print REPORT --out FILE.pdf [--customer CODE | --bill CODE]\n"
            << "REPORT: " << names.join(QStringLiteral(", ")) << Qt::endl;
        return 2;
    }
    if (!id) {
        err << "未知报表: " << report << "（可用: " << names.join(QStringLiteral(", ")) << "）" << Qt::endl;
        return 2;
    }
    const bool salesBill = *id == Report::ReportId::SalesBill;
    // The sales bill requires --bill, and every other report refuses it.
    if (salesBill != haveBill) {
        err << (salesBill ? "销售单需要 --bill 单号" : "只有销售单 frx_Bills 使用 --bill") << Qt::endl;
        return 2;
    }

    Report::Templates &templates = Report::Templates::instance();
    templates.load(ExeDir() + QStringLiteral("Reports"));
    // A template problem is only a warning; printing goes on with the built-in layout.
    for (const QString &problem : templates.problems())
        err << "报表模板无法读取，使用内置格式: " << problem << Qt::endl;
    Report::ReportLayout layout = templates.layout(*id);
    const QSqlDatabase db = data.ADOConnection1();
    QString error;
    Report::Data reportData;
    if (salesBill) {
        // Bill data is read only when the saved totals were found; a failure in either read, or in
        // fillBillMemos, prints error and ends with 1.
        const auto totals = Report::savedBillTotals(db, bill, &error);
        auto billData = totals ? Report::billReportData(db, bill, &error) : std::nullopt;
        if (!billData || !Report::fillBillMemos(layout, *totals, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        reportData = *billData;
    } else {
        // Without --customer, every customer is read in custid order; with it, an empty result
        // means there is no such code and ends with 1.
        const auto customers = haveCustomer
                                   ? Report::customersByCode(db, customer, &error)
                                   : Report::TableData::fromSql(db, QStringLiteral("select * from Custom order by custid"), {}, &error);
        if (!customers) {
            err << error << Qt::endl;
            return 1;
        }
        if (haveCustomer && customers->rowCount() == 0) {
            err << "没有编号为 " << customer << " 的客户" << Qt::endl;
            return 1;
        }
        reportData = Report::customerReportData(db, customers);
    }
    Report::Renderer renderer(layout, reportData);
    // prepare runs before writePdf and pageCount, which use the laid-out pages.
    renderer.prepare();
    if (!renderer.writePdf(outFile, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    out << "已生成 " << QFileInfo(outFile).absoluteFilePath() << "（" << renderer.pageCount() << " 页）" << Qt::endl;
    return 0;
}

} // namespace CliPrint
