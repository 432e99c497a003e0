#include "core/maintenance/DatabaseBackup.h"
#include "core/db/U_Data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

#include <filesystem>
#include <sqlite3.h>
#include <system_error>

// The Qt SQLite driver uses the same shared libsqlite3 as this file, so the
// connections opened here and the program's own connection share SQLite's
// file locks within the process.

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// One sqlite3 connection, closed when it goes out of scope.
class Connection
{
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool open(const QString &path, int flags, QString *error)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            close();
            return fail(error, path + QStringLiteral(": ") + text);
        }
        sqlite3_busy_timeout(m_db, 5000);
        return true;
    }
    // Closes the file; false while statements are still open on it.
    bool close()
    {
        if (!m_db)
            return true;
        if (sqlite3_close(m_db) != SQLITE_OK)
            return false;
        m_db = nullptr;
        return true;
    }
    sqlite3 *handle() const { return m_db; }
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

    // Runs sql and returns the first column of every row.
    bool column(const char *sql, QStringList *values, QString *error) const
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return fail(error, lastError());
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            *values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE || fail(error, lastError());
    }

private:
    sqlite3 *m_db = nullptr;
};

// A file that is removed, with its journal, unless it was kept.
struct StagedFile {
    QString path;
    bool keep = false;
    ~StagedFile()
    {
        if (!keep && !path.isEmpty()) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
    }
};

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

void removeCompanions(const QString &databaseFile)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(databaseFile + QLatin1String(suffix));
}

// Moves staged over destination in one step (an existing destination stays
// whole until then) and removes journal files left from the old file, which
// would otherwise be applied to the new one.
bool replaceWith(const QString &staged, const QString &destination, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(staged), fsPath(destination), ec);
    if (ec)
        return fail(error, destination + QStringLiteral(": ") + QString::fromStdString(ec.message()));
    removeCompanions(destination);
    return true;
}

// Copies the database file source into a new file in folder, checks the copy
// and returns its name in staged. The copy is a single file in rollback
// journal mode, whatever mode the source uses.
bool copyToStaging(const QString &source, bool sourceReadOnly, const QString &folder, StagedFile &staged,
                   QString *error)
{
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("数据库文件不存在: ") + source);
    if (!QDir(folder).exists())
        return fail(error, QStringLiteral("文件夹不存在: ") + folder);

    Connection from;
    if (!from.open(source, sourceReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, error))
        return false;

    {
        QTemporaryFile name(QDir(folder).filePath(QStringLiteral(".server_copy_XXXXXX.part")));
        name.setAutoRemove(false);
        if (!name.open())
            return fail(error, folder + QStringLiteral(": ") + name.errorString());
        staged.path = name.fileName();
    }

    Connection to;
    if (!to.open(staged.path, SQLITE_OPEN_READWRITE, error))
        return false;

    sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
    if (!backup)
        return fail(error, to.lastError());
    // All pages in one step: the copy is read inside one read transaction of
    // the source, so it is one consistent state of it. In WAL mode writers go
    // on meanwhile; a source locked by a writer in rollback mode is retried.
    int rc;
    int waitedMs = 0;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (waitedMs >= 30000)
            break;
        QThread::msleep(50);
        waitedMs += 50;
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return fail(error, source + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));

    QStringList mode, check;
    if (!to.column("PRAGMA journal_mode=DELETE", &mode, error) || !to.column("PRAGMA quick_check", &check, error))
        return false;
    if (check != QStringList{QStringLiteral("ok")})
        return fail(error, QStringLiteral("副本检查失败: ") + check.join(u'\n'));
    if (!to.close())
        return fail(error, staged.path + QStringLiteral(": 无法关闭"));
    return true;
}

} // namespace

QString DatabaseBackup::backupFileName(const QDate &date)
{
    return QStringLiteral("server_bak") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".db");
}

QString DatabaseBackup::safetyFileName(const QDateTime &when)
{
    return QStringLiteral("server_before_clear_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"))
           + QStringLiteral(".db");
}

const QStringList &DatabaseBackup::requiredTables()
{
    static const QStringList tables = {
        QStringLiteral("Custom"),      QStringLiteral("Contact"),      QStringLiteral("T_Schedule"),
        QStringLiteral("T_Bill"),      QStringLiteral("T_Goods"),      QStringLiteral("T_SALE"),
        QStringLiteral("T_SALEDetail"), QStringLiteral("T_FieldShow"), QStringLiteral("T_SoftInfo"),
        QStringLiteral("Info"),        QStringLiteral("admin"),        QStringLiteral("T_Part"),
        QStringLiteral("T_UserAuthority"),
    };
    return tables;
}

bool DatabaseBackup::copyDatabase(const QString &source, const QString &destination, QString *error)
{
    const QFileInfo dest(destination);
    if (dest.absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return fail(error, QStringLiteral("不能把数据库复制到它自己: ") + destination);
    StagedFile staged;
    if (!copyToStaging(source, false, dest.absolutePath(), staged, error))
        return false;
    if (!replaceWith(staged.path, dest.absoluteFilePath(), error))
        return false;
    staged.keep = true;
    return true;
}

QString DatabaseBackup::backupToFolder(const QString &source, const QString &folder, const QDate &date,
                                       QString *error)
{
    const QString destination = QDir(folder).absoluteFilePath(backupFileName(date));
    return copyDatabase(source, destination, error) ? destination : QString();
}

QString DatabaseBackup::safetyCopy(const QString &source, const QDateTime &when, QString *error)
{
    const QString destination = QFileInfo(source).absoluteDir().absoluteFilePath(safetyFileName(when));
    return copyDatabase(source, destination, error) ? destination : QString();
}

bool DatabaseBackup::isSystemDatabase(const QString &file, QString *error)
{
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("文件不存在: ") + file);
    Connection db;
    if (!db.open(file, SQLITE_OPEN_READONLY, error))
        return false;
    QStringList names;
    // Reading the schema tells whether the file is a database at all.
    if (!db.column("select lower(name) from sqlite_master where type = 'table'", &names, error))
        return false;
    const QSet<QString> present(names.cbegin(), names.cend());
    QStringList missing;
    for (const QString &t : requiredTables())
        if (!present.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty())
        return fail(error, QStringLiteral("不是本系统的数据库，缺少数据表: ") + missing.join(QStringLiteral(", ")));
    return true;
}

DatabaseBackup::Outcome DatabaseBackup::restore(TFrm_Data *data, const QString &source, QString *error,
                                                const std::function<void()> &beforeReplace)
{
    const QString database = data->databaseFile();
    if (database.isEmpty()) {
        fail(error, QStringLiteral("只有 SQLite 数据库文件可以恢复"));
        return Outcome::Refused;
    }
    if (!isSystemDatabase(source, error))
        return Outcome::Refused;
    StagedFile staged;
    if (!copyToStaging(source, true, QFileInfo(database).absolutePath(), staged, error))
        return Outcome::Refused;
    if (beforeReplace)
        beforeReplace();

    // Everything committed goes into the database file itself, so nothing of
    // the old database is left only in its -wal file.
    const QString connection = data->connectionString();
    QSqlQuery(data->ADOConnection1()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    data->disconnectDatabase();

    QString replaceError;
    const bool replaced = replaceWith(staged.path, database, &replaceError);
    staged.keep = replaced;
    QString connectError;
    const bool connected = data->connectTo(connection, &connectError);
    if (!replaced) {
        fail(error, replaceError);
        return Outcome::Failed;
    }
    if (!connected) {
        fail(error, QStringLiteral("恢复后无法打开数据库: ") + connectError);
        return Outcome::NotReopened;
    }
    return Outcome::Restored;
}
