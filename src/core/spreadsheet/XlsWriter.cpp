#include "core/spreadsheet/XlsWriter.h"
#include "core/base/FileErrors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Workbook stream (BIFF8)

enum RecordType : quint16 {
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodePage = 0x0042,
    RecColInfo = 0x007D,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecWindow2 = 0x023E,
    RecRk = 0x027E,
    RecStyle = 0x0293,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

constexpr int MaxRecordData = 8224;    // payload bytes of one record
constexpr quint16 BofGlobals = 0x0005;
constexpr quint16 BofWorksheet = 0x0010;
constexpr quint16 CodePageUtf16 = 1200;

// Number formats 164 and up are the workbook's own.
constexpr quint16 FormatDate = 164;
constexpr quint16 FormatDateTime = 165;

// XF 0-14 are the style XFs every workbook carries, 15 is the default cell
// format; ours follow.
constexpr quint16 XfStyleCount = 15;
constexpr quint16 XfDefault = 15;
constexpr quint16 XfDate = 16;
constexpr quint16 XfDateTime = 17;
constexpr quint16 XfHeader = 18;

// Font index 4 does not exist in the file format: the fifth FONT record is
// font 5.
constexpr quint16 FontBold = 5;

void put8(QByteArray &b, quint8 v)
{
    b.append(char(v));
}

void put16(QByteArray &b, quint16 v)
{
    const char d[2] = {char(v & 0xFF), char(v >> 8)};
    b.append(d, 2);
}

void put32(QByteArray &b, quint32 v)
{
    const char d[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
    b.append(d, 4);
}

void patch16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void patch32(QByteArray &b, qsizetype at, quint32 v)
{
    patch16(b, at, quint16(v));
    patch16(b, at + 2, quint16(v >> 16));
}

void record(QByteArray &b, quint16 type, const QByteArray &data)
{
    put16(b, type);
    put16(b, quint16(data.size()));
    b.append(data);
}

bool isLatin1(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Characters are stored one byte each when the whole string is Latin-1
// ("compressed"), else as UTF-16LE; the flag byte says which.
void putChars(QByteArray &b, QStringView s, bool wide)
{
    if (wide) {
        for (QChar c : s)
            put16(b, c.unicode());
    } else {
        for (QChar c : s)
            b.append(char(c.unicode()));
    }
}

// A string with a one-byte character count (sheet and font names).
void putShortString(QByteArray &b, const QString &s)
{
    const bool wide = !isLatin1(s);
    put8(b, quint8(s.size()));
    put8(b, wide ? 1 : 0);
    putChars(b, s, wide);
}

// A string with a two-byte character count (number formats).
void putString(QByteArray &b, const QString &s)
{
    const bool wide = !isLatin1(s);
    put16(b, quint16(s.size()));
    put8(b, wide ? 1 : 0);
    putChars(b, s, wide);
}

// Cuts s to at most n UTF-16 units without splitting a surrogate pair.
QString leftUnits(const QString &s, qsizetype n)
{
    if (s.size() <= n)
        return s;
    if (n > 0 && s.at(n - 1).isHighSurrogate())
        --n;
    return s.left(n);
}

void putBof(QByteArray &b, quint16 kind)
{
    QByteArray d;
    put16(d, 0x0600);   // BIFF8
    put16(d, kind);
    put16(d, 0x0DBB);   // build
    put16(d, 0x07CC);   // build year
    put32(d, 0);        // file history
    put32(d, 0x0006);   // lowest version that can read the file
    record(b, RecBof, d);
}

QByteArray font(bool bold)
{
    QByteArray d;
    put16(d, 220);          // 11 pt, in twips
    put16(d, bold ? 1 : 0); // bold flag kept by older readers; not italic, not struck out
    put16(d, 0x7FFF);       // window text colour
    put16(d, bold ? 700 : 400);
    put16(d, 0);            // no super/subscript
    put8(d, 0);             // no underline
    put8(d, 0);             // family: any
    put8(d, 134);           // character set GB2312
    put8(d, 0);
    putShortString(d, QStringLiteral("宋体"));
    return d;
}

QByteArray numberFormat(quint16 id, const QString &code)
{
    QByteArray d;
    put16(d, id);
    putString(d, code);
    return d;
}

// usedAttributes: for cell XFs the attribute groups that differ from the
// Normal style (0x04 number format, 0x08 font); for style XFs the groups the
// style leaves alone.
QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 usedAttributes)
{
    QByteArray d;
    put16(d, fontIndex);
    put16(d, format);
    put16(d, style ? 0xFFF5 : 0x0001);   // locked; a style XF has no parent, a cell XF has Normal
    put8(d, 0x20);                       // general horizontal, bottom vertical alignment
    put8(d, 0);                          // no rotation
    put8(d, 0);                          // no indent, no shrink to fit
    put8(d, usedAttributes);
    put32(d, 0);                         // no borders
    put32(d, 0);                         // no border colours, no fill pattern
    put16(d, 0x20C0);                    // automatic pattern colours (64, 65)
    return d;
}

QByteArray window1()
{
    QByteArray d;
    put16(d, 0);            // window position
    put16(d, 0);
    put16(d, 0x3A5C);       // window size, in twips
    put16(d, 0x23BE);
    put16(d, 0x0038);       // show scroll bars and sheet tabs
    put16(d, 0);            // active sheet
    put16(d, 0);            // first visible tab
    put16(d, 1);            // selected sheets
    put16(d, 600);          // tab bar width, per mille
    return d;
}

QByteArray window2(bool active)
{
    // Grid lines, headings, zeros, outline symbols, default grid colour;
    // the first sheet is also selected and shown.
    QByteArray d;
    put16(d, active ? 0x06B6 : 0x00B6);
    put16(d, 0);            // top row
    put16(d, 0);            // left column
    put16(d, 64);           // grid line colour
    put16(d, 0);
    put16(d, 0);            // page break preview zoom (default)
    put16(d, 0);            // normal zoom (default)
    put32(d, 0);
    return d;
}

// Integers of 30 bits, and values with two decimals whose hundredfold is
// one, fit a 4-byte RK value instead of an 8-byte double.
std::optional<quint32> rkValue(double v)
{
    constexpr double lo = -(1 << 29);
    constexpr double hi = (1 << 29) - 1;
    if (v >= lo && v <= hi && v == std::floor(v))
        return (quint32(qint32(v)) << 2) | 0x2;
    const double hundredfold = std::round(v * 100.0);
    if (hundredfold >= lo && hundredfold <= hi && hundredfold / 100.0 == v)
        return (quint32(qint32(hundredfold)) << 2) | 0x3;
    return std::nullopt;
}

void putNumberCell(QByteArray &b, quint16 row, quint16 col, quint16 xfIndex, double v)
{
    char r[18];
    auto set16 = [&r](int at, quint16 x) { r[at] = char(x & 0xFF); r[at + 1] = char(x >> 8); };
    set16(4, row);
    set16(6, col);
    set16(8, xfIndex);
    if (const auto rk = rkValue(v)) {
        set16(0, RecRk);
        set16(2, 10);
        set16(10, quint16(*rk));
        set16(12, quint16(*rk >> 16));
        b.append(r, 14);
    } else {
        const quint64 bits = std::bit_cast<quint64>(v);
        set16(0, RecNumber);
        set16(2, 14);
        for (int i = 0; i < 8; ++i)
            r[10 + i] = char((bits >> (8 * i)) & 0xFF);
        b.append(r, 18);
    }
}

void putTextCell(QByteArray &b, quint16 row, quint16 col, quint16 xfIndex, quint32 stringIndex)
{
    char r[14];
    auto set16 = [&r](int at, quint16 x) { r[at] = char(x & 0xFF); r[at + 1] = char(x >> 8); };
    set16(0, RecLabelSst);
    set16(2, 10);
    set16(4, row);
    set16(6, col);
    set16(8, xfIndex);
    set16(10, quint16(stringIndex));
    set16(12, quint16(stringIndex >> 16));
    b.append(r, 14);
}

// The shared string table: an SST record followed by CONTINUE records once
// it outgrows one record, then the EXTSST index into it.
//
// A string's character count and flags always sit in the same record as at
// least its first character. A string cut at a record boundary resumes in
// the next CONTINUE record with a fresh flags byte; characters are never cut.
void putStringTable(QByteArray &b, const QStringList &strings, quint32 references)
{
    qsizetype recordStart = 0;
    auto begin = [&](quint16 type) {
        recordStart = b.size();
        put16(b, type);
        put16(b, 0);
    };
    auto finish = [&] { patch16(b, recordStart + 2, quint16(b.size() - recordStart - 4)); };
    auto room = [&] { return MaxRecordData - (b.size() - recordStart - 4); };

    const quint32 unique = quint32(strings.size());
    const quint32 perBucket = std::clamp<quint32>((unique + 127) / 128, 8, 0xFFFF);
    struct Bucket {
        quint32 streamPos;
        quint16 recordOffset;
    };
    std::vector<Bucket> buckets;
    buckets.reserve(unique / perBucket + 1);

    begin(RecSst);
    put32(b, references);
    put32(b, unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QString &s = strings.at(i);
        const bool wide = !isLatin1(s);
        const qsizetype charSize = wide ? 2 : 1;
        if (room() < 3 + charSize) {
            finish();
            begin(RecContinue);
        }
        if (i % perBucket == 0)
            buckets.push_back({quint32(b.size()), quint16(b.size() - recordStart)});
        put16(b, quint16(s.size()));
        put8(b, wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            const qsizetype fit = room() / charSize;
            if (fit == 0) {
                finish();
                begin(RecContinue);
                put8(b, wide ? 1 : 0);
                continue;
            }
            const qsizetype n = std::min(fit, s.size() - done);
            putChars(b, QStringView(s).mid(done, n), wide);
            done += n;
        }
    }
    finish();

    // The index is optional; leave it out in the unlikely case it would not
    // fit one record.
    if (2 + qsizetype(buckets.size()) * 8 <= MaxRecordData) {
        QByteArray d;
        put16(d, quint16(perBucket));
        for (const Bucket &bucket : buckets) {
            put32(d, bucket.streamPos);
            put16(d, bucket.recordOffset);
            put16(d, 0);
        }
        record(b, RecExtSst, d);
    }
}

// Excel's serial day number in the 1900 date system: days since 1899-12-30,
// except that the system counts a 29 February 1900 (serial 60), so the two
// months before it sit one lower. Nothing before 1900 or after 9999.
std::optional<double> serialDay(const QDate &date)
{
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    if (date < QDate(1900, 3, 1))
        --days;
    return double(days);
}

QString sheetBaseName(const QString &requested)
{
    QString name = requested;
    for (QChar &c : name) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    }
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    name = leftUnits(name.trimmed(), 31);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// Width of text in digit widths: CJK and full-width characters take two.
int displayWidth(QStringView s)
{
    int w = 0;
    for (QChar c : s)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

int numberWidth(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return int(QString::number(qint64(v)).size());
    return int(QString::number(v, 'g', 10).size());
}

// ---------------------------------------------------------------------------
// Compound file container

constexpr quint32 SectorSize = 512;
constexpr quint32 IdsPerSector = SectorSize / 4;
constexpr quint32 HeaderFatIds = 109;         // FAT sector ids held in the header
constexpr quint32 MiniStreamCutoff = 4096;    // smaller streams would go to the mini stream
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

QByteArray directoryEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (qsizetype i = 0; i < name.size(); ++i)
        patch16(e, i * 2, name.at(i).unicode());
    patch16(e, 64, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    e[66] = char(type);
    e[67] = char(type == 0 ? 0 : 1);   // black node
    patch32(e, 68, NoStream);          // no siblings
    patch32(e, 72, NoStream);
    patch32(e, 76, child);
    patch32(e, 116, start);
    patch32(e, 120, size);
    return e;
}

} // namespace

// The workbook stream as the only stream of a compound file:
//   header | stream sectors | directory sector | FAT sectors | DIFAT sectors
bool XlsWriter::writeCompoundFile(QIODevice &out, const QByteArray &workbook, const QString &name)
{
    // Padding the stream up to the cutoff keeps it in regular sectors; the
    // reader stops at the last sheet's EOF record.
    const quint32 streamSize = std::max<quint32>(quint32(workbook.size()), MiniStreamCutoff);
    const quint32 streamSectors = (streamSize + SectorSize - 1) / SectorSize;
    const quint32 directorySector = streamSectors;

    quint32 fatSectors = std::max<quint32>(1, (streamSectors + 1) / IdsPerSector);
    quint32 difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > HeaderFatIds
                ? (fatSectors - HeaderFatIds + IdsPerSector - 2) / (IdsPerSector - 1)
                : 0;
        const quint64 used = quint64(streamSectors) + 1 + fatSectors + difatSectors;
        if (used <= quint64(fatSectors) * IdsPerSector)
            break;
        ++fatSectors;
    }
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    QByteArray header;
    header.reserve(SectorSize);
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');            // class id
    put16(header, 0x003E);              // minor version
    put16(header, 0x0003);              // major version 3: 512-byte sectors
    put16(header, 0xFFFE);              // little-endian
    put16(header, 9);                   // sector size 2^9
    put16(header, 6);                   // mini sector size 2^6
    header.append(6, '\0');
    put32(header, 0);                   // directory sector count (unused in version 3)
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);                   // transaction signature
    put32(header, MiniStreamCutoff);
    put32(header, EndOfChain);          // no mini FAT
    put32(header, 0);
    put32(header, difatSectors ? firstDifat : EndOfChain);
    put32(header, difatSectors);
    for (quint32 i = 0; i < HeaderFatIds; ++i)
        put32(header, i < fatSectors ? firstFat + i : FreeSect);

