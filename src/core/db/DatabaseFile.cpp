#include "core/db/DatabaseFile.h"
#include "core/base/AppPaths.h"
#include "core/db/SqlDialect.h"


#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QSqlQuery>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace DatabaseFile {

namespace {

// The byte of the shared-memory file on which every connection to a WAL
// database holds a read lock while it is open (SQLite's "DMS" slot).
constexpr off_t kShmOpenLockByte = 128;

int pragmaInt(sqlite3 *db, const char *sql, bool *ok)
{
    sqlite3_stmt *stmt = nullptr;
    int value = 0;
    *ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (*ok) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        else
            *ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return value;
}

bool tableNames(sqlite3 *db, QSet<QString> *names)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select lower(name) from sqlite_master where type = 'table'", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names->insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The plain indexes schema.sql makes, each as "CREATE INDEX IF NOT EXISTS":
// a database made by an earlier version gets the ones added since, which
// keep its lists and searches fast.
QStringList schemaIndexes()
{
    QFile file(databaseScriptsDir() + QStringLiteral("/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression index(QStringLiteral("^CREATE\\s+INDEX\\s+(\\w+\\s+ON\\s.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QStringList statements;
    for (const QString &statement : SqlDialect::scriptStatements(QString::fromUtf8(file.readAll())))
        if (const auto m = index.match(statement); m.hasMatch())
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + m.captured(1);
    return statements;
}
} // namespace

const QStringList &requiredTables()
{
    static const QStringList tables = {
        QStringLiteral("Custom"),       QStringLiteral("Contact"),     QStringLiteral("T_Schedule"),
        QStringLiteral("T_Bill"),       QStringLiteral("T_Goods"),     QStringLiteral("T_SALE"),
        QStringLiteral("T_SALEDetail"), QStringLiteral("T_FieldShow"), QStringLiteral("T_SoftInfo"),
        QStringLiteral("Info"),         QStringLiteral("admin"),       QStringLiteral("T_Part"),
        QStringLiteral("T_UserAuthority"),
    };
    return tables;
}

const QList<UniqueNumber> &uniqueNumbers()
{
    static const QList<UniqueNumber> list = {
        {"UX_Custom_CustCode", "Custom", "CustCode"},
        {"UX_Schedule_danhao", "T_Schedule", "danhao"},
    };
    return list;
}

Inspection inspect(const QString &path)
{
    Inspection result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.reason = QStringLiteral("数据库文件不存在: %1").arg(path);
        return result;
    }
    if (info.size() == 0) {
        result.reason = QStringLiteral("%1 是空文件，不是本系统的数据库").arg(path);
        return result;
    }
    result.writable = info.isWritable();

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto close = qScopeGuard([&] { sqlite3_close(db); });
    if (rc != SQLITE_OK) {
        result.reason = QStringLiteral("%1 无法打开: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        return result;
    }
    sqlite3_busy_timeout(db, 5000);
    bool ok = false;
    result.applicationId = pragmaInt(db, "PRAGMA application_id", &ok);
    QSet<QString> names;
    if (!ok || !tableNames(db, &names)) {
        const int code = sqlite3_errcode(db);
        result.busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        result.reason = result.busy
                ? QStringLiteral("%1 正被其他程序锁定（%2）").arg(path, QString::fromUtf8(sqlite3_errmsg(db)))
                : QStringLiteral("%1 不是数据库文件（%2）").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        return result;
    }
    result.schemaVersion = pragmaInt(db, "PRAGMA user_version", &ok);
    result.marked = result.applicationId == kApplicationId;
    if (result.applicationId != 0 && !result.marked) {
        result.reason = QStringLiteral("%1 是其他程序的数据库（application_id %2），不是本系统的数据库")
                                .arg(path)
                                .arg(result.applicationId);
        return result;
    }
    QStringList missing;
    for (const QString &t : requiredTables())
        if (!names.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        result.reason = QStringLiteral("%1 不是本系统的数据库，缺少数据表: %2").arg(path, missing.join(QStringLiteral(", ")));
        return result;
    }
    result.ours = true;
    return result;
}

void upgrade(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    const bool sqlite = !db.driverName().contains(QLatin1String("PSQL"));
    if (sqlite && q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toInt() == 0) {
        q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    }
    for (const UniqueNumber &u : uniqueNumbers())
        q.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %3 <> ''")
                       .arg(QLatin1String(u.index), QLatin1String(u.table), QLatin1String(u.column)));
    // An index on a column an older table lacks is left out.
    for (const QString &index : schemaIndexes())
        q.exec(index);
}

InUse openElsewhere(const QString &path)
{
    // Bytes 18 and 19 of the header are 2 in WAL mode.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return InUse::Unknown;
    const QByteArray header = file.read(20);
    file.close();
    if (header.size() < 20 || header.at(18) != 2)
        return InUse::Unknown;
    const QByteArray shm = QFile::encodeName(path + QStringLiteral("-shm"));
    const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return InUse::No;   // no connection without its shared-memory file
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShmOpenLockByte;
    lock.l_len = 1;
    const bool known = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    if (!known)
        return InUse::Unknown;
    return lock.l_type == F_UNLCK ? InUse::No : InUse::Yes;
}

} // namespace DatabaseFile
