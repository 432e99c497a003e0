#pragma once
#include <QDateTime>
#include <QStringList>
#include <functional>

class TFrm_Data;

// Emptying parts of the business data. What can be emptied are the rows of
// Dict_ClearData: a label (Action) and the statements that clear it (SQL),
// separated by ';' when one label empties several tables.
namespace ClearData {

// The labels offered: rows whose F_Flag is set, in table order.
QStringList offeredActions(TFrm_Data *data, QString *error = nullptr);

// The statements of one SQL text: split at each ';' outside quoted text and
// quoted names, trimmed, empty ones left out.
QStringList splitStatements(const QString &sql);

// Asked when the database has no file to copy (a PostgreSQL address) before
// anything is cleared; clearing goes on only on true.
using ClearWithoutCopy = std::function<bool()>;

struct Result {
    bool ok = false;
    bool declined = false;  // clearing without a copy was declined; nothing ran
    QString backupFile;     // the copy made before clearing; empty when none was made
    QString error;
};
// For each label, in the order given, runs the statements of the first row
// whose Action equals it exactly (labels without a row are skipped), all in
// one transaction on the shared connection: every statement takes effect or
// none does. Before the first statement runs, an SQLite database is copied
// beside itself (DatabaseBackup::safetyCopy); when that copy fails nothing is
// cleared. A database without a file is cleared only when withoutCopy agrees.
Result run(TFrm_Data *data, const QStringList &actions, const ClearWithoutCopy &withoutCopy = {},
           const QDateTime &now = QDateTime::currentDateTime());

} // namespace ClearData