    QByteArray directory;
    directory.reserve(SectorSize);
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    directory += directoryEntry(name, 2, NoStream, 0, streamSize);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);
    directory += directoryEntry(QString(), 0, NoStream, 0, 0);

    QByteArray fat;
    fat.reserve(qsizetype(fatSectors) * SectorSize);
    for (quint32 s = 0; s + 1 < streamSectors; ++s)
        put32(fat, s + 1);
    put32(fat, EndOfChain);             // last stream sector
    put32(fat, EndOfChain);             // the directory
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, FatSect);
    for (quint32 i = 0; i < difatSectors; ++i)
        put32(fat, DifSect);
    while (fat.size() < qsizetype(fatSectors) * SectorSize)
        put32(fat, FreeSect);

    // Each DIFAT sector lists the next 127 FAT sectors and links to the
    // following DIFAT sector.
    QByteArray difat;
    difat.reserve(qsizetype(difatSectors) * SectorSize);
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 j = 0; j < IdsPerSector - 1; ++j) {
            const quint32 n = HeaderFatIds + d * (IdsPerSector - 1) + j;
            put32(difat, n < fatSectors ? firstFat + n : FreeSect);
        }
        put32(difat, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }

    const QByteArray padding(qsizetype(streamSectors) * SectorSize - workbook.size(), '\0');
    const QByteArray *sections[] = {&header, &workbook, &padding, &directory, &fat, &difat};
    for (const QByteArray *section : sections) {
        if (out.write(*section) != section->size())
            return false;
    }
    return true;
}

