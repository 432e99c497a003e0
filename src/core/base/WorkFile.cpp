/*
 * Creates work files under unique names and holds each one under a BSD flock on its own descriptor
 * for the life of the object. It also clears leftover files, which are the ones whose lock anyone
 * can take. The destructor removes the file and its companions unless keep was called, then closes
 * the descriptor.
 */
#include "core/base/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int kRandomLength = 6;

QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return s;
}

void removeWith(const QString &path, const QStringList &companions)
{
    QFile::remove(path);
    for (const QString &c : companions)
        QFile::remove(path + c);
}

} // namespace

WorkFile::~WorkFile()
{
    // The files are removed before the descriptor closes, so they are never present and unlocked
    // at the same time.
    if (!m_keep && !m_path.isEmpty())
        removeWith(m_path, m_companions);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool WorkFile::create(const QString &folder, const QString &prefix, const QString &suffix,
                      const QStringList &companions, QString *error)
{
    m_companions = companions;
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = dir.absoluteFilePath(prefix + randomPart() + suffix);
        // A BSD lock belongs to this descriptor alone: SQLite's own locks on
        // the same file, and their release, leave it alone.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // Only a name that is already taken leads to a retry with new random characters, up to
            // 100 times; any other open failure ends the call at once.
            if (errno == EEXIST)
                continue;
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        m_path = path;
        m_lock = fd;
        return true;
    }
    if (error)
        *error = QStringLiteral("%1: 无法建立临时文件").arg(QDir::toNativeSeparators(folder));
    return false;
}

int WorkFile::removeStale(const QString &folder, const QString &prefix, const QString &suffix,
                          const QStringList &companions)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Only names made of exactly the prefix, six ASCII letters or digits and the suffix are
        // considered, so other files in the folder stay.
        if (name.size() != prefix.size() + kRandomLength + suffix.size() || !name.startsWith(prefix)
            || !name.endsWith(suffix))
            continue;
        const QString middle = name.mid(prefix.size(), kRandomLength);
        if (!std::all_of(middle.cbegin(), middle.cend(),
                         [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }))
            continue;
        const QString path = dir.absoluteFilePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // flock locks belong to open descriptions, so this succeeds only when no other descriptor
        // holds the file, including one of this process; a file whose lock is held is left.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            removeWith(path, companions);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}
