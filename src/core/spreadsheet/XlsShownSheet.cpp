#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/XlsWriter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <vector>

// Which sheet of a legacy workbook was shown when it was saved. FreeXL reads
// the cells but does not say; the workbook's own window record (WINDOW1,
// its field itabCur) does. The workbook is a compound file: a header, a
// table of sector chains, a directory of streams, and small streams kept
// in 64-byte pieces inside the root's "mini stream". Every offset read from
// the file is checked: a damaged or crafted file gives "unknown", never a
// read outside what was loaded.

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

quint32 u32(const QByteArray &b, qint64 at)
{
    if (at < 0 || at + 4 > b.size())
        return kEndOfChain;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray &b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

class CompoundFile
{
public:
    explicit CompoundFile(QByteArray bytes) : m_b(std::move(bytes)) {}

    bool open()
    {
        static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (m_b.size() < 512 || !m_b.startsWith(QByteArray(signature, 8)))
            return false;
        const int shift = u16(m_b, 0x1E), miniShift = u16(m_b, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return false;
        m_sector = 1 << shift;
        // The sector table's own sectors: 109 named in the header, more in a chain of their own.
        std::vector<quint32> tableSectors;
        for (int i = 0; i < 109; ++i)
            tableSectors.push_back(u32(m_b, 0x4C + 4 * i));
        quint32 extra = u32(m_b, 0x44);
        for (int guard = 0; extra < kEndOfChain - 8 && guard < 1024; ++guard) {
            const qint64 at = offset(extra);
            for (int i = 0; i < m_sector / 4 - 1; ++i)
                tableSectors.push_back(u32(m_b, at + 4 * i));
            extra = u32(m_b, at + m_sector - 4);
        }
        for (quint32 s : tableSectors) {
            if (s >= kEndOfChain - 8)
                continue;
            const qint64 at = offset(s);
            if (at < 0 || at + m_sector > m_b.size())
                return false;
            for (int i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(u32(m_b, at + 4 * i));
        }
        m_directory = chain(m_fat, u32(m_b, 0x30), m_sector, [this](quint32 s) { return offset(s); });
        m_miniFat.clear();
        const QByteArray miniTable = chain(m_fat, u32(m_b, 0x3C), m_sector, [this](quint32 s) { return offset(s); });
        for (qint64 i = 0; i + 4 <= miniTable.size(); i += 4)
            m_miniFat.push_back(u32(miniTable, i));
        if (m_directory.size() < 128)
            return false;
        // The root entry keeps the mini stream in ordinary sectors.
        m_miniStream = chain(m_fat, u32(m_directory, 0x74), m_sector, [this](quint32 s) { return offset(s); });
        return true;
    }

    // The named stream, or nothing.
    QByteArray stream(const QString &name) const
    {
        for (qint64 e = 0; e + 128 <= m_directory.size(); e += 128) {
            const int nameBytes = u16(m_directory, e + 0x40);
            if (m_directory[int(e + 0x42)] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + e),
                                                     nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(m_directory, e + 0x74), size = u32(m_directory, e + 0x78);
            QByteArray data = size < 4096 ? chain(m_miniFat, start, 64, [](quint32 s) { return qint64(s) * 64; }, &m_miniStream)
                                          : chain(m_fat, start, m_sector, [this](quint32 s) { return offset(s); });
            data.truncate(size);
            return data;
        }
        return {};
    }

private:
    qint64 offset(quint32 sector) const { return qint64(sector + 1) * m_sector; }

    // The bytes of a chain of sectors of size bytes, through table, read
    // from source (the file when null); a loop or a sector out of bounds ends it.
    template <typename Where>
    QByteArray chain(const std::vector<quint32> &table, quint32 start, int size, Where where,
                     const QByteArray *source = nullptr) const
    {
        const QByteArray &from = source ? *source : m_b;
        QByteArray out;
        quint32 s = start;
        for (size_t steps = 0; s < kEndOfChain - 8 && s < table.size() && steps <= table.size(); ++steps) {
            const qint64 at = where(s);
            if (at < 0 || at + size > from.size())
                break;
            out.append(from.constData() + at, size);
            s = table[s];
        }
        return out;
    }

    QByteArray m_b;
    int m_sector = 512;
    std::vector<quint32> m_fat, m_miniFat;
    QByteArray m_directory, m_miniStream;
};

// The workbook stream of the file (BIFF8's "Workbook", BIFF5's "Book", its
// name in *name when given); empty when the file is no compound file or
// holds none.
QByteArray workbookStream(const QString &path, QString *name = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > SheetLimits::MaxXlsFile)
        return {};
    CompoundFile compound(file.readAll());
    if (!compound.open())
        return {};
    for (const QString &stream : {QStringLiteral("Workbook"), QStringLiteral("Book")}) {
        if (QByteArray book = compound.stream(stream); !book.isEmpty()) {
            if (name)
                *name = stream;
            return book;
        }
    }
    return {};
}

// Whether the text a record of the given type holds (a sheet's name, a
// number format, a cell's text) lies within the record: FreeXL copies as
// many characters as the record says it has. biff8: the record is BIFF8's,
// whose texts carry a flag byte for 8-bit or UTF-16 characters; BIFF5's are
// 8-bit with no flag.
bool textWithin(quint16 type, const QByteArray &book, qint64 data, quint16 length, bool biff8)
{
    int countAt = 0;   // where the character count is, after the record's fields before it
    bool wideCount = true;
    switch (type) {
    case 0x0085: countAt = 6; wideCount = false; break;    // BOUNDSHEET
    case 0x041E: countAt = 2; wideCount = biff8; break;    // FORMAT
    case 0x0204: countAt = 6; break;                       // LABEL
    default: return true;
    }
    const int countBytes = wideCount ? 2 : 1;
    if (countAt + countBytes + (biff8 ? 1 : 0) > length)
        return false;
    const qint64 count = wideCount ? u16(book, data + countAt) : quint8(book[data + countAt]);
    const bool utf16 = biff8 && (quint8(book[data + countAt + countBytes]) & 0x01);
    return countAt + countBytes + (biff8 ? 1 : 0) + count * (utf16 ? 2 : 1) <= length;
}

// A record of the workbooks before BIFF5 (their dimensions, cells, formats
// and BOFs), which FreeXL takes for what it was there: in a BIFF5 or BIFF8
// part it is damage (a BIFF8 part's DIMENSIONS, 0x0200, with its high byte
// lost reads as BIFF2's 0x0000).
bool olderBiffRecord(quint16 type)
{
    static constexpr quint16 older[] = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0007,
                                        0x0009, 0x001E, 0x0043, 0x0209, 0x0243, 0x0409, 0x0443};
    return std::find(std::begin(older), std::end(older), type) != std::end(older);
}

// The cells a record of a worksheet gives, as its first and last column on
// its row; false for a record that gives none.
bool cellsOf(quint16 type, const QByteArray &book, qint64 data, quint16 length, int *row, int *first, int *last)
{
    switch (type) {
    case 0x0006: case 0x00D6: case 0x00FD: case 0x0201: case 0x0203: case 0x0204: case 0x0205: case 0x027E:
        if (length < 4)
            return false;
        *row = u16(book, data);
        *first = *last = u16(book, data + 2);
        return true;
    case 0x00BD: case 0x00BE:   // MULRK, MULBLANK: a run of cells on one row
        if (length < 6)
            return false;
        *row = u16(book, data);
        *first = u16(book, data + 2);
        *last = u16(book, data + length - 2);
        return true;
    default: return false;
    }
}

// Whether the cells of a worksheet's record are each given once, in a sheet
// of BIFF8's 65,536 rows and 256 columns; taken marks the cells given
// before. FreeXL keeps the first value of a cell given twice, and its text.
bool cellsOnce(quint16 type, const QByteArray &book, qint64 data, quint16 length, std::vector<bool> *taken)
{
    int row = 0, first = 0, last = 0;
    if (!cellsOf(type, book, data, length, &row, &first, &last))
        return true;
    if (first > last || last >= 256)
        return false;
    for (int column = first; column <= last; ++column) {
        const size_t cell = size_t(row) * 256 + size_t(column);
        if ((*taken)[cell])
            return false;
        (*taken)[cell] = true;
    }
    return true;
}

// Every record within the largest a workbook has and within the stream,
// the texts of the records FreeXL reads within their records, no record of
// an older BIFF within a part, every part (the workbook's globals, each
// sheet, a chart within a sheet) ended, every worksheet with one DIMENSIONS
// record and each of its cells given once, and every sheet where a part
// begins: FreeXL reads lengths and
// counts as the file gives them, and a part cut off, out of place, without
// its dimensions or with two, or a cell given twice leaves it holding memory. Zeros after the last
// part are padding.
bool recordsSound(const QByteArray &book)
{
    constexpr quint16 kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kDimensions = 0x0200;
    constexpr quint16 kWorksheet = 0x0010;   // BOF's kind of part
    constexpr size_t kMaxNesting = 4;         // a chart within a sheet is two parts deep
    struct Part {
        bool worksheet = false, dimensions = false;
        std::vector<bool> cells;   // of a worksheet: those given so far
    };
    bool biff8 = true;
    std::vector<Part> open;   // parts begun and not yet ended, the innermost last
    std::vector<qint64> parts, sheets;
    for (qint64 at = 0; at + 4 <= book.size();) {
        const quint16 type = u16(book, at), length = u16(book, at + 2);
        if (length > SheetLimits::MaxXlsRecord || at + 4 + length > book.size())
            return false;
        if (type == kBof) {
            biff8 = length >= 2 && u16(book, at + 4) == 0x0600;   // the BIFF version of the part
            parts.push_back(at);
            if (open.size() == kMaxNesting)
                return false;
            const bool worksheet = length >= 4 && u16(book, at + 6) == kWorksheet;
            open.push_back({worksheet, false, std::vector<bool>(worksheet ? size_t(65536) * 256 : 0)});
        } else if (type == kEof) {
            if (open.empty() || (open.back().worksheet && !open.back().dimensions))
                return false;
            open.pop_back();
        } else if (type == kDimensions && !open.empty()) {
            if (open.back().dimensions)
                return false;
            open.back().dimensions = true;
        } else if (type == kBoundSheet && length >= 4) {
            sheets.push_back(qint64(u32(book, at + 4)));
        } else if (!open.empty() && open.back().worksheet
                   && !cellsOnce(type, book, at + 4, length, &open.back().cells)) {
            return false;
        }
        if (!textWithin(type, book, at + 4, length, biff8) || (!open.empty() && olderBiffRecord(type)))
            return false;
        at += 4 + length;
    }
    return open.empty()
        && std::all_of(sheets.begin(), sheets.end(),
                       [&parts](qint64 s) { return std::find(parts.begin(), parts.end(), s) != parts.end(); });
}

} // namespace

