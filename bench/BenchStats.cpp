#include "BenchData.h"
#include "BenchStats.h"
#include "BenchPg.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/stats/StatsReports.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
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
        const int i = ++m_i;
        const QDate day = QDate(2025, 1, 1).addDays(int(qint64(i - 1) * 365 / m_repairs));
        f.assign(10, QByteArray());
        f[0] = QStringLiteral("KH%1").arg(m_rng.bounded(1, 50000), 7, 10, QLatin1Char('0')).toUtf8();
        f[1] = "顾客";
        f[2] = QStringLiteral("WX-%1-%2").arg(day.toString(Qt::ISODate)).arg(i, 7, 10, QLatin1Char('0')).toUtf8();
        f[3] = day.toString(Qt::ISODate).toUtf8();
        f[4] = "戒指";
        const char *reason = reasons[m_rng.bounded(int(std::size(reasons)))];
        if (*reason)
            f[5] = reason;
        f[6] = engineers[m_rng.bounded(4)];
        if (m_rng.bounded(50))
            f[7] = "1";
        f[8] = QByteArray::number(m_rng.bounded(0, 500));
        f[9] = "Admin";
        return true;
    }

private:
    int m_repairs;
    int m_i = 0;
    QRandomGenerator m_rng{20251212};
};

bool addRepairs(const QString &dbPath, int repairs, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(dbPath.toUtf8().constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, (QByteArray("insert into T_Schedule (") + kRepairColumns + ") values (?,?,?,?,?,?,?,?,?,?)").constData(),
                       -1, &st, nullptr);
    Repairs rows(repairs);
    std::vector<QByteArray> f;
    while (rows.next(f)) {
        for (int c = 0; c < 10; ++c) {
            if (f[c].isNull())
                sqlite3_bind_null(st, c + 1);
            else if (c == 7 || c == 8)
                sqlite3_bind_double(st, c + 1, f[c].toDouble());
            else
                sqlite3_bind_text(st, c + 1, f[c].constData(), int(f[c].size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

} // namespace

namespace {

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
    const QDate from(2025, 1, 1), to(2025, 12, 31);
    double oursTotal = 0, limitTotal = 0;
    Stats::ReportRun run(data.ADOConnection1(), report);
    Dataset result;
    result.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    const double ours = bestOf(5, [&] {
        if (!run.run(from, to, &error)) {
            out() << error << Qt::endl;
            return;
        }
        const Stats::Statement s = run.result({});
        result.close();
        result.clearParams();
        result.open(s.sql, s.params);
        result.fetchAll();
        oursTotal = 0;
        for (int r = 0; r < result.fetchedCount(); ++r)
            oursTotal += result.value(r, QStringLiteral("cs")).toDouble();
    });
    const Stats::Statement grouped = Stats::groupedStatement(report, from, to);
    std::vector<QByteArray> values;
    const QByteArray sql = BenchPg::numbered(grouped.sql, grouped.params, &values);
    const double limit = bestOf(5, [&] {
        std::vector<std::vector<QByteArray>> got;
        BenchPg::readAll(db.raw(), sql, values, &got);
        limitTotal = 0;
        for (const auto &row : got)
            limitTotal += row.size() > 1 ? row[1].toDouble() : 0;
    });
    result.close();
    if (oursTotal != limitTotal)
        out() << "the two paths disagree: " << oursTotal << " / " << limitTotal << Qt::endl;
    out() << "stats repairs=" << repairs << " ours_ms=" << QString::number(ours, 'f', 1)
          << " limit_ms=" << QString::number(limit, 'f', 1)
          << " ratio=" << QString::number(limit > 0 ? ours / limit : 0, 'f', 2) << " engine=postgresql" << Qt::endl;
    return 0;
}

} // namespace

int benchStats(int repairs)
{
    if (!BenchPg::server().isEmpty())
        return benchStatsPg(repairs);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.db"));
    QString error;
    if (!DatabaseSetup::createDatabase(path, &error) || !addRepairs(path, repairs, &error)) {
        out() << "cannot prepare the database: " << error << Qt::endl;
        return 1;
    }
    TFrm_Data data;
    if (!data.connectTo(path, &error)) {
        out() << error << Qt::endl;
        return 1;
    }
    const Stats::Report &report = *Stats::reportByKey(QStringLiteral("gztj"));
    const QDate from(2025, 1, 1), to(2025, 12, 31);

    // Ours: a run fills its rows, the window reads them back.
    double oursTotal = 0, limitTotal = 0;
    {
        Stats::ReportRun run(data.ADOConnection1(), report);
        Dataset result;
        result.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
        const double ours = bestOf(5, [&] {
            if (!run.run(from, to, &error)) {
                out() << error << Qt::endl;
                return;
            }
            const Stats::Statement s = run.result({});
            result.close();
            result.clearParams();
            result.open(s.sql, s.params);
            result.fetchAll();
            oursTotal = 0;
            for (int r = 0; r < result.fetchedCount(); ++r)
                oursTotal += result.value(r, QStringLiteral("cs")).toDouble();
        });

        // The limit: the same grouped statement, stepped through the C API.
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        const Stats::Statement grouped = Stats::groupedStatement(report, from, to);
        const QByteArray sql = grouped.sql.toUtf8();
        const QByteArray dfrom = grouped.params.value(QStringLiteral("dfrom")).toString().toUtf8();
        const QByteArray dafter = grouped.params.value(QStringLiteral("dafter")).toString().toUtf8();
        const double limit = bestOf(5, [&] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr);
            sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dfrom"), dfrom.constData(), dfrom.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":dafter"), dafter.constData(), dafter.size(), SQLITE_STATIC);
            limitTotal = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                limitTotal += sqlite3_column_double(st, 1);
            sqlite3_finalize(st);
        });
        sqlite3_close(raw);
        result.close();

        if (oursTotal != limitTotal)
            out() << "the two paths disagree: " << oursTotal << " / " << limitTotal << Qt::endl;
        out() << "stats repairs=" << repairs << " ours_ms=" << QString::number(ours, 'f', 1)
              << " limit_ms=" << QString::number(limit, 'f', 1)
              << " ratio=" << QString::number(limit > 0 ? ours / limit : 0, 'f', 2) << Qt::endl;
    }
    return 0;
}
