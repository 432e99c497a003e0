#pragma once
#include <QString>

// The message for a file that could not be written. A write refused for
// want of space says that the disk is full and names the file; the system's
// own text ("Unknown error" for a short write) would not.
namespace FileErrors {

// Whether the disk that holds path (a file or a folder) has no room left.
bool diskFull(const QString &path);

// "磁盘已满，无法写入文件 <path>".
QString diskFullMessage(const QString &path);
// diskFullMessage(path) when the disk holding path is full, else message.
QString orDiskFull(const QString &path, const QString &message);

} // namespace FileErrors
