#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TFrm_Data;

// Copies of the database, used by the backup dialog, the data
// initialisation and aftersales-cli. The functions taking a connection
// string (backupDatabase, safetyCopyOf, restore) work on either engine: a
// database on a PostgreSQL server is copied and restored by ServerBackup,
// a SQLite file as described here.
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

    // The database a connection string names, for the windows: "SQLite 文件
    // <path>" or "PostgreSQL 服务器 <host:port/db>".
    static QString describe(const QString &connectionString);
    // Whether the connection string is a PostgreSQL server's address; its
    // copies are dumps (ServerBackup), those of a file SQLite files.
    static bool onServer(const QString &connectionString);
    // The backup files of the database's engine: "*.db" or "*.dump".
    static QString filePattern(const QString &connectionString);
    // The day's backup of the database the connection string names (a file
    // or a server) in folder; returns the file written or an empty string.
    static QString backupDatabase(const QString &connectionString, const QString &folder, const QDate &date,
                                  QString *error = nullptr);
    // The day's backup of the database data is connected to, written to the
    // operations log.
    static QString backupDatabase(TFrm_Data *data, const QString &folder, const QDate &date, QString *error = nullptr);
    // The copy made before clearing data: beside a database file, or in the
    // program's DataBase folder for a server.
    static QString safetyCopyOf(const QString &connectionString, const QDateTime &when, QString *error = nullptr);

    // Whether file is a database of this system (see DatabaseFile::inspect)
    // that passes SQLite's quick check. The file is opened read-only.
    static bool isSystemDatabase(const QString &file, QString *error = nullptr);

    enum class Outcome {
        Refused,      // the file was not taken; connection and database untouched
        Failed,       // the restored data could not be written (another copy held
                      // the database longer than the busy timeout, or a write
                      // failed); the database is unchanged and the connection
                      // was closed and opened again
        NotReopened,  // the database holds the restored data, but the connection
                      // could not be opened on it and stays closed
        Restored,     // the database holds the restored data and the connection is open
    };
    // Restores the database the data module is connected to from the copy
    // source. On a PostgreSQL server source is a dump, read back in one
    // transaction by ServerBackup::restoreInto after the same steps around
    // it (beforeReplace, connection closed and opened again).
    // On SQLite: checks source, runs beforeReplace (the GUI closes its data
    // windows there), closes the connection (closing every shared dataset),
    // writes the pages of source into the database file in use through
    // SQLite's backup API, in one write transaction under the database's own
    // locks, and opens the connection again with the same connection string.
    // Other connections to the database, in this or another process, see the
    // restored data; the file keeps its permissions and owner.
    static Outcome restore(TFrm_Data *data, const QString &source, QString *error = nullptr,
                           const std::function<void()> &beforeReplace = {});

private:
    static Outcome restoreServer(TFrm_Data *data, const QString &source, QString *error,
                                 const std::function<void()> &beforeReplace);
};
