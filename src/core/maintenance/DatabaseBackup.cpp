#include "core/maintenance/DatabaseBackup.h"
#include "core/db/AuditLog.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"
#include "core/base/FileErrors.h"
#include "core/base/WorkFile.h"
#include "core/db/DatabaseFile.h"
#include "core/db/PostgresAddress.h"
#include "core/maintenance/ServerBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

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

const QString kStagePrefix = QStringLiteral(".server_copy_");
const QString kStageSuffix = QStringLiteral(".part");
const QStringList kStageCompanions = {QStringLiteral("-journal")};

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
bool copyToStaging(const QString &source, bool sourceReadOnly, const QString &target, WorkFile &staged,
                   QString *error)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("数据库文件不存在: ") + source);
    if (!QDir(folder).exists())
        return fail(error, QStringLiteral("文件夹不存在: ") + folder);

    Connection from;
    if (!from.open(source, sourceReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, error))
        return false;

    // A copy of an earlier run that was interrupted goes first.
    WorkFile::removeStale(folder, kStagePrefix, kStageSuffix, kStageCompanions);
    if (!staged.create(folder, kStagePrefix, kStageSuffix, kStageCompanions, error))
        return false;

    Connection to;
    if (!to.open(staged.path(), SQLITE_OPEN_READWRITE, error))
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
    if (rc == SQLITE_FULL)
        return fail(error, FileErrors::diskFullMessage(target));
    if (rc != SQLITE_DONE)
        return fail(error, source + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc)));

    QStringList mode, check;
    if (!to.column("PRAGMA journal_mode=DELETE", &mode, error) || !to.column("PRAGMA quick_check", &check, error))
        return false;
    if (check != QStringList{QStringLiteral("ok")})
        return fail(error, QStringLiteral("副本检查失败: ") + check.join(u'\n'));
    if (!to.close())
        return fail(error, staged.path() + QStringLiteral(": 无法关闭"));
    return true;
}

// The connection opened again after a restore, whether it went through or
// not, and what the clerk is told.
// What the log holds since the copy was made (by its file's time), read
// before the restore replaces the log with the copy's.
struct CarriedLog {
    QList<QVariantList> rows;
    QString source;
};

CarriedLog carriedLog(TFrm_Data *data, const QString &source)
{
    return {AuditLog::rowsSince(data->ADOConnection1(), QFileInfo(source).lastModified()), source};
}

// The restored database gets the log lines written after its copy was
// made, and the restore's own line, in one transaction.
void logRestore(TFrm_Data *data, const CarriedLog &carried)
{
    const QSqlDatabase db = data->ADOConnection1();
    Transaction unit(db);
    QString why;
    if (unit.isActive() && AuditLog::append(db, carried.rows, &why)
        && AuditLog::write(db, {AuditLog::Restore, {}, {}, QFileInfo(carried.source).fileName(), {}}, &why))
        unit.commit();
    else
        qWarning("DatabaseBackup: the restore is not in the operations log: %s", qPrintable(why));
}

DatabaseBackup::Outcome reopenAfterRestore(TFrm_Data *data, const QString &connection, bool restored,
                                           const QString &restoreError, QString *error, const CarriedLog &carried)
{
    QString connectError;
    const bool connected = data->connectTo(connection, &connectError);
    if (!restored) {
        fail(error, restoreError);
        return DatabaseBackup::Outcome::Failed;
    }
    if (!connected) {
        fail(error, QStringLiteral("恢复后无法打开数据库: ") + connectError);
        return DatabaseBackup::Outcome::NotReopened;
    }
    logRestore(data, carried);
    return DatabaseBackup::Outcome::Restored;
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
    return DatabaseFile::requiredTables();
}

