/*
 * Runs the sales command. It reads --from, --to and --out, then runs SalesReport over the period
 * on Qry_Temp. The result in report.source() is either written to a spreadsheet whose format
 * follows the file's extension, or printed as a tab-separated table through CliTable.
 */
#include "cli/CliSales.h"
#include "cli/CliTable.h"
#include "core/db/U_Data.h"
#include "core/spreadsheet/SpreadsheetFile.h"
#include "core/sales/SalesReport.h"

#include <QDate>
#include <QFileInfo>

namespace CliSales {

namespace {
int usage(QTextStream &err)
{
    err << "用法: aftersales-cli sales --from yyyy-mm-dd --to yyyy-mm-dd [--out FILE]" << Qt::endl;
    return 2;
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QDate from, to;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Every argument must be an option followed by its value; an odd count or an unknown
        // option is a usage error.
        if (i + 1 >= args.size())
            return usage(err);
        const QString value = args[++i];
        if (a == u"--from")
            from = QDate::fromString(value, Qt::ISODate);
        else if (a == u"--to")
            to = QDate::fromString(value, Qt::ISODate);
        else if (a == u"--out")
            path = QFileInfo(value).absoluteFilePath();
        else
            return usage(err);
    }
    if (!from.isValid() || !to.isValid())
        return usage(err);

    SalesReport report(data.Qry_Temp);
    QString error;
    if (!report.run(from, to, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    if (!path.isEmpty()) {
        // formatForPath chooses .csv, .xls or .xlsx output from the path's extension.
        if (!SpreadsheetFile::write(path, SpreadsheetFile::formatForPath(path), report.source(), {}, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        out << "已导出 " << report.lineCount() << " 条销售记录到 " << path << Qt::endl;
        return 0;
    }
    SpreadsheetFile::Source &source = report.source();
    CliTable::print(source, out);
    return 0;
}

} // namespace CliSales
