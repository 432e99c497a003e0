#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TFrm_Data;

// Copies of the SQLite database file, used by the backup dialog, the data
// initialisation and aftersales-cli.
//
// A copy is taken with SQLite's online backup API, so it is consistent while
// the program (or another workstation) has the database open and is writing
// to it: it holds exactly the transactions committed when the copy started.
// Every copy is written to a temporary file in the destination folder and
// renamed over the destination only once it is complete and checked, so an
// earlier file of the same name survives a failed copy.
class DatabaseBackup
{
public:
    // "server_bak" + date as yyyy-MM-dd + ".db": one backup per day and folder.
    static QString backupFileName(const QDate &date);
    // "server_before_clear_yyyyMMdd_HHmmss.db": the copy made before the
    // business data is cleared; such names sort by time.
    static QString safetyFileName(const QDateTime &when);
    // The tables every database of this system has; a file without them is
    // not restored.
    static const QStringList &requiredTables();

    // Copies the database file source to destination (replacing it).
    static bool copyDatabase(const QString &source, const QString &destination, QString *error = nullptr);
    // The day's backup of source in folder; returns the file written, or an
    // empty string on failure.
    static QString backupToFolder(const QString &source, const QString &folder, const QDate &date,
                                  QString *error = nullptr);
    // A copy of source beside it, named by safetyFileName.
    static QString safetyCopy(const QString &source, const QDateTime &when, QString *error = nullptr);

    // Whether file opens as an SQLite database that has requiredTables().
    // The file is opened read-only.
    static bool isSystemDatabase(const QString &file, QString *error = nullptr);

    enum class Outcome {
        Refused,      // the file was not taken; connection and database untouched
        Failed,       // the copy could not be put in place; the database is unchanged
                      // and the connection was closed and opened again
        NotReopened,  // the database is the restored copy, but the connection
                      // could not be opened on it and stays closed
        Restored,     // the database is the restored copy and the connection is open on it
    };
    // Replaces the SQLite database the data module is connected to with a copy
    // of source: checks source, copies it to a temporary file beside the
    // database, then closes the connection (closing every shared dataset),
    // moves the copy over the database file, removes its stale -wal and -shm
    // files and opens the connection again with the same connection string.
    // beforeReplace runs after the copy is ready and before the connection
    // closes (the GUI closes its data windows there).
    static Outcome restore(TFrm_Data *data, const QString &source, QString *error = nullptr,
                           const std::function<void()> &beforeReplace = {});
};
