#pragma once
#include <QString>
#include <QTextStream>
#include <functional>

namespace BenchPg {
class Database;
}

// Generated data for the benchmarks: realistic customers, written straight
// into a database file, or copied into a server database; the same rows on
// both.
namespace BenchData {
bool addCustomers(const QString &dbPath, int rows, QString *error);
bool addCustomers(BenchPg::Database &db, int rows, QString *error);
}

// What every benchmark shares: its output, and the best of a few runs, so one
// disturbance does not decide the figure.
namespace BenchRun {
QTextStream &out();
double bestOf(int runs, const std::function<void()> &work);
}
