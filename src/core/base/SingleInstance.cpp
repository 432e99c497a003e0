/*
 * Takes the one-copy lock file in the temporary folder at once or not at all; a held lock never
 * turns stale by its age.
 */
#include "core/base/SingleInstance.h"

#include <QDir>

namespace SingleInstance {

QString lockFilePath()
{
    return QDir::temp().filePath(QStringLiteral("menjin"));
}

std::unique_ptr<QLockFile> acquire()
{
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace SingleInstance
