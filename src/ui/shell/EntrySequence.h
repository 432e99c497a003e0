#pragma once

class QApplication;
class QString;

// Start-up: one copy of the program at a time, the data module, the login,
// then the main window.
namespace EntrySequence {
// Asked when the database cannot be opened: use the one beside the program
// next time?
bool askUseLocalDatabase();
// Asked on a first start, when the default database is missing: create it
// at path? Creates it and says whether it did (a failure is shown).
bool createMissingDatabase(const QString &path);
// Asked when the server wants a password the connection address and the
// password file do not give: the password, or empty to give up.
QString askServerPassword(const QString &address);
int run(QApplication &app);
} // namespace EntrySequence
