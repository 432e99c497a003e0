/*
 * Rewrites the ToUnicode glyph maps of Type0 fonts in a finished PDF, so that text copied or
 * searched from it comes out as common characters. repaired reads the classic cross-reference
 * table at the end of the file. For each in-use uncompressed CMap stream it finds the font that
 * points to it, parses the map with readCMap, and writes it back with writeCMap, passing each text
 * through that font's SharedGlyphs. The new streams are spliced in, and every offset and startxref
 * is shifted by the size change of the edits before it. A file whose end or table is not
 * recognised comes back unchanged.
 */
#include "core/printing/PdfTextLayer.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace PdfTextLayer {

namespace {

// The glyph maps as the writer makes them: an uncompressed stream that
// starts with the CMap's resource header.
const QByteArray kCMapStart = "/CIDInit /ProcSet findresource begin";

// Each four hex digits make one UTF-16 unit: "4E00" gives U+4E00, a surrogate pair arrives as two
// units, and trailing digits short of four are dropped.
QString fromHex(const QByteArray &hex)
{
    QString text;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        text += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return text;
}

// Inverse of fromHex: four uppercase digits per UTF-16 unit.
QByteArray toHex(const QString &text)
{
    QByteArray hex;
    for (QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

// The glyph to text pairs of a CMap's bfrange and bfchar sections.
std::optional<QMap<uint, QString>> readCMap(const QByteArray &cmap)
{
    // The non-greedy match closes each section at the first end of the same kind.
    static const QRegularExpression section(QStringLiteral("begin(bfrange|bfchar)\\s(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // A token is a hex string, captured without its angle brackets, or an array bracket.
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]*)>|\\[|\\]"));
    QMap<uint, QString> map;
    for (auto s = section.globalMatch(QString::fromLatin1(cmap)); s.hasNext();) {
        const auto m = s.next();
        const bool range = m.captured(1) == u"bfrange";
        QList<QString> tokens;
        for (auto t = token.globalMatch(m.captured(2)); t.hasNext();) {
            const auto tm = t.next();
            tokens << (tm.captured(0).startsWith(u'<') ? tm.captured(1) : tm.captured(0));
        }
        // bfchar tokens come in pairs (glyph, text), bfrange tokens in triples (first, last, then
        // a text or an array of texts). A missing token, or a range running backwards or spanning
        // more than 65536 glyphs, rejects the whole map.
        for (qsizetype i = 0; i < tokens.size();) {
            if (i + 1 >= tokens.size())
                return std::nullopt;
            const uint first = tokens[i].toUInt(nullptr, 16);
            if (!range) {
                map.insert(first, fromHex(tokens[i + 1].toLatin1()));
                i += 2;
                continue;
            }
            if (i + 2 >= tokens.size())
                return std::nullopt;
            const uint last = tokens[i + 1].toUInt(nullptr, 16);
            if (last < first || last - first > 0xFFFF)
                return std::nullopt;
            // Array form: one text per glyph, counted up from first until the closing bracket.
            if (tokens[i + 2] == u"[") {
                i += 3;
                for (uint g = first; i < tokens.size() && tokens[i] != u"]"; ++i, ++g)
                    map.insert(g, fromHex(tokens[i].toLatin1()));
                ++i;
            } else {
                QString text = fromHex(tokens[i + 2].toLatin1());
                // Single-text form: the last UTF-16 unit grows by one per glyph, so <0010> <0012>
                // <4E00> maps 0x10, 0x11 and 0x12 to U+4E00, U+4E01 and U+4E02.
                for (uint g = first; g <= last; ++g) {
                    map.insert(g, text);
                    if (!text.isEmpty())
                        text.back() = QChar(char16_t(text.back().unicode() + 1));
                }
                i += 3;
            }
        }
    }
    return map;
}

QByteArray writeCMap(const QMap<uint, QString> &map, const SharedGlyphs &shared)
{
    // The output begins with kCMapStart and has a bare /Length header, so cmapEdit recognises a
    // rewritten map again.
    QByteArray out = kCMapStart + "\n12 dict begin\nbegincmap\n"
                                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                                  "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                                  "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // QMap keys come sorted, so glyphs go out in ascending order, with every range spread into
    // single bfchar entries: 250 glyphs give sections of 100, 100 and 50.
    const QList<uint> glyphs = map.keys();
    // At most a hundred entries a section, as the format asks.
    for (qsizetype i = 0; i < glyphs.size(); i += 100) {
        const qsizetype n = std::min<qsizetype>(100, glyphs.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(glyphs[k], 16).rightJustified(4, '0').toUpper() + "> <"
                   + toHex(shared.readable(map.value(glyphs[k]))) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// A span of the input bytes and what replaces it; repaired sorts the spans and needs them not to
// overlap.
struct Edit {
    qsizetype start, end;   // the bytes replaced, [start, end)
    QByteArray bytes;
};

// The object at offset when it is a glyph map: its replacement.
// The fonts of the file by the object of their glyph map.
QHash<qsizetype, QByteArray> fontsByMap(const QByteArray &pdf, const QList<qsizetype> &offsets)
{
    // Recognised only when the dictionary is among the first 400 bytes of the object, in the order
    // /Type /Font /Subtype /Type0 /BaseFont, with /ToUnicode before any '>'. The key is the
    // ToUnicode object number and the value the BaseFont name.
    static const QRegularExpression font(QStringLiteral("^\\d+ 0 obj\\s*<<\\s*/Type\\s*/Font\\s*/Subtype\\s*/Type0\\s*/BaseFont\\s*/(\\S+)"
                                                       "[^>]*/ToUnicode\\s+(\\d+) 0 R"));
    QHash<qsizetype, QByteArray> fonts;
    for (qsizetype offset : offsets) {
        const auto m = font.match(QString::fromLatin1(pdf.mid(offset, 400)));
        if (m.hasMatch())
            fonts.insert(m.captured(2).toLongLong(), m.captured(1).toLatin1());
    }
    return fonts;
}

std::optional<Edit> cmapEdit(const QByteArray &pdf, qsizetype offset, const QHash<qsizetype, QByteArray> &fonts)
{
    // The dictionary must hold /Length alone, so a stream with a filter does not match and is left
    // as it is.
    static const QRegularExpression head(QStringLiteral("^(\\d+) 0 obj\\s*<<\\s*/Length (\\d+)\\s*>>\\s*stream\\r?\\n"));
    const QString start = QString::fromLatin1(pdf.mid(offset, 80));
    const auto m = head.match(start);
    if (!m.hasMatch())
        return std::nullopt;
    const qsizetype dataStart = offset + m.capturedLength(0);
    const qsizetype length = m.captured(2).toLongLong();
    // The data must start with the writer's CMap header and end inside the file.
    if (!pdf.mid(dataStart, kCMapStart.size()).startsWith(kCMapStart) || dataStart + length > pdf.size())
        return std::nullopt;
    const auto map = readCMap(pdf.mid(dataStart, length));
    if (!map)
        return std::nullopt;
    // The font name is looked up by this object's number; a stream that no recognised font points
    // to gets an empty name.
    const QByteArray cmap = writeCMap(*map, SharedGlyphs::named(fonts.value(m.captured(1).toLongLong())));
    const QByteArray object = m.captured(1).toLatin1() + " 0 obj\n<< /Length " + QByteArray::number(cmap.size())
                              + " >>\nstream\n" + cmap;
    // The edit ends where the old data ends: the original endstream and endobj follow the new
    // data, and the new /Length counts the new data only.
    return Edit{offset, dataStart + length, object};
}

struct XrefEntry {
    qsizetype offset;
    QByteArray rest;   // " 00000 n \n"
};

} // namespace

// The cache key ignores size, so every size of one face shares one scan; each call returns a new
// SharedGlyphs holding the cached table.
SharedGlyphs SharedGlyphs::of(const QFont &font)
{
    // One scan of the ideographs per font a program run meets.
    static QHash<QString, QHash<char32_t, char32_t>> known;
    const QString key = QStringLiteral("%1|%2|%3").arg(font.family()).arg(font.bold()).arg(font.italic());
    if (!known.contains(key))
        known.insert(key, scan(font));
    SharedGlyphs shared;
    shared.m_ideographs = known.value(key);
    return shared;
}

SharedGlyphs SharedGlyphs::named(const QByteArray &postScriptName)
{
    // "ABCDEF+NotoSansCJKsc-Bold": a subset mark, the family without its
    // blanks, the style.
    QString name = QString::fromLatin1(postScriptName);
    // Without a '+', indexOf gives -1 and the whole name is kept.
    name = name.mid(name.indexOf(u'+') + 1);
    const QString style = name.section(u'-', 1).toLower();
    // The example gives family "NotoSansCJKsc" and style "bold"; the first installed family that
    // matches once its blanks are removed, ignoring case, is used.
    const QString family = name.section(u'-', 0, 0);
    for (const QString &f : QFontDatabase::families()) {
        if (QString(f).remove(u' ').compare(family, Qt::CaseInsensitive) != 0)
            continue;
        QFont font(f);
        font.setBold(style.contains(QStringLiteral("bold")));
        font.setItalic(style.contains(QStringLiteral("italic")) || style.contains(QStringLiteral("oblique")));
        return of(font);
    }
    // No installed family matches: an empty table, with which readable changes only tabs and line
    // breaks.
    return {};
}

QHash<char32_t, char32_t> SharedGlyphs::scan(const QFont &font)
{
    QFont sized = font;
    sized.setPixelSize(64);
    const QRawFont raw = QRawFont::fromFont(sized);
    QHash<char32_t, char32_t> result;
    if (!raw.isValid())
        return result;
    // Builds the code points of an inclusive range and gets the raw font's glyph for each, in the
    // same order.
    auto glyphsOf = [&raw](char32_t from, char32_t to) {
        QList<char32_t> chars;
        for (char32_t c = from; c <= to; ++c)
            chars << c;
        const QString text = QString::fromUcs4(chars.constData(), chars.size());
        return std::pair{chars, raw.glyphIndexesForString(text)};
    };
    // The first ideograph of the common set, else of extension A, drawn by
    // each glyph.
    QHash<quint32, char32_t> ideographOf;
    // The common set is scanned first, so a glyph drawn for both a common and an extension A
    // ideograph records the common one.
    for (const auto &[from, to] : {std::pair<char32_t, char32_t>{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}) {
        const auto [chars, glyphs] = glyphsOf(from, to);
        for (qsizetype i = 0; i < chars.size() && i < glyphs.size(); ++i)
            if (glyphs[i] != 0 && !ideographOf.contains(glyphs[i]))
                ideographOf.insert(glyphs[i], chars[i]);
    }
    // Radicals and extension A characters drawn with such a glyph.
    for (const auto &[from, to] : {std::pair<char32_t, char32_t>{0x2E80, 0x2FDF}, {0x3400, 0x4DBF}}) {
        const auto [chars, glyphs] = glyphsOf(from, to);
        for (qsizetype i = 0; i < chars.size() && i < glyphs.size(); ++i) {
            const char32_t ideograph = ideographOf.value(glyphs[i]);
            // Glyph 0 (absent from the font) and characters that are their own first ideograph are
            // skipped: if the font draws U+2F00 with its glyph for U+4E00, then U+2F00 maps to
            // U+4E00.
            if (glyphs[i] != 0 && ideograph != 0 && ideograph != chars[i])
                result.insert(chars[i], ideograph);
        }
    }
    return result;
}

QString SharedGlyphs::readable(const QString &mapped) const
{
    QString out;
    // Works by code point, so characters outside the BMP pass through whole.
    for (char32_t c : mapped.toUcs4()) {
        if (const auto it = m_ideographs.constFind(c); it != m_ideographs.constEnd()) {
            const char32_t ideograph = *it;
            out += QString::fromUcs4(&ideograph, 1);
        } else if (c == u'\t' || c == u'\n' || c == u'\r') {
            out += u' ';   // the font's blank glyph serves these too
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return out;
}

QByteArray repaired(const QByteArray &pdf)
{
    // The cross-reference table at the end: "xref", "0 N", then N entries
    // of twenty bytes.
    static const QRegularExpression tail(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    // Unless the last 64 bytes end in startxref, an offset and %%EOF, the file comes back as it
    // is.
    const auto t = tail.match(QString::fromLatin1(pdf.right(64)));
    if (!t.hasMatch())
        return pdf;
    const qsizetype xref = t.captured(1).toLongLong();
    static const QRegularExpression xrefHead(QStringLiteral("^xref\\r?\\n0 (\\d+)\\r?\\n"));
    // Only one subsection, starting at object 0, is understood.
    const auto x = xrefHead.match(QString::fromLatin1(pdf.mid(xref, 40)));
    if (!x.hasMatch())
        return pdf;
    const qsizetype count = x.captured(1).toLongLong();
    const qsizetype entriesStart = xref + x.capturedLength(0);
    // Every twenty-byte entry must lie inside the file.
    if (entriesStart + count * 20 > pdf.size())
        return pdf;
    QList<XrefEntry> entries;
    QList<Edit> edits;
    QList<qsizetype> inUse;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray line = pdf.mid(entriesStart + i * 20, 20);
        entries.append({line.left(10).toLongLong(), line.mid(10)});
        // Byte 17 of an entry is its type letter; only in-use objects are examined.
        if (line.at(17) == 'n')
            inUse << entries.last().offset;
    }
    const auto fonts = fontsByMap(pdf, inUse);
    for (qsizetype offset : inUse)
        if (auto edit = cmapEdit(pdf, offset, fonts))
            edits.append(*edit);
    if (edits.isEmpty())
        return pdf;
    // Sorted by start, so the splice below copies the file in one forward pass.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start < b.start; });
    // Adds the size change of each edit that starts before offset. With edits at 1000 growing by
    // 30 and at 5000 shrinking by 10, 3000 moves to 3030, 6000 to 6020. An edit starting exactly
    // at offset does not move it, so an edited object keeps its place.
    auto moved = [&edits](qsizetype offset) {
        qsizetype shift = 0;
        for (const Edit &e : edits)
            if (e.start < offset)
                shift += e.bytes.size() - (e.end - e.start);
        return offset + shift;
    };
    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const Edit &e : edits) {
        // Overlapping edits, or an edit reaching past the table's start, abandon the whole repair.
        if (e.start < at || e.end > xref)
            return pdf;
        out += pdf.mid(at, e.start - at) + e.bytes;
        at = e.end;
    }
    out += pdf.mid(at, xref - at);
    // No object is added or removed, so the count stays; lines are rewritten with LF endings.
    out += "xref\n0 " + QByteArray::number(count) + '\n';
    for (const XrefEntry &e : entries)
        out += QByteArray::number(e.rest.at(7) == 'n' ? moved(e.offset) : e.offset).rightJustified(10, '0') + e.rest;
    const qsizetype trailer = entriesStart + count * 20;
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    // The trailer between the table and the last startxref is copied as is; startxref then gets
    // the shifted table offset.
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(moved(xref)) + "\n%%EOF\n";
    return out;
}

bool writeFile(const QString &path, const QByteArray &pdf, QString *error)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(repaired(pdf)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool repairFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray pdf = file.readAll();
    file.close();
    const QByteArray fixed = repaired(pdf);
    // A file that needs no change is not written again and counts as success.
    return fixed == pdf || writeFile(path, fixed, error);
}

} // namespace PdfTextLayer
