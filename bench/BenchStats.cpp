/*
 * Builds a year of generated repairs in a fresh SQLite file, or in a server database when --pg set
 * BenchPg::server(). It then times the "gztj" report run through Stats::ReportRun and read back
 * through a Dataset, against the same grouped statement run directly through SQLite's C API or
 * libpq. Repairs yields identical rows from a fixed seed, so both engines and all runs see the
 * same data. runReport sums the shown "cs" values and each limit loop sums column 1, so
 * reportStats can flag a disagreement before it prints the case's line.
 */
#include "BenchData.h"
#include "BenchRun.h"
#include "BenchStats.h"
#include "BenchPg.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/stats/StatsReports.h"

#include <QRandomGenerator>
#include <QTextStream>
#include <sqlite3.h>

namespace {

using BenchRun::out;

using BenchRun::bestOf;

// N repairs over the days of 2025, entered day by day as a shop records
// them, with fault categories, a few without one, and a few without a count;
// the same on every run and engine.
const char kRepairColumns[] = "CustCode, Company, danhao, repairdate, Type, reason, engineer, cs, money, F_User";

class Repairs
{
public:
    explicit Repairs(int repairs) : m_repairs(repairs) {}
    // The fields of the next repair (a null value is NULL); false after the last.
    bool next(std::vector<QByteArray> &f)
    {
        static const char *reasons[] = {"断链", "掉钻", "变形", "褪色", "断裂", "扣松", "刻字", "改圈", "抛光", ""};
        static const char *engineers[] = {"张师傅", "李师傅", "王师傅", "赵师傅"};
        if (m_i >= m_repairs)
            return false;
        // m_i is advanced before use, so i runs from 1 to m_repairs.
        const int i = ++m_i;
        // Spreads repairs evenly over 2025: with 1000 repairs, i=1 gives offset 0 (Jan 1) and
        // i=1000 gives 999*365/1000 = 364 (Dec 31); the qint64 keeps the product from overflowing
        // int for large counts.
        const QDate day = QDate(2025, 1, 1).addDays(int(qint64(i - 1) * 365 / m_repairs));
        // Resets all ten fields to null byte arrays, so any field left unset below is written as
        // NULL.
        f.assign(10, QByteArray());
        f[0] = QStringLiteral("KH%1").arg(m_rng.bounded(1, 50000), 7, 10, QLatin1Char('0')).toUtf8();
        f[1] = "顾客";
        // Unique per repair because it ends in the 7-digit sequence i.
        f[2] = QStringLiteral("WX-%1-%2").arg(day.toString(Qt::ISODate)).arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        f[3] = day.toString(Qt::ISODate).toUtf8();
        f[4] = "戒指";
        // The last entry is empty, so about one repair in ten picks it and keeps a NULL category.
        const char *reason = reasons[m_rng.bounded(int(std::size(reasons)))];
        if (*reason)
            f[5] = reason;
        f[6] = engineers[m_rng.bounded(4)];
        // bounded(50) is 0 one time in fifty, which leaves the count NULL.
        if (m_rng.bounded(50))
            f[7] = "1";
        f[8] = QByteArray::number(m_rng.bounded(0, 500));
        f[9] = "Admin";
        return true;
    }

private:
    int m_repairs;
    int m_i = 0;
    // A fixed seed, drawn in the same order for every row, makes the whole sequence repeat
    // exactly.
    QRandomGenerator m_rng{20251212};
};

// rows is consumed once by insertRows; the file is committed and analyzed after the inserts.
bool addRepairs(const QString &dbPath, int repairs, QString *error)
{
    Repairs rows(repairs);
    return BenchData::writeFile(
            dbPath, BenchData::kFastWrites,
            [&](sqlite3 *db) {
                // The count and the charge are numbers.
                BenchData::insertRows(db, "T_Schedule", kRepairColumns, 10, [&](std::vector<QByteArray> &f) { return rows.next(f); },
                                      {7, 8});
            },
            "COMMIT; ANALYZE", error);
}

// Matches the days Repairs generates, so every repair falls in the report's range.
const QDate kFrom(2025, 1, 1), kTo(2025, 12, 31);

// Ours, on either engine: a run of the report fills its rows, the window
// reads them back; total is the sum of the counts it shows.
double runReport(TFrm_Data &data, const Stats::Report &report, double &total)
{
    QString error;
    // Built once outside the timing; each timed run reruns the report and reopens the result.
    Stats::ReportRun run(data.ADOConnection1(), report);
    Dataset result;
    result.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    const double ours = bestOf(5, [&] {
        if (!run.run(kFrom, kTo, &error)) {
            out() << error << Qt::endl;
            return;
        }
        const Stats::Statement s = run.result({});
        // Closing and clearing bindings first lets each run open the result afresh.
        result.close();
        result.clearParams();
        result.open(s.sql, s.params);
        result.fetchAll();
        // Reset on every run, so total holds the last successful run's sum.
        total = 0;
        for (int r = 0; r < result.fetchedCount(); ++r)
            total += result.value(r, QStringLiteral("cs")).toDouble();
    });
    result.close();
    return ours;
}

void reportStats(int repairs, double ours, double limit, double oursTotal, double limitTotal, const QString &extra = QString())
{
    // Compared exactly; a mismatch is printed but the report line still follows.
    if (oursTotal != limitTotal)
        out() << "the two paths disagree: " << oursTotal << " / " << limitTotal << Qt::endl;
    BenchRun::report("stats", "repairs", repairs, ours, limit, extra);
}

// The report as benchStats runs it, on a server database; the limit runs
// the same grouped statement through libpq.
int benchStatsPg(int repairs)
{
    BenchPg::Database db(BenchPg::server());
    QString error;
    Repairs rows(repairs);
    if (!db.ok() || !db.copy("T_Schedule", kRepairColumns, 10, [&](std::vector<QByteArray> &f) { return rows.next(f); })) {
        out() << "cannot prepare the database: " << db.lastError() << Qt::endl;
        return 1;
    }
    TFrm_Data data;
    if (!data.connectTo(db.address(), &error)) {
        out() << error << Qt::endl;
        return 1;
    }
    const Stats::Report &report = *Stats::reportByKey(QStringLiteral("gztj"));
    double oursTotal = 0, limitTotal = 0;
    const double ours = runReport(data, report, oursTotal);
    const Stats::Statement grouped = Stats::groupedStatement(report, kFrom, kTo);
    std::vector<QByteArray> values;
    // Converts the named parameters of the grouped statement into the form readAll takes, filling
    // values alongside.
    const QByteArray sql = BenchPg::numbered(grouped.sql, grouped.params, &values);
    const double limit = bestOf(5, [&] {
        std::vector<std::vector<QByteArray>> got;
        BenchPg::readAll(db.raw(), sql, values, &got);
        limitTotal = 0;
        for (const auto &row : got)
            limitTotal += row.size() > 1 ? row[1].toDouble() : 0;
    });
    reportStats(repairs, ours, limit, oursTotal, limitTotal, QStringLiteral(" engine=postgresql"));
    return 0;
}

} // namespace