namespace SheetFormats {

int xlsShownSheet(const QString &path)
{
    const QByteArray book = workbookStream(path);
    // The workbook's records up to the end of its global part: WINDOW1
    // (0x003D) holds the shown sheet's place among the sheets at byte 10.
    for (qint64 at = 0; at + 4 <= book.size();) {
        const quint16 type = u16(book, at), length = u16(book, at + 2);
        if (type == 0x003D && length >= 12)
            return u16(book, at + 4 + 10);
        if (type == 0x000A)
            break;
        at += 4 + length;
    }
    return -1;
}

QString xlsCleanCopy(const QString &path, QIODevice &copy)
{
    if (QFileInfo(path).size() > SheetLimits::MaxXlsFile)
        return QStringLiteral("文件超过 %1 MB，不是正常的Excel文件").arg(SheetLimits::MaxXlsFile >> 20);
    QString name;
    const QByteArray book = workbookStream(path, &name);
    if (book.isEmpty())
        return QStringLiteral("不是可以读取的Excel文件，或文件已损坏");
    if (!recordsSound(book))
        return QStringLiteral("Excel文件中的记录已损坏");
    if (!XlsWriter::writeCompoundFile(copy, book, name))
        return QStringLiteral("无法写入临时文件：%1").arg(copy.errorString());
    return QString();
}

} // namespace SheetFormats
