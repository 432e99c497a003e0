#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ExeDir()
{
    QString dir = qEnvironmentVariable("AFTERSALES_HOME");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

QString defaultDatabasePath()
{
    return ExeDir() + QStringLiteral("DataBase/server.db");
}

QString databaseScriptsDir()
{
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/database"),
        ExeDir() + QStringLiteral("database"),
        QStringLiteral(AFTERSALES_SOURCE_DIR "/database"),
    };
    for (const QString &c : candidates)
        if (QFileInfo::exists(c + QStringLiteral("/schema.sql")))
            return c;
    return candidates.last();
}
