/*
 * Reads a zip archive's members. open() finds the end-of-directory record in the file's tail and
 * readDirectory loads the central directory into m_entries. read() and readAll() look names up in
 * that list, so neither finds any member before open() has succeeded. read() streams one stored or
 * deflated member through two 64 KB buffers to the caller's sink, counts its output against a size
 * limit and checks it against the directory's CRC. Every failure records its message through
 * fail() and returns false.
 */
#include "core/spreadsheet/ZipArchive.h"

#include "core/spreadsheet/SheetLimits.h"

#include <zlib.h>

#include <algorithm>

namespace {

std::uint16_t le16(const char *p)
{
    // Assembles little-endian fields byte by byte, so the result does not depend on the host's
    // byte order or alignment. Each byte goes through uint8_t first, so a negative char cannot
    // spread sign bits into the high byte.
    return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8);
}

std::uint32_t le32(const char *p)
{
    // For example, the bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t(le16(p)) | std::uint32_t(le16(p + 2)) << 16;
}

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
// The size of both the input and the output buffer, and the most that one file read asks for.
constexpr std::size_t kChunk = 64 * 1024;

} // namespace

ZipArchive::ZipArchive(const QString &path) : m_file(path) {}

ZipArchive::~ZipArchive() = default;

bool ZipArchive::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool ZipArchive::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(m_file.errorString());
    // The directory's end record is in the last 64 KB and 22 bytes.
    const qint64 size = m_file.size();
    // 65535 is the longest archive comment and 22 is the record's fixed size. A file shorter than
    // that is read from its start; for example, a 1000-byte file gives tailStart 0 and reads all
    // 1000 bytes.
    const qint64 tailStart = std::max<qint64>(0, size - (65535 + 22));
    if (!m_file.seek(tailStart))
        return fail(QStringLiteral("文件不完整"));
    return readDirectory(m_file.read(size - tailStart), tailStart);
}