XlsWriter::XlsWriter(const QString &sheetName)
    : m_sheetName(sheetName)
{
}

void XlsWriter::setHeader(const QStringList &captions)
{
    m_header = captions;
}

void XlsWriter::addRow(const QVariantList &cells)
{
    const size_t start = m_kinds.size();
    for (const QVariant &value : cells) {
        const Cell cell = makeCell(value);
        m_kinds.push_back(cell.kind);
        m_payloads.push_back(cell.payload);
    }
    while (m_kinds.size() > start && m_kinds.back() == Empty) {
        m_kinds.pop_back();
        m_payloads.pop_back();
    }
    m_widestRow = std::max(m_widestRow, int(m_kinds.size() - start));
    m_rowEnds.push_back(quint32(m_kinds.size()));
}

int XlsWriter::rowCount() const
{
    return int(m_rowEnds.size());
}

XlsWriter::Cell XlsWriter::textCell(const QString &text)
{
    if (text.isEmpty())
        return {};
    return {Text, intern(leftUnits(text, MaxTextLength))};
}

bool isNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

XlsWriter::Cell XlsWriter::makeCell(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumberValue(value)) {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return {};
        return {Number, std::bit_cast<quint64>(v)};
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return textCell(value.toString());
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        if (const auto day = serialDay(date))
            return {Date, std::bit_cast<quint64>(*day)};
        return textCell(date.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (const auto day = serialDay(dt.date())) {
            const double serial = *day + dt.time().msecsSinceStartOfDay() / 86400000.0;
            return {DateTime, std::bit_cast<quint64>(serial)};
        }
        return textCell(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    default:
        return textCell(value.toString());
    }
}

quint32 XlsWriter::intern(const QString &text)
{
    const auto it = m_stringIndex.constFind(text);
    if (it != m_stringIndex.constEnd())
        return it.value();
    const auto index = quint32(m_strings.size());
    m_strings.append(text);
    m_stringIndex.insert(text, index);
    return index;
}

bool XlsWriter::save(const QString &path, QString *error)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    const int columns = std::max(m_widestRow, int(m_header.size()));
    if (columns > MaxColumns)
        return fail(QStringLiteral("无法导出 %1：共 %2 列，超过了 .xls 文件每页 %3 列的上限。")
                            .arg(shownPath).arg(columns).arg(MaxColumns));

    std::vector<Cell> header;
    header.reserve(m_header.size());
    for (const QString &caption : m_header)
        header.push_back(textCell(caption));

    const QByteArray workbook = buildWorkbook(header);
    if (workbook.size() > qsizetype(0x7FFFFFFF))
        return fail(QStringLiteral("无法导出 %1：数据量超过了 .xls 文件的上限。").arg(shownPath));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileErrors::orDiskFull(path, QStringLiteral("无法创建文件 %1：%2").arg(shownPath, file.errorString())));
    if (!writeCompoundFile(file, workbook)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(FileErrors::orDiskFull(path, QStringLiteral("写入文件 %1 失败：%2").arg(shownPath, reason)));
    }
    if (!file.commit())
        return fail(FileErrors::orDiskFull(path, QStringLiteral("保存文件 %1 失败：%2").arg(shownPath, file.errorString())));
    if (error)
        error->clear();
    return true;
}

