#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The members of a zip archive (a workbook of .xlsx or .ods), read one piece
// at a time so a member of any size passes through a small buffer.
//
// A member may inflate to at most SheetLimits::MaxInflated bytes and to at
// most MaxRatio times its packed size (plus MinAllowance). So a file under
// 10 MB gives at most 1 GB of XML, read as it is inflated and never held
// whole.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Reads the archive's directory; false with errorString() set when the
    // file is no zip archive or a damaged one.
    bool open();
    QString errorString() const { return m_error; }
    bool contains(const QString &name) const;

    // Passes the member's bytes to sink in pieces; false with errorString()
    // set when the member is missing, packed in a way not read here, damaged,
    // cut short or past the limits above, or when sink returns false.
    bool read(const QString &name, const std::function<bool(const char *data, std::size_t size)> &sink);
    // The whole member, for the small ones (relations, settings); at most
    // limit bytes.
    bool readAll(const QString &name, QByteArray *bytes, std::size_t limit = 16u << 20);

private:
    struct Entry {
        QString name;
        std::uint16_t method = 0;
        std::uint16_t flags = 0;
        std::uint32_t crc = 0;
        std::uint64_t packed = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
    };
    bool fail(const QString &message);
    const Entry *entry(const QString &name) const;
    bool readDirectory(const QByteArray &tail, qint64 tailStart);

    QFile m_file;
    std::vector<Entry> m_entries;
    QString m_error;
};
