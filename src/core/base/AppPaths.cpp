#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

// An installed copy has its schema, seed and help in ../share/aftersales
// beside its bin folder.
QString sharedFilesDir()
{
    return QDir::cleanPath(programDir() + QStringLiteral("/../share/aftersales"));
}

bool isInstalled()
{
    return QFileInfo::exists(sharedFilesDir() + QStringLiteral("/database/schema.sql"));
}

// A build or a portable copy keeps its files beside the executable; an
// installed copy never does, not even when run by an administrator.
bool keepsFilesBesideProgram()
{
    return !isInstalled() && QFileInfo(programDir()).isWritable();
}

QString withSlash(const QString &dir)
{
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

} // namespace

QString userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ExeDir()
{
    const QString home = qEnvironmentVariable("AFTERSALES_HOME");
    if (!home.isEmpty())
        return withSlash(home);
    if (keepsFilesBesideProgram())
        return withSlash(programDir());
    const QString data = userDataDir();
    QDir().mkpath(data);
    return withSlash(data);
}

QString defaultDatabasePath()
{
    return ExeDir() + QStringLiteral("DataBase/server.db");
}

QString databaseScriptsDir()
{
    const QStringList candidates = {
        programDir() + QStringLiteral("/database"),
        ExeDir() + QStringLiteral("database"),
        sharedFilesDir() + QStringLiteral("/database"),
        QStringLiteral(AFTERSALES_SOURCE_DIR "/database"),
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/schema.sql")))
            return c;
    return candidates.last();
}

QString helpPagePath(const QString &page)
{
    const QString beside = ExeDir() + QStringLiteral("docs/help/") + page;
    if (QFileInfo::exists(beside))
        return beside;
    const QString shared = sharedFilesDir() + QStringLiteral("/docs/help/") + page;
    return QFileInfo::exists(shared) ? shared : beside;
}
