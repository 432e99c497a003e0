/*
 * Runs the customer import from a spreadsheet on the command line. The arguments are parsed into a
 * file, an optional sheet name and the import options. The sheet is then read, the saved
 * heading-to-field pairs are loaded, and the sheet's headings are checked against them.
 * CustomerImport::run then does the import, optionally showing a percentage on err. Failed rows
 * are listed on err, and the result line goes to out.
 */
#include "cli/CliImport.h"

#include <QFileInfo>

#include "core/base/Session.h"
#include "core/db/U_Data.h"
#include "core/maintenance/CustomerImport.h"
#include "core/spreadsheet/SheetReader.h"

namespace CliImport {

namespace {

struct Arguments {
    QString file;
    QString sheet;
    CustomerImport::Options options;
};

const char *const kUsage =
        "用法: aftersales-cli import FILE [--sheet NAME] [--update] [--skip-missing] [--dry-run]";

// Flags may appear in any order, and exactly one non-option argument must name the file; an
// unknown option, or --sheet given last, falls to the startsWith branch and is rejected.
bool parse(const QStringList &args, Arguments *a)
{
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--dry-run")
            a->options.dryRun = true;
        else if (arg == u"--update")
            a->options.update = true;
        else if (arg == u"--skip-missing")
            a->options.skipMissing = true;
        else if (arg == u"--sheet" && i + 1 < args.size())
            a->sheet = args[++i];
        else if (arg.startsWith(u'-'))
            return false;
        else
            files << arg;
    }
    if (files.size() != 1)
        return false;
    a->file = files[0];
    return true;
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err, bool showProgress)
{
    Arguments a;
    if (!parse(args, &a)) {
        err << kUsage << Qt::endl;
        return 2;
    }
    // The file is read before anything else, so a file that cannot be read
    // stops the import with its reason.
    SheetData sheet;
    QString error;
    if (!SheetReader::read(a.file, &sheet, &error, a.sheet)) {
        err << error << Qt::endl;
        return 1;
    }
    const QSqlDatabase db = data.ADOConnection1();
    QList<CustomerImport::Pair> pairs;
    if (!CustomerImport::readPairs(db, &pairs, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    // These are headings the pairs name but the sheet lacks; without --skip-missing, any one of
    // them stops the import with exit code 2 before anything is stored.
    const QStringList missing = CustomerImport::missingHeadings(sheet.headings(), pairs);
    if (!missing.isEmpty() && !a.options.skipMissing) {
        err << "表中没有这些列标题: " << missing.join(QStringLiteral("、"))
            << "。请修改字段对应，或加 --skip-missing 不导入这些字段" << Qt::endl;
        return 2;
    }
    a.options.operatorName = CurrentOperator().UserName;
    a.options.source = QFileInfo(a.file).fileName();
    int shown = -1;
    if (showProgress) {
        a.options.progress = [&](int done, int total) {
            // Integer percentage: 37 of 120 rows gives 3700 / 120 = 30. qint64 keeps done * 100
            // from overflowing int, and a total of zero counts as 100.
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
            // Prints only when the percentage changes; the leading \r rewrites the same terminal
            // line.
            if (percent != shown) {
                shown = percent;
                err << "\r已处理 " << percent << "%" << Qt::flush;
            }
        };
    }
    const CustomerImport::Result result = CustomerImport::run(db, sheet, pairs, a.options);
    // shown is still -1 when progress was off or never reported, so the newline ends only a
    // progress line that was actually printed.
    if (shown >= 0)
        err << Qt::endl;
    for (const CustomerImport::RowFailure &f : result.failures)
        err << "第 " << f.row << " 行: " << f.reason << '\n';
    err.flush();
    // An import that did not complete prints its result on err and exits with 1, without the
    // dry-run note.
    if (!result.completed) {
        err << CustomerImport::resultText(result) << Qt::endl;
        return 1;
    }
    out << CustomerImport::resultText(result);
    if (a.options.dryRun)
        out << "（试运行，未保存）";
    out << Qt::endl;
    // A completed import still exits with 1 if any row failed.
    return result.failed == 0 ? 0 : 1;
}

} // namespace CliImport
