#include "core/db/DatabaseSetup.h"
#include "core/base/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

bool readScript(const QString &path, QByteArray *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取 %1").arg(path);
        return false;
    }
    *out = f.readAll();
    return true;
}

bool execScript(sqlite3 *db, const QByteArray &script, const QString &name, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(msg ? msg : "error"));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

} // namespace

namespace DatabaseSetup {

bool runScript(const QString &dbPath, const QString &scriptPath, QString *error)
{
    QByteArray script;
    if (!readScript(scriptPath, &script, error))
        return false;
    sqlite3 *db = nullptr;
    const bool opened = sqlite3_open(QFile::encodeName(dbPath).constData(), &db) == SQLITE_OK;
    const bool ok = opened && execScript(db, script, QFileInfo(scriptPath).fileName(), error);
    if (!opened)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

bool createDatabase(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("数据库文件已存在，不会覆盖: %1").arg(path);
        return false;
    }
    const QString scripts = databaseScriptsDir();
    QByteArray schema, seed;
    if (!readScript(scripts + QStringLiteral("/schema.sql"), &schema, error)
        || !readScript(scripts + QStringLiteral("/seed.sql"), &seed, error))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("无法建立文件夹: %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(temp).constData(), &db) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    ok = ok && execScript(db, "BEGIN", QString(), error)
         && execScript(db, schema, QStringLiteral("schema.sql"), error)
         && execScript(db, seed, QStringLiteral("seed.sql"), error)
         && execScript(db, "COMMIT", QString(), error);
    sqlite3_close(db);
    if (ok && !QFile::rename(temp, path)) {
        *error = QStringLiteral("无法写入 %1").arg(path);
        ok = false;
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace DatabaseSetup
