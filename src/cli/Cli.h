#pragma once
#include <QStringList>
#include <QTextStream>

// aftersales-cli: the program's own operations for scripts and scheduled
// jobs. Every command works on the database the program would open, or on
// --db PATH.
namespace Cli {
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
}
