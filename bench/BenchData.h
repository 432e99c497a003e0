#pragma once
#include <QString>

// Generated data for the benchmarks: realistic customers, written straight
// into a database file.
namespace BenchData {
bool addCustomers(const QString &dbPath, int rows, QString *error);
}
