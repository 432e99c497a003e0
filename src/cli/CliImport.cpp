#include "cli/CliImport.h"

#include "core/db/U_Data.h"
#include "core/maintenance/CustomerImport.h"
#include "core/spreadsheet/SheetReader.h"

namespace CliImport {

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err, bool showProgress)
{
    QStringList files;
    bool dryRun = false;
    for (const QString &a : args) {
        if (a == u"--dry-run")
            dryRun = true;
        else
            files << a;
    }
    if (files.size() != 1 || files[0].startsWith(u'-')) {
        err << "用法: aftersales-cli import FILE [--dry-run]" << Qt::endl;
        return 2;
    }
    SheetData sheet;
    QString error;
    if (!SheetReader::read(files[0], &sheet, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    const QSqlDatabase db = data.ADOConnection1();
    QList<CustomerImport::Pair> pairs;
    if (!CustomerImport::readPairs(db, &pairs, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    CustomerImport::Options options;
    options.dryRun = dryRun;
    int shown = -1;
    if (showProgress) {
        options.progress = [&](int done, int total) {
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
            if (percent != shown) {
                shown = percent;
                err << "\r已处理 " << percent << "%" << Qt::flush;
            }
        };
    }
    const CustomerImport::Result result = CustomerImport::run(db, sheet, pairs, options);
    if (shown >= 0)
        err << Qt::endl;
    for (const CustomerImport::RowFailure &f : result.failures)
        err << "第 " << f.row << " 行: " << f.reason << '\n';
    err.flush();
    if (!result.completed) {
        err << "导入中断: " << result.error << Qt::endl;
        return 1;
    }
    out << CustomerImport::resultText(result);
    if (dryRun)
        out << "（试运行，未保存）";
    out << Qt::endl;
    return result.failed == 0 ? 0 : 1;
}

} // namespace CliImport