QByteArray XlsWriter::buildWorkbook(const std::vector<Cell> &header) const
{
    const qsizetype rows = qsizetype(m_rowEnds.size());
    const qsizetype headerRows = header.empty() ? 0 : 1;
    const qsizetype rowsPerSheet = MaxRowsPerSheet - headerRows;
    const qsizetype sheetCount = rows == 0 ? 1 : (rows + rowsPerSheet - 1) / rowsPerSheet;
    auto rowStart = [this](qsizetype r) -> qsizetype { return r == 0 ? 0 : m_rowEnds[size_t(r - 1)]; };

    const QString base = sheetBaseName(m_sheetName);
    QStringList sheetNames{base};
    for (qsizetype s = 1; s < sheetCount; ++s) {
        const QString suffix = QStringLiteral(" (%1)").arg(s + 1);
        sheetNames << leftUnits(base, 31 - suffix.size()) + suffix;
    }

    // Column widths from the widest content, header included.
    const int columns = std::max(m_widestRow, int(header.size()));
    std::vector<int> widths(size_t(columns), 0);
    std::vector<int> stringWidths(size_t(m_strings.size()), -1);
    auto widthOf = [&](quint8 kind, quint64 payload) {
        switch (kind) {
        case Text: {
            int &w = stringWidths[size_t(payload)];
            if (w < 0)
                w = displayWidth(m_strings.at(qsizetype(payload)));
            return w;
        }
        case Number:
            return numberWidth(std::bit_cast<double>(payload));
        case Date:
            return 10;
        case DateTime:
            return 19;
        default:
            return 0;
        }
    };
    quint32 textCells = 0;
    for (size_t c = 0; c < header.size(); ++c)
        widths[c] = widthOf(header[c].kind, header[c].payload);
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype start = rowStart(r);
        for (qsizetype i = start; i < qsizetype(m_rowEnds[size_t(r)]); ++i) {
            int &w = widths[size_t(i - start)];
            w = std::max(w, widthOf(m_kinds[size_t(i)], m_payloads[size_t(i)]));
            textCells += m_kinds[size_t(i)] == Text;
        }
    }
    const quint32 headerTexts = quint32(std::count_if(header.begin(), header.end(),
                                                      [](const Cell &c) { return c.kind == Text; }));
    const quint32 references = textCells + headerTexts * quint32(sheetCount);

    QByteArray b;
    {
        qsizetype estimate = 4096 + qsizetype(m_kinds.size()) * 18
                + sheetCount * (qsizetype(header.size()) * 14 + columns * 16 + 128);
        for (const QString &s : m_strings)
            estimate += 3 + s.size() * 2;
        b.reserve(estimate + estimate / 1000);
    }

    // Workbook globals.
    putBof(b, BofGlobals);
    {
        QByteArray d;
        put16(d, CodePageUtf16);
        record(b, RecCodePage, d);
    }
    record(b, RecWindow1, window1());
    record(b, RecDateMode, QByteArray(2, '\0'));   // 1900 date system
    for (int i = 0; i < 4; ++i)
        record(b, RecFont, font(false));
    record(b, RecFont, font(true));                 // font 5
    record(b, RecFormat, numberFormat(FormatDate, QStringLiteral("yyyy-mm-dd")));
    record(b, RecFormat, numberFormat(FormatDateTime, QStringLiteral("yyyy-mm-dd hh:mm:ss")));
    for (quint16 i = 0; i < XfStyleCount; ++i) {
        const quint16 styleFont = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
        record(b, RecXf, xf(styleFont, 0, true, i == 0 ? 0x00 : 0xF4));
    }
    record(b, RecXf, xf(0, 0, false, 0x00));                 // XfDefault
    record(b, RecXf, xf(0, FormatDate, false, 0x04));        // XfDate
    record(b, RecXf, xf(0, FormatDateTime, false, 0x04));    // XfDateTime
    record(b, RecXf, xf(FontBold, 0, false, 0x08));          // XfHeader
    {
        QByteArray d;
        put16(d, 0x8000);   // built-in style on XF 0 ...
        put8(d, 0);         // ... Normal
        put8(d, 0xFF);
        record(b, RecStyle, d);
    }
    std::vector<qsizetype> sheetOffsetFields;
    for (const QString &name : sheetNames) {
        QByteArray d;
        put32(d, 0);        // stream offset of the sheet's BOF, filled in below
        put8(d, 0);         // visible
        put8(d, 0);         // worksheet
        putShortString(d, name);
        sheetOffsetFields.push_back(b.size() + 4);
        record(b, RecBoundSheet, d);
    }
    if (!m_strings.isEmpty())
        putStringTable(b, m_strings, references);
    record(b, RecEof, {});

    // Worksheets.
    for (qsizetype s = 0; s < sheetCount; ++s) {
        const qsizetype first = s * rowsPerSheet;
        const qsizetype last = std::min(rows, first + rowsPerSheet);

        patch32(b, sheetOffsetFields[size_t(s)], quint32(b.size()));
        putBof(b, BofWorksheet);

        for (int c = 0; c < columns; ++c) {
            QByteArray d;
            put16(d, quint16(c));
            put16(d, quint16(c));
            put16(d, quint16(std::clamp(widths[size_t(c)] + 2, 9, 62) * 256));
            put16(d, XfDefault);
            put16(d, 0);
            put16(d, 0);
            record(b, RecColInfo, d);
        }

        qsizetype sheetColumns = qsizetype(header.size());
        for (qsizetype r = first; r < last; ++r)
            sheetColumns = std::max(sheetColumns, qsizetype(m_rowEnds[size_t(r)]) - rowStart(r));
        const qsizetype sheetRows = headerRows + (last - first);
        {
            QByteArray d;
            put32(d, 0);                        // first row
            put32(d, quint32(sheetRows));       // last row + 1
            put16(d, 0);                        // first column
            put16(d, quint16(sheetColumns));    // last column + 1
            put16(d, 0);
            record(b, RecDimensions, d);
        }

        for (size_t c = 0; c < header.size(); ++c) {
            if (header[c].kind == Text)
                putTextCell(b, 0, quint16(c), XfHeader, quint32(header[c].payload));
        }
        for (qsizetype r = first; r < last; ++r) {
            const auto row = quint16(headerRows + (r - first));
            const qsizetype start = rowStart(r);
            for (qsizetype i = start; i < qsizetype(m_rowEnds[size_t(r)]); ++i) {
                const auto col = quint16(i - start);
                const quint64 payload = m_payloads[size_t(i)];
                switch (m_kinds[size_t(i)]) {
                case Text:
                    putTextCell(b, row, col, XfDefault, quint32(payload));
                    break;
                case Number:
                    putNumberCell(b, row, col, XfDefault, std::bit_cast<double>(payload));
                    break;
                case Date:
                    putNumberCell(b, row, col, XfDate, std::bit_cast<double>(payload));
                    break;
                case DateTime:
                    putNumberCell(b, row, col, XfDateTime, std::bit_cast<double>(payload));
                    break;
                default:
                    break;
                }
            }
        }

        record(b, RecWindow2, window2(s == 0));
        record(b, RecEof, {});
    }
    return b;
}
