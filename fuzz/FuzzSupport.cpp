#include "FuzzSupport.h"

#include <QList>
#include <QPair>

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

QString inputFile(const std::uint8_t *data, std::size_t size)
{
    static const int fd = memfd_create("fuzz-input", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        fault("cannot write the input file");
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

namespace {

void put16(QByteArray &out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QList<QPair<QByteArray, QByteArray>> parts(const QByteArray &input)
{
    QList<QPair<QByteArray, QByteArray>> list;
    qsizetype at = input.startsWith("@@ ") ? 0 : input.indexOf("\n@@ ");
    while (at >= 0) {
        const qsizetype nameStart = at + (input[at] == '\n' ? 4 : 3);
        const qsizetype nameEnd = input.indexOf('\n', nameStart);
        if (nameEnd < 0) {
            list.append({input.mid(nameStart), QByteArray()});
            break;
        }
        const qsizetype next = input.indexOf("\n@@ ", nameEnd);
        list.append({input.mid(nameStart, nameEnd - nameStart),
                     input.mid(nameEnd + 1, (next < 0 ? input.size() : next) - nameEnd - 1)});
        at = next;
    }
    return list;
}

// Members stored (not packed), as a zip archive of method 0.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &members)
{
    QByteArray out, directory;
    for (const auto &member : members) {
        const QByteArray &name = member.first, &content = member.second;
        const std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size()));
        const auto offset = std::uint32_t(out.size());
        auto header = [&](QByteArray &to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 20);
            put16(to, 20);
            put16(to, 0);   // flags
            put16(to, 0);   // stored
            put32(to, 0);   // time and date
            put32(to, crc);
            put32(to, std::uint32_t(content.size()));
            put32(to, std::uint32_t(content.size()));
            put16(to, unsigned(name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put32(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += name;
        };
        header(out, false);
        out += content;
        header(directory, true);
    }
    const auto directoryOffset = std::uint32_t(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, unsigned(members.size()));
    put16(out, unsigned(members.size()));
    put32(out, std::uint32_t(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

} // namespace

QByteArray workbookBytes(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.startsWith("PK"))
        return input;
    return storedZip(parts(input));
}

void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "FUZZ FAULT: %s\n%s\n", what, qUtf8Printable(detail));
    std::fflush(stderr);
    std::abort();
}

} // namespace Fuzz
