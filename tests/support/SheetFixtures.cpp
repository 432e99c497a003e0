/*
 * Writes test spreadsheets in three ways. CSV text is built here as UTF-8, UTF-8 with BOM or GBK.
 * ODS is a hand-built zip holding content.xml. XLS/XLSX go through SpreadsheetFile, fed row by row
 * from the grid. The zip writer puts each member's local header and data first and gathers the
 * central directory entries alongside. It appends the directory and its end record last, with
 * offsets taken from the bytes already written.
 */
#include "SheetFixtures.h"

#include "core/base/TextCodec.h"
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QDate>
#include <QFile>

#include <array>

#include <zlib.h>

namespace SheetFixtures {

namespace {

quint32 crc32(const QByteArray &data)
{
    // Table of the zip format's CRC-32, built once on the first call; each entry is the remainder
    // of one byte after eight shift steps.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starts from all ones and inverts at the end, as zip's CRC-32 does; an empty input yields 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void le16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void le32(QByteArray &b, quint32 v) { le16(b, quint16(v & 0xFFFF)); le16(b, quint16(v >> 16)); }

QByteArray deflated(const QByteArray &data)
{
    z_stream z{};
    // Negative window bits give raw deflate data with no zlib header or trailer, the form zip's
    // method 8 stores.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call below can
    // finish in one pass; the buffer is then cut to total_out.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace

QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &members, quint16 method)
{
    QByteArray zip, directory;
    for (const auto &[name, plain] : members) {
        // Offset of this member's local header, which its central directory entry must point at.
        const quint32 offset = quint32(zip.size());
        // The CRC and uncompressed size are always of the plain bytes; method 0 and any method but
        // 8 store those bytes unchanged.
        const quint32 crc = crc32(plain);
        const QByteArray data = method == 8 ? deflated(plain) : plain;
        QByteArray header;
        le32(header, 0x04034b50);
        le16(header, 10);
        le16(header, 0);
        le16(header, method);
        // Modification time and date are fixed, so the same members give the same archive bytes on
        // every run.
        le16(header, 0);
        le16(header, 0x21);
        le32(header, crc);
        le32(header, quint32(data.size()));
        le32(header, quint32(plain.size()));
        le16(header, quint16(name.size()));
        le16(header, 0);
        zip += header + name + data;
        // The matching central directory entry, collected apart and appended only after every
        // member's data.
        le32(directory, 0x02014b50);
        le16(directory, 20);
        le16(directory, 10);
        le16(directory, 0);
        le16(directory, method);
        le16(directory, 0);
        le16(directory, 0x21);
        le32(directory, crc);
        le32(directory, quint32(data.size()));
        le32(directory, quint32(plain.size()));
        le16(directory, quint16(name.size()));
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, 0);
        le32(directory, 0);
        le32(directory, offset);
        directory += name;
    }
    // The end record counts the members twice (this disk and in total), then gives the directory's
    // size and where it starts.
    const quint32 start = quint32(zip.size());
    zip += directory;
    le32(zip, 0x06054b50);
    le16(zip, 0);
    le16(zip, 0);
    le16(zip, quint16(members.size()));
    le16(zip, quint16(members.size()));
    le32(zip, quint32(directory.size()));
    le32(zip, start);
    le16(zip, 0);
    return zip;
}

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QByteArray odsContent(const Grid &grid)
{
    // One table named Sheet1, with a row element per grid row and a cell per value; invalid values
    // become empty cells.
    QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
            "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">");
    for (const QVariantList &row : grid) {
        xml += QStringLiteral("<table:table-row>");
        for (const QVariant &cell : row) {
            if (!cell.isValid()) {
                xml += QStringLiteral("<table:table-cell/>");
            } else if (cell.typeId() == QMetaType::QDate) {
                const QString iso = cell.toDate().toString(Qt::ISODate);
                xml += QStringLiteral("<table:table-cell office:value-type=\"date\" office:date-value=\"%1\">"
                                      "<text:p>%1</text:p></table:table-cell>").arg(iso);
            } else if (cell.typeId() == QMetaType::Double) {
                // Seventeen significant digits let the double read back unchanged, e.g. 0.1 is
                // written 0.10000000000000001, which parses back to exactly the same double.
                const QString v = QString::number(cell.toDouble(), 'g', 17);
                xml += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\">"
                                      "<text:p>%1</text:p></table:table-cell>").arg(v);
            } else {
                // Only text is escaped; date and number strings hold no markup characters.
                xml += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                                      "</table:table-cell>").arg(escaped(cell.toString()));
            }
        }
        xml += QStringLiteral("</table:table-row>");
    }
    xml += QStringLiteral("</table:table></office:spreadsheet></office:body></office:document-content>");
    return xml.toUtf8();
}

