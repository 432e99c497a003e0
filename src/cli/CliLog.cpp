/*
 * Lists the operations log for a date range on the command line. The rows go either to out as a
 * table or to a spreadsheet file whose format follows the path's extension. Options come as
 * option-value pairs and fill a filter, from which OperationsLog::source builds the rows.
 */
#include "cli/CliLog.h"
#include "cli/CliTable.h"
#include "core/db/U_Data.h"
#include "core/users/OperationsLog.h"

#include <QFileInfo>

namespace CliLog {

namespace {

int usage(QTextStream &err)
{
    err << "用法: aftersales-cli log --from yyyy-mm-dd --to yyyy-mm-dd [--user NAME] [--action 操作] [--out FILE]"
        << Qt::endl;
    return 2;
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    OperationsLog::Filter filter;
    QString path;
    // Arguments are read two at a time as option and value, so an option left without a value, or
    // an unknown option, is a usage error; if an option is repeated, its last value wins.
    for (int i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage(err);
        const QString &option = args[i], &value = args[i + 1];
        if (option == u"--from")
            filter.from = QDate::fromString(value, Qt::ISODate);
        else if (option == u"--to")
            filter.to = QDate::fromString(value, Qt::ISODate);
        else if (option == u"--user")
            filter.user = value;
        else if (option == u"--action")
            filter.action = value;
        else if (option == u"--out")
            path = QFileInfo(value).absoluteFilePath();
        else
            return usage(err);
    }
    // Both dates are required and must parse as ISO dates; a month of 13, for example, gives an
    // invalid date and exit code 2.
    if (!filter.from.isValid() || !filter.to.isValid())
        return usage(err);
    SpreadsheetFile::Source source;
    QString error;
    if (!OperationsLog::source(data.ADOConnection1(), filter, &source, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    if (!path.isEmpty()) {
        int rows = 0;
        if (!SpreadsheetFile::write(path, SpreadsheetFile::formatForPath(path), source,
                                    [&rows](int done) { rows = done; return true; }, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        out << "已导出 " << rows << " 条操作日志到 " << path << Qt::endl;
        return 0;
    }
    CliTable::print(source, out);
    return 0;
}

} // namespace CliLog
