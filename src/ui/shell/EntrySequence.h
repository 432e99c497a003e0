#pragma once

class QApplication;

// Start-up: one copy of the program at a time, the data module, the login,
// then the main window.
namespace EntrySequence {
// Asked when the database cannot be opened: use the one beside the program
// next time?
bool askUseLocalDatabase();
int run(QApplication &app);
} // namespace EntrySequence