int benchStats(int repairs)
{
    if (!BenchPg::server().isEmpty())
        return benchStatsPg(repairs);
    // On failure FileDatabase has already printed the reason.
    BenchRun::FileDatabase db([&](const QString &path, QString *error) { return addRepairs(path, repairs, error); });
    if (!db.ok)
        return 1;
    const Stats::Report &report = *Stats::reportByKey(QStringLiteral("gztj"));
    double oursTotal = 0, limitTotal = 0;
    const double ours = runReport(db.data, report, oursTotal);

    // The limit: the same grouped statement, stepped through the C API.
    BenchRun::RawFile raw(db.path);
    const Stats::Statement grouped = Stats::groupedStatement(report, kFrom, kTo);
    const QByteArray sql = grouped.sql.toUtf8();
    // Kept in byte arrays outside the loop because SQLITE_STATIC requires the buffers to outlive
    // each statement.
    const QByteArray dfrom = grouped.params.value(QStringLiteral("dfrom")).toString().toUtf8();
    const QByteArray dafter = grouped.params.value(QStringLiteral("dafter")).toString().toUtf8();
    const double limit = bestOf(5, [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dfrom"), dfrom.constData(), dfrom.size(), SQLITE_STATIC);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dafter"), dafter.constData(), dafter.size(), SQLITE_STATIC);
        limitTotal = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            limitTotal += sqlite3_column_double(st, 1);
        sqlite3_finalize(st);
    });
    reportStats(repairs, ours, limit, oursTotal, limitTotal);
    return 0;
}