bool DatabaseBackup::copyDatabase(const QString &source, const QString &destination, QString *error)
{
    const QFileInfo dest(destination);
    if (dest.absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return fail(error, QStringLiteral("不能把数据库复制到它自己: ") + destination);
    WorkFile staged;
    if (!copyToStaging(source, false, dest.absoluteFilePath(), staged, error))
        return false;
    if (!replaceWith(staged.path(), dest.absoluteFilePath(), error))
        return false;
    staged.keep();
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

bool DatabaseBackup::onServer(const QString &connectionString)
{
    return PostgresAddress::isAddress(connectionString);
}

QString DatabaseBackup::describe(const QString &connectionString)
{
    if (!onServer(connectionString))
        return QStringLiteral("SQLite 文件 ") + QDir::toNativeSeparators(connectionString);
    const QUrl url(connectionString.trimmed());
    QString server = url.host();
    if (url.port() > 0)
        server += u':' + QString::number(url.port());
    return QStringLiteral("PostgreSQL 服务器 %1/%2").arg(server, PostgresAddress::databaseName(connectionString));
}

QString DatabaseBackup::filePattern(const QString &connectionString)
{
    return onServer(connectionString) ? u'*' + ServerBackup::extension() : QStringLiteral("*.db");
}

QString DatabaseBackup::backupDatabase(const QString &connectionString, const QString &folder, const QDate &date,
                                       QString *error)
{
    if (onServer(connectionString))
        return ServerBackup::backupToFolder(connectionString, folder, date, error);
    if (connectionString.isEmpty()) {
        fail(error, QStringLiteral("没有打开的数据库"));
        return {};
    }
    return backupToFolder(connectionString, folder, date, error);
}

QString DatabaseBackup::backupDatabase(TFrm_Data *data, const QString &folder, const QDate &date, QString *error)
{
    const QString written = backupDatabase(data->connectionString(), folder, date, error);
    if (!written.isEmpty())
        AuditLog::write(data->ADOConnection1(), {AuditLog::Backup, {}, {}, QDir::toNativeSeparators(written), {}});
    return written;
}

QString DatabaseBackup::safetyCopyOf(const QString &connectionString, const QDateTime &when, QString *error)
{
    if (onServer(connectionString))
        return ServerBackup::safetyCopy(connectionString, when, error);
    if (connectionString.isEmpty()) {
        fail(error, QStringLiteral("没有打开的数据库"));
        return {};
    }
    return safetyCopy(connectionString, when, error);
}

bool DatabaseBackup::isSystemDatabase(const QString &file, QString *error)
{
    const DatabaseFile::Inspection inspection = DatabaseFile::inspect(file);
    if (!inspection.ours)
        return fail(error, inspection.reason);
    // A damaged copy is not restored.
    Connection db;
    QStringList check;
    if (!db.open(file, SQLITE_OPEN_READONLY, error) || !db.column("PRAGMA quick_check", &check, error))
        return false;
    if (check != QStringList{QStringLiteral("ok")})
        return fail(error, QStringLiteral("数据库文件损坏: ") + check.join(QStringLiteral("; ")));
    return true;
}

DatabaseBackup::Outcome DatabaseBackup::restoreServer(TFrm_Data *data, const QString &source, QString *error,
                                                      const std::function<void()> &beforeReplace)
{
    if (!source.endsWith(ServerBackup::extension(), Qt::CaseInsensitive)) {
        fail(error, QStringLiteral("当前数据库在 PostgreSQL 服务器上，只能用 %1 备份文件恢复"
                                   "（SQLite 数据库文件请用 aftersales-cli migrate 迁移）")
                        .arg(ServerBackup::extension()));
        return Outcome::Refused;
    }
    if (!ServerBackup::isSystemDump(source, error))
        return Outcome::Refused;
    if (beforeReplace)
        beforeReplace();
    // The program's own connection is closed meanwhile, so none of its
    // datasets holds rows of the tables being replaced; other workstations
    // may stay connected.
    const QString connection = data->connectionString();
    const CarriedLog carried = carriedLog(data, source);
    data->disconnectDatabase();
    QString restoreError;
    const bool restored = ServerBackup::restoreInto(connection, source, &restoreError);
    return reopenAfterRestore(data, connection, restored, restoreError, error, carried);
}

DatabaseBackup::Outcome DatabaseBackup::restore(TFrm_Data *data, const QString &source, QString *error,
                                                const std::function<void()> &beforeReplace)
{
    if (onServer(data->connectionString()))
        return restoreServer(data, source, error, beforeReplace);
    const QString database = data->databaseFile();
    if (database.isEmpty()) {
        fail(error, QStringLiteral("没有打开的数据库"));
        return Outcome::Refused;
    }
    if (source.endsWith(ServerBackup::extension(), Qt::CaseInsensitive)) {
        fail(error, QStringLiteral("这是 PostgreSQL 服务器的备份，不能恢复到 SQLite 数据库文件"));
        return Outcome::Refused;
    }
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(database).absoluteFilePath()) {
        fail(error, QStringLiteral("不能用正在使用的数据库恢复它自己"));
        return Outcome::Refused;
    }
    if (!isSystemDatabase(source, error))
        return Outcome::Refused;
    Connection from;
    if (!from.open(source, SQLITE_OPEN_READONLY, error))
        return Outcome::Refused;
    if (beforeReplace)
        beforeReplace();

    // The restored pages are written into the database in use, under its own
    // locks, as one write transaction: every connection to it (other copies
    // of the program included) sees the restored data from the next read on,
    // and none goes on writing into a file that is no longer the database.
    // The file itself stays, with its permissions and owner.
    const QString connection = data->connectionString();
    const CarriedLog carried = carriedLog(data, source);
    data->disconnectDatabase();
    QString restoreError;
    bool restored = false;
    {
        Connection to;
        if (to.open(database, SQLITE_OPEN_READWRITE, &restoreError)) {
            sqlite3_backup *backup = sqlite3_backup_init(to.handle(), "main", from.handle(), "main");
            if (!backup) {
                restoreError = to.lastError();
            } else {
                // Another copy in the middle of a write is waited for, up to
                // the busy timeout; then the database stays as it was.
                QElapsedTimer waited;
                waited.start();
                int rc;
                while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    if (waited.elapsed() >= TFrm_Data::kBusyTimeoutMs)
                        break;
                    QThread::msleep(50);
                }
                sqlite3_backup_finish(backup);
                restored = rc == SQLITE_DONE;
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    restoreError = QStringLiteral("数据库正被其他程序写入，等待 %1 秒后仍无法恢复")
                                           .arg(TFrm_Data::kBusyTimeoutMs / 1000);
                else if (rc == SQLITE_FULL)
                    restoreError = FileErrors::diskFullMessage(database);
                else if (!restored)
                    restoreError = database + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errstr(rc));
            }
        }
    }
    return reopenAfterRestore(data, connection, restored, restoreError, error, carried);
}