bool ZipArchive::readDirectory(const QByteArray &tail, qint64 tailStart)
{
    qsizetype end = -1;
    // Scans backwards from the last place a 22-byte record fits, so the match nearest the end
    // wins. A tail shorter than 22 bytes skips the loop and ends as "not found".
    for (qsizetype i = tail.size() - 22; i >= 0; --i)
        if (le32(tail.constData() + i) == kEndOfDirectory) {
            end = i;
            break;
        }
    if (end < 0)
        return fail(QStringLiteral("文件不完整或不是压缩的工作簿"));
    const char *e = tail.constData() + end;
    // Offsets within the end record: the total entry count at 10, the directory's size at 12 and
    // its file offset at 16.
    const std::uint64_t count = le16(e + 10);
    const std::uint64_t dirSize = le32(e + 12);
    const std::uint64_t dirOffset = le32(e + 16);
    // All-ones values mark zip64 fields, which are not read here.
    if (count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF)
        return fail(QStringLiteral("不支持超过 4 GB 的压缩文件"));
    // tailStart + end is the end record's position in the file, and the directory must lie before
    // it. The 64 MB cap keeps a damaged size from forcing a huge read.
    if (dirOffset + dirSize > std::uint64_t(tailStart + end) || dirSize > (64u << 20))
        return fail(QStringLiteral("文件不完整"));
    if (!m_file.seek(qint64(dirOffset)))
        return fail(QStringLiteral("文件不完整"));
    const QByteArray dir = m_file.read(qint64(dirSize));
    if (std::uint64_t(dir.size()) != dirSize)
        return fail(QStringLiteral("文件不完整"));
    qsizetype at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each entry has a 46-byte fixed part, checked before any field in it is read.
        if (at + 46 > dir.size() || le32(dir.constData() + at) != kDirectoryEntry)
            return fail(QStringLiteral("压缩文件的目录已损坏"));
        const char *p = dir.constData() + at;
        Entry entry;
        entry.flags = le16(p + 8);
        entry.method = le16(p + 10);
        entry.crc = le32(p + 16);
        entry.packed = le32(p + 20);
        entry.size = le32(p + 24);
        // Lengths sit at 28, 30 and 32, and the local header's offset at 42. Only the name is
        // bounded here; a bad extra or comment length pushes `at` past the end, and the next
        // entry's check reports it.
        const qsizetype nameLength = le16(p + 28), extraLength = le16(p + 30), commentLength = le16(p + 32);
        entry.offset = le32(p + 42);
        if (at + 46 + nameLength > dir.size())
            return fail(QStringLiteral("压缩文件的目录已损坏"));
        entry.name = QString::fromUtf8(p + 46, nameLength);
        m_entries.push_back(entry);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

// An exact match is tried over all entries before the case-insensitive pass, so an exact name
// beats a differently cased one. The pointer is into m_entries, which only readDirectory grows.
const ZipArchive::Entry *ZipArchive::entry(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    // Names in a workbook's relations are case-insensitive.
    for (const Entry &e : m_entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool ZipArchive::contains(const QString &name) const
{
    return entry(name);
}

bool ZipArchive::read(const QString &name, const std::function<bool(const char *, std::size_t)> &sink)
{
    const Entry *e = entry(name);
    if (!e)
        return fail(QStringLiteral("缺少部件 %1").arg(name));
    // Method 0 is stored, 8 is deflate.
    if (e->method != 0 && e->method != 8)
        return fail(QStringLiteral("部件 %1 的压缩方式（%2）无法读取").arg(name).arg(e->method));
    // Bit 0 of the general-purpose flags marks an encrypted member.
    if (e->flags & 1)
        return fail(QStringLiteral("部件 %1 已加密").arg(name));
    char header[30];
    if (!m_file.seek(qint64(e->offset)) || m_file.read(header, 30) != 30 || le32(header) != kLocalHeader)
        return fail(QStringLiteral("部件 %1 已损坏").arg(name));
    // The data starts after the local header's own name and extra fields, whose lengths (at 26 and
    // 28) may differ from the directory's, so they are taken from the local header.
    if (!m_file.seek(qint64(e->offset) + 30 + le16(header + 26) + le16(header + 28)))
        return fail(QStringLiteral("部件 %1 已损坏").arg(name));

    // A small member still gets MinAllowance of room, and a large one is capped at MaxInflated
    // whatever its packed size.
    const std::uint64_t limit = std::min(SheetLimits::MaxInflated, e->packed * SheetLimits::MaxRatio + SheetLimits::MinAllowance);
    std::uint64_t left = e->packed, produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<char> in(kChunk), out(kChunk);
    auto deliver = [&](const char *data, std::size_t n) {
        produced += n;
        // The limit is checked before the CRC and the sink see a piece, so the sink never receives
        // bytes beyond it. The message shows the limit in MB by shifting by 20.
        if (produced > limit)
            return fail(QStringLiteral("部件 %1 解压后超过 %2 MB，不是正常的工作簿").arg(name).arg(limit >> 20));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(n));
        return sink(data, n);
    };

    // Stored data is passed on as read, still limited to `packed` bytes.
    if (e->method == 0) {
        while (left > 0) {
            const qint64 n = m_file.read(in.data(), qint64(std::min<std::uint64_t>(left, kChunk)));
            if (n <= 0)
                return fail(QStringLiteral("部件 %1 不完整").arg(name));
            left -= std::uint64_t(n);
            if (!deliver(in.data(), std::size_t(n)))
                return false;
        }
    } else {
        // The zero-initialised stream leaves zalloc and zfree null, so zlib's own allocator is
        // used. Negative window bits select raw deflate without a zlib header, as zip stores it.
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return fail(QStringLiteral("无法解压部件 %1").arg(name));
        // Frees the inflate state on every return from here on, including the early failures.
        struct End {
            z_stream &z;
            ~End() { inflateEnd(&z); }
        } end{z};
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            // Input is refilled only once it is used up. If nothing is left in the file while the
            // stream has not ended, the member is cut short.
            if (z.avail_in == 0) {
                if (left == 0)
                    return fail(QStringLiteral("部件 %1 不完整").arg(name));
                const qint64 n = m_file.read(in.data(), qint64(std::min<std::uint64_t>(left, kChunk)));
                if (n <= 0)
                    return fail(QStringLiteral("部件 %1 不完整").arg(name));
                left -= std::uint64_t(n);
                z.next_in = reinterpret_cast<Bytef *>(in.data());
                z.avail_in = uInt(n);
            }
            // The output buffer is reused each round. inflate can return Z_OK with the buffer full
            // and input still pending, so the loop keeps going until Z_STREAM_END.
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return fail(QStringLiteral("部件 %1 已损坏").arg(name));
            const std::size_t n = out.size() - z.avail_out;
            if (n && !deliver(out.data(), n))
                return false;
        }
    }
    // The CRC is compared only after all bytes were delivered, so a caller must drop what its sink
    // received when read() returns false.
    if (crc != e->crc)
        return fail(QStringLiteral("部件 %1 已损坏（校验不符）").arg(name));
    return true;
}

bool ZipArchive::readAll(const QString &name, QByteArray *bytes, std::size_t limit)
{
    bytes->clear();
    // The sink sets m_error itself because read() returns false on a refusing sink without calling
    // fail(). It refuses before appending, so `bytes` keeps what came before the piece that would
    // pass limit.
    return read(name, [&](const char *data, std::size_t n) {
        if (std::size_t(bytes->size()) + n > limit) {
            m_error = QStringLiteral("部件 %1 过大").arg(name);
            return false;
        }
        bytes->append(data, qsizetype(n));
        return true;
    });
}
