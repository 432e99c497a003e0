#pragma once
#include <QString>
#include <QTextStream>
#include <functional>

// Generated data for the benchmarks: realistic customers, written straight
// into a database file.
namespace BenchData {
bool addCustomers(const QString &dbPath, int rows, QString *error);
}

// What every benchmark shares: its output, and the best of a few runs, so one
// disturbance does not decide the figure.
namespace BenchRun {
QTextStream &out();
double bestOf(int runs, const std::function<void()> &work);
}
