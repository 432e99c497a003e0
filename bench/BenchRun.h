#pragma once
#include "core/db/U_Data.h"

#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

class Dataset;
struct sqlite3;
struct sqlite3_stmt;

// What every benchmark shares: its output, the best of a few runs (so one
// disturbance does not decide the figure), a database file of its own and
// the report line.
namespace BenchRun {

QTextStream &out();
double bestOf(int runs, const std::function<void()> &work);

// " peak_mb=N": the most memory the process has held so far.
QString peakMemory();
// A case's last line: "<name> <counted>=N ours_ms=A limit_ms=B ratio=A/B"
// and then extra.
void report(const char *name, const char *counted, int count, double ours, double limit, const QString &extra = QString());

// A database file made for one run from the shipped schema, filled by fill
// and the data module connected to it; when any of that fails, ok is false
// and the reason has been printed.
class FileDatabase
{
public:
    explicit FileDatabase(const std::function<bool(const QString &path, QString *error)> &fill);
    QTemporaryDir dir;
    QString path;
    TFrm_Data data;
    bool ok = false;
};

// The same file opened read-only through SQLite's C API alone, for a limit.
class RawFile
{
public:
    explicit RawFile(const QString &path);
    ~RawFile();
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// The text sizes of every field of a dataset's first rows, as a window shows
// them (a checksum, so the reads are not left out).
qint64 readRows(Dataset *ds, int rows);
// The same for the first rows of a prepared statement stepped through
// SQLite: each value's byte length, plus one for each value read as text.
qint64 stepRows(sqlite3_stmt *st, int rows);

} // namespace BenchRun
