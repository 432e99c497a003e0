#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One copy of the program on this machine at a time: the lock "menjin" in
// the temporary folder. The command-line tool's restore takes it too, so it
// never replaces the data under a running program.
namespace SingleInstance {
QString lockFilePath();
// The lock, held until the returned object goes; nullptr when another copy
// holds it.
std::unique_ptr<QLockFile> acquire();
} // namespace SingleInstance
