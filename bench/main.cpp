// aftersales-bench: measures the program's own code paths against the same
// work done directly through the libraries (the limit).
//
//   aftersales-bench dataset-open --rows N
//
// Each case prints, as its last line, "<case> rows=N ours_ms=A limit_ms=B ratio=A/B ..."
#include "BenchData.h"
#include "DatabaseSetup.h"
#include "U_Data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

void report(const char *name, int rows, double ours, double limit, const QString &extra = QString())
{
    out() << name << " rows=" << rows << " ours_ms=" << QString::number(ours, 'f', 1)
          << " limit_ms=" << QString::number(limit, 'f', 1)
          << " ratio=" << QString::number(limit > 0 ? ours / limit : 0, 'f', 2)
          << " peak_mb=" << QString::number(peakMb(), 'f', 1) << extra << Qt::endl;
}

// Best of a few runs, so one disturbance does not decide the figure.
double bestOf(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

int datasetOpen(int rows)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("server.db"));
    QString error;
    if (!DatabaseSetup::createDatabase(db, &error) || !BenchData::addCustomers(db, rows, &error)) {
        out() << "cannot prepare the database: " << error << Qt::endl;
        return 1;
    }
    const QString statement = QStringLiteral("Select  * from Custom order by custid  desc");
    TFrm_Data data;
    if (!data.connectTo(db, &error)) {
        out() << error << Qt::endl;
        return 1;
    }
    qint64 checksum = 0;
    const double ours = bestOf(5, [&] {
        data.OpenSql(data.Qry_Cust, statement);
        checksum += data.Qry_Cust->recordCount();
        for (int r = 0; r < 100 && r < data.Qry_Cust->fetchedCount(); ++r)
            for (int c = 0; c < data.Qry_Cust->fieldCount(); ++c)
                checksum += data.Qry_Cust->value(r, c).toString().size();
        data.Qry_Cust->close();
    });

    sqlite3 *raw = nullptr;
    sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = statement.toUtf8();
    // The same statements the dataset runs: the count leaves out the order.
    const QByteArray countSql = "SELECT COUNT(*) FROM (Select  * from Custom ) q";
    const double limit = bestOf(5, [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, countSql.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            checksum += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr);
        for (int r = 0; r < 100 && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                checksum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
    });
    sqlite3_close(raw);
    report("dataset-open", rows, ours, limit, checksum ? QString() : QStringLiteral(" (no rows)"));
    return 0;
}

int usage()
{
    out() << "usage: aftersales-bench CASE --rows N\n"
          << "cases: dataset-open" << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    int rows = 100000;
    const int at = args.indexOf(QStringLiteral("--rows"));
    if (at > 0 && at + 1 < args.size())
        rows = args[at + 1].toInt();
    const std::map<QString, std::function<int(int)>> cases = {
        {QStringLiteral("dataset-open"), datasetOpen},
    };
    const auto it = cases.find(args[1]);
    return it == cases.end() ? usage() : it->second(rows);
}
