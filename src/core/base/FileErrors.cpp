#include "core/base/FileErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace FileErrors {

namespace {
// Below this much free space a failed write is taken for a full disk: file
// systems keep some blocks back, and a write fails before the last byte.
constexpr qint64 kNearlyFull = 256 * 1024;
} // namespace

bool diskFull(const QString &path)
{
    QFileInfo info(path);
    // The nearest folder that exists holds the file to be.
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    while (!folder.isEmpty() && !QFileInfo(folder).exists()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0
           && storage.bytesAvailable() < kNearlyFull;
}

QString diskFullMessage(const QString &path)
{
    return QStringLiteral("磁盘已满，无法写入文件 %1").arg(QDir::toNativeSeparators(path));
}

QString orDiskFull(const QString &path, const QString &message)
{
    return diskFull(path) ? diskFullMessage(path) : message;
}

} // namespace FileErrors