QString csvField(const QVariant &cell)
{
    QString text;
    if (cell.typeId() == QMetaType::QDate)
        text = cell.toDate().toString(Qt::ISODate);
    else if (cell.typeId() == QMetaType::Double)
        text = QString::number(cell.toDouble(), 'g', 17);
    else
        text = cell.toString();
    // A field with a comma, quote or line feed is quoted and its quotes doubled: a"b becomes
    // "a""b".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n'))
        text = u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncates an existing file; true only when open succeeds and every byte is written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

QString extension(Kind kind)
{
    switch (kind) {
    case Kind::Xls: return QStringLiteral(".xls");
    case Kind::Xlsx: return QStringLiteral(".xlsx");
    case Kind::Ods: return QStringLiteral(".ods");
    // All three CSV kinds share .csv.
    default: return QStringLiteral(".csv");
    }
}

QString name(Kind kind)
{
    switch (kind) {
    case Kind::Xls: return QStringLiteral("xls");
    case Kind::Xlsx: return QStringLiteral("xlsx");
    case Kind::Ods: return QStringLiteral("ods");
    case Kind::CsvUtf8: return QStringLiteral("csv utf-8");
    case Kind::CsvUtf8Bom: return QStringLiteral("csv utf-8 bom");
    case Kind::CsvGbk: return QStringLiteral("csv gbk");
    }
    // Reached only for a value outside the enum's six names.
    return QString();
}

bool write(const QString &path, Kind kind, const Grid &grid)
{
    switch (kind) {
    case Kind::Xls:
    case Kind::Xlsx: {
        SpreadsheetFile::Source source;
        // The first grid row becomes the headings; an empty grid gives none.
        source.headers = grid.isEmpty() ? QStringList() : [&] {
            QStringList h;
            for (const QVariant &v : grid.first())
                h << v.toString();
            return h;
        }();
        // next starts at 1 because row 0 went to the headings. The lambda captures next and grid
        // by reference, so source is only valid while this block runs.
        int next = 1;
        source.next = [&](QVariantList &row) {
            if (next >= grid.size())
                return false;
            row = grid[next++];
            return true;
        };
        QString error;
        return SpreadsheetFile::write(path, kind == Kind::Xls ? SpreadsheetFile::Format::Xls
                                                              : SpreadsheetFile::Format::Xlsx,
                                      source, {}, &error);
    }
    case Kind::Ods:
        // mimetype goes first and is stored (method 0), as ODF readers expect of that member.
        return writeBytes(path, zipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                           {"content.xml", odsContent(grid)}}));
    default: {
        QStringList lines;
        for (const QVariantList &row : grid) {
            QStringList fields;
            for (const QVariant &cell : row)
                fields << csvField(cell);
            lines << fields.join(u',');
        }
        // Rows end in CRLF, the last one included; an empty grid writes just CRLF.
        const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        if (kind == Kind::CsvGbk)
            return writeBytes(path, TextCodec::toGbk(text));
        // The three bytes are the UTF-8 byte order mark.
        return writeBytes(path, (kind == Kind::CsvUtf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8());
    }
    }
}

} // namespace SheetFixtures
