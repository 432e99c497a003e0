#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

class QApplication;

// Start-up: one copy of the program at a time, the data module, the login,
// then the main window.
namespace EntrySequence {
QString lockFilePath();
// The lock "menjin", held until the process ends; nullptr when another copy
// holds it.
std::unique_ptr<QLockFile> acquireSingleInstance();
int run(QApplication &app);
} // namespace EntrySequence
