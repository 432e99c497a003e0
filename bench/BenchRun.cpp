/*
 * Holds helpers shared by the benchmarks: a stdout stream, best-of timing, peak memory and one
 * result line per benchmark. It also has a prepared file database, a read-only SQLite handle, and
 * two readers that sum a checksum over rows of the program's dataset or of a raw statement.
 */
#include "BenchRun.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/Dataset.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>
#include <sys/resource.h>

namespace BenchRun {

QTextStream &out()
{
    // All benchmark output goes through this one stream. Callers flush it with Qt::endl.
    static QTextStream s(stdout);
    return s;
}

double bestOf(int runs, const std::function<void()> &work)
{
    // With runs 0 the result stays at 1e300.
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        // Converting nanoseconds to milliseconds keeps fractions, so 1500000 ns gives 1.5.
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

QString peakMemory()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Dividing ru_maxrss by 1024 gives megabytes where it is reported in kilobytes, as on Linux.
    return QStringLiteral(" peak_mb=") + QString::number(u.ru_maxrss / 1024.0, 'f', 1);
}

void report(const char *name, const char *counted, int count, double ours, double limit, const QString &extra)
{
    out() << name << ' ' << counted << '=' << count << " ours_ms=" << QString::number(ours, 'f', 1)
          << " limit_ms=" << QString::number(limit, 'f', 1)
          << " ratio=" << QString::number(limit > 0 ? ours / limit : 0, 'f', 2) << extra << Qt::endl;
}

FileDatabase::FileDatabase(const std::function<bool(const QString &path, QString *error)> &fill)
    : path(dir.filePath(QStringLiteral("server.db")))
{
    QString error;
    if (!DatabaseSetup::createDatabase(path, &error) || !fill(path, &error)) {
        out() << "cannot prepare the database: " << error << Qt::endl;
        return;
    }
    // ok is assigned only here, after creation and fill succeeded.
    ok = data.connectTo(path, &error);
    if (!ok)
        out() << error << Qt::endl;
}

RawFile::RawFile(const QString &path)
{
    sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
}

RawFile::~RawFile()
{
    sqlite3_close(m_db);
}

qint64 readRows(Dataset *ds, int rows)
{
    qint64 sum = 0;
    // Stops after rows rows or the fetched count, whichever is smaller, and adds the character
    // length of each value's text.
    for (int r = 0; r < rows && r < ds->fetchedCount(); ++r)
        for (int c = 0; c < ds->fieldCount(); ++c)
            sum += ds->value(r, c).toString().size();
    return sum;
}

qint64 stepRows(sqlite3_stmt *st, int rows)
{
    qint64 sum = 0;
    // Stops after rows rows or at the end of results. It adds each value's byte count plus one for
    // every non-null text, the same measure as BenchPg::readAll.
    for (int r = 0; r < rows && sqlite3_step(st) == SQLITE_ROW; ++r)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    return sum;
}

} // namespace BenchRun
