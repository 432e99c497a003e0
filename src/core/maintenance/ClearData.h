#pragma once
#include <QDateTime>
#include <QStringList>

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

struct Result {
    bool ok = false;
    QString backupFile;     // the copy made before clearing; empty when none was made
    QString error;
};
// For each label, in the order given, runs the statements of the first row
// whose Action equals it exactly (labels without a row are skipped), all in
// one transaction on the shared connection: every statement takes effect or
// none does. Before the first statement runs, the database is copied
// (DatabaseBackup::safetyCopyOf: a SQLite file beside itself, a server's
// database with pg_dump into the program's DataBase folder); when that copy
// fails nothing is cleared.
Result run(TFrm_Data *data, const QStringList &actions, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ClearData
