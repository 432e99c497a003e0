/*
 * Runs one statistics report. It parses the key, the dates, the filters and the output path. For
 * most keys it runs the matching Stats::Report and takes its filtered statement; for wxf it builds
 * the repair list statement directly. The statement is opened on the shared Qry_Count dataset and
 * the shown columns come from ShownColumns for the key. The rows then go either to a file through
 * GridExport or to out as captions, rows and a sums line.
 */
#include "cli/CliStats.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "core/db/GridColumns.h"
#include "core/db/U_Data.h"
#include "core/maintenance/GridExport.h"
#include "core/stats/StatsReports.h"

#include <QFileInfo>

namespace CliStats {

namespace {

const char usage[] = "用法: aftersales-cli stats KEY --from yyyy-mm-dd --to yyyy-mm-dd [--filter TEXT]... [--out FILE]";

QDate isoDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString key, from, to, path;
    QStringList filters;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // An option given as the last argument lacks its value; a word that is not an option is
        // the key, and a second such word is an error.
        const bool option = a == u"--from" || a == u"--to" || a == u"--filter" || a == u"--out";
        if (option && i + 1 >= args.size()) {
            err << a << " 需要一个值" << Qt::endl << usage << Qt::endl;
            return 2;
        }
        if (a == u"--from")
            from = args[++i];
        else if (a == u"--to")
            to = args[++i];
        else if (a == u"--filter")
            filters << args[++i];
        else if (a == u"--out")
            path = QFileInfo(args[++i]).absoluteFilePath();
        else if (key.isEmpty())
            key = a;
        else {
            err << "多余的参数: " << a << Qt::endl << usage << Qt::endl;
            return 2;
        }
    }
    const QDate dateFrom = isoDate(from), dateTo = isoDate(to);
    if (key.isEmpty() || !dateFrom.isValid() || !dateTo.isValid()) {
        err << usage << Qt::endl;
        return 2;
    }
    // wxf is matched regardless of case and has no Stats::Report, so it allows no --filter.
    const bool repairList = key.compare(QStringLiteral("wxf"), Qt::CaseInsensitive) == 0;
    const Stats::Report *report = Stats::reportByKey(key);
    if (!report && !repairList) {
        err << "未知的统计: " << key << "（可用: cptj, hytj, sftj, gztj, gcstj, dqtj, gytj, cpgz, wxf）" << Qt::endl;
        return 2;
    }
    // Each filter needs one of the report's filterColumns: a report with two allows at most two
    // --filter.
    const qsizetype allowed = report ? report->filterColumns.size() : 0;
    if (filters.size() > allowed) {
        err << key << " 最多可用 " << allowed << " 个 --filter" << Qt::endl;
        return 2;
    }

    std::unique_ptr<Stats::ReportRun> run;
    Stats::Statement statement;
    QString error;
    if (report) {
        run = std::make_unique<Stats::ReportRun>(data.ADOConnection1(), *report);
        if (!run->run(dateFrom, dateTo, &error)) {
            err << error << Qt::endl;
            return 1;
        }
        statement = run->result(filters);
    } else {
        statement = Stats::repairListStatement(dateFrom, dateTo);
    }
    Dataset *ds = data.Qry_Count;
    QList<GridColumn> columns;
    if (!data.OpenSql(ds, statement.sql, statement.params) || !ShownColumns(ds, key, &columns, &error)) {
        // An empty error falls back to data.lastError().
        err << (error.isEmpty() ? data.lastError() : error) << Qt::endl;
        return 1;
    }
    // Every row is fetched first, so recordCount, fetchedCount and sum all cover the whole result.
    ds->fetchAll();

    if (!path.isEmpty()) {
        const bool ok = GridExport::writeRows(ds, columns, path, {}, &error);
        // The count is read before close.
        const int count = ds->recordCount();
        ds->close();
        if (!ok) {
            err << error << Qt::endl;
            return 1;
        }
        out << "已导出 " << count << " 条记录到 " << path << Qt::endl;
        return 0;
    }

    QStringList line;
    for (const GridColumn &c : columns)
        line << c.caption;
    out << line.join(u'\t') << '\n';
    for (int r = 0; r < ds->fetchedCount(); ++r) {
        line.clear();
        for (const GridColumn &c : columns)
            line << DatasetModel::displayText(ds->value(r, c.field));
        out << line.join(u'\t') << '\n';
    }
    line.clear();
    // Sum columns show their total; any other column is blank, except the first, which shows 合计.
    for (int i = 0; i < columns.size(); ++i)
        line << (columns[i].sum ? DatasetModel::displayText(ds->sum(columns[i].field))
                                : (i == 0 ? QStringLiteral("合计") : QString()));
    out << line.join(u'\t') << Qt::endl;
    ds->close();
    return 0;
}

} // namespace CliStats
