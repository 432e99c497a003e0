/*
 * Reads one XML part of a zipped workbook as it is inflated and hands each token to a caller's
 * callback, either through QXmlStreamReader (read) or the lighter XmlScanner (scan). Both paths
 * check each inflated piece with withinRun before parsing it, refuse elements nested past
 * SheetLimits::MaxDepth, and keep the first error set. The remaining helpers decode the text forms
 * workbook readers meet: "_xHHHH_" escapes and A1-style cell references.
 */
#include "core/spreadsheet/WorkbookXml.h"

#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/XmlScanner.h"
#include "core/spreadsheet/ZipArchive.h"

#include <cstring>

namespace WorkbookXml {

namespace {

// A text or a tag is held whole until it ends, and each one starts with '<'
// ('<' stands nowhere else in XML); a stretch without one longer than any
// cell may be is refused before it takes the memory. (A piece is far
// shorter than the limit, so only the stretch that runs over from earlier
// pieces counts.)
bool withinRun(const QString &part, const char *data, std::size_t size, std::size_t *run, QString *error)
{
    // before counts the bytes of this piece ahead of its first '<'; they extend the stretch left
    // open by earlier pieces.
    const void *first = std::memchr(data, '<', size);
    const std::size_t before = first ? std::size_t(static_cast<const char *>(first) - data) : size;
    if (*run + before > SheetLimits::MaxRunBytes) {
        *error = QStringLiteral("部件 %1 中有一段超过 %2 MB 的文字，不是正常的工作簿").arg(part).arg(SheetLimits::MaxRunBytes >> 20);
        return false;
    }
    // last ends just past the piece's final '<', so the bytes after it open the next stretch: for
    // "ab<cd", before is 2, last is 3 and run becomes 2; a piece with no '<' adds its whole size
    // to run.
    std::size_t last = size;
    while (last > before && data[last - 1] != '<')
        --last;
    *run = first ? size - last : *run + size;
    return true;
}

} // namespace

bool read(ZipArchive &zip, const QString &part, const std::function<bool(QXmlStreamReader &)> &onToken,
          QString *error)
{
    error->clear();
    QXmlStreamReader xml;
    int depth = 0;
    bool ended = false;
    std::size_t run = 0;   // bytes since the last '<'
    // Returning false from this callback stops the inflation, and zip.read then returns false.
    const bool read = zip.read(part, [&](const char *data, std::size_t size) {
        if (!withinRun(part, data, size, &run, error))
            return false;
        xml.addData(QByteArray(data, qsizetype(size)));
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                // The reader has used up the data it was given; returning true asks for the next
                // piece, and readNext resumes where it stopped.
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return true;
                *error = QStringLiteral("部件 %1 第 %2 行有误: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
                return false;
            }
            if (token == QXmlStreamReader::EndDocument) {
                ended = true;
                return true;
            }
            // The depth is checked before onToken, so an element nested too deeply never reaches
            // the caller; it drops only after onToken has seen the EndElement.
            if (token == QXmlStreamReader::StartElement && ++depth > SheetLimits::MaxDepth) {
                *error = QStringLiteral("部件 %1 的元素嵌套超过 %2 层").arg(part).arg(SheetLimits::MaxDepth);
                return false;
            }
            if (!onToken(xml))
                return false;
            if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    });
    if (!read) {
        // An error already set by withinRun, the parser or onToken is kept; only a failure inside
        // the archive itself takes zip's message.
        if (error->isEmpty())
            *error = zip.errorString();
        return false;
    }
    // All data was inflated without reaching EndDocument, so the part was cut short.
    if (!ended) {
        *error = QStringLiteral("部件 %1 不完整").arg(part);
        return false;
    }
    return true;
}

bool scan(ZipArchive &zip, const QString &part, const std::function<bool(XmlScanner &, int token)> &onToken,
          QString *error)
{
    error->clear();
    XmlScanner xml;
    std::size_t run = 0;
    // Drains every token the scanner can give from the data so far; NeedMore returns to fetch the
    // next piece.
    auto fed = [&]() {
        for (;;) {
            const XmlScanner::Token token = xml.next();
            switch (token) {
            case XmlScanner::NeedMore:
            case XmlScanner::Finished: return true;
            case XmlScanner::Error:
                *error = QStringLiteral("部件 %1 有误: %2").arg(part, xml.errorString());
                return false;
            case XmlScanner::Start:
                if (xml.depth() > SheetLimits::MaxDepth) {
                    *error = QStringLiteral("部件 %1 的元素嵌套超过 %2 层").arg(part).arg(SheetLimits::MaxDepth);
                    return false;
                }
                break;
            default: break;
            }
            if (!onToken(xml, token))
                return false;
        }
    };
    const bool read = zip.read(part, [&](const char *data, std::size_t size) {
        if (!withinRun(part, data, size, &run, error))
            return false;
        xml.addData(data, size);
        return fed();
    });
    if (!read) {
        if (error->isEmpty())
            *error = zip.errorString();
        return false;
    }
    // Marks the input as complete, so this last drain can end in Finished or report a part cut off
    // mid-token.
    xml.finishData();
    return fed();
}

void decodeEscapes(std::string *utf8)
{
    std::size_t at = utf8->find("_x");
    if (at == std::string::npos)
        return;
    std::string out;
    out.reserve(utf8->size());
    std::size_t from = 0;
    auto hex = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (; at != std::string::npos; at = utf8->find("_x", at + 1)) {
        // at < from skips a "_x" that overlaps an escape already decoded: in "_x005F_x0041_" the
        // first escape becomes "_", and the "_x" at 6 is skipped, leaving "_x0041_" as text.
        if (at < from || at + 7 > utf8->size() || (*utf8)[at + 6] != '_')
            continue;
        unsigned code = 0;
        bool ok = true;
        // All four characters are read even after a bad one; ok stays false if any is not hex, so
        // "_x000D_" gives 13 but "_x00G1_" is copied unchanged.
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const int v = hex((*utf8)[i]);
            ok = ok && v >= 0;
            code = code * 16 + unsigned(std::max(v, 0));
        }
        if (!ok)
            continue;
        out.append(*utf8, from, at - from);
        // The code becomes one UTF-16 unit, written out in UTF-8.
        const QByteArray c = QString(QChar(char16_t(code))).toUtf8();
        out.append(c.constData(), std::size_t(c.size()));
        from = at + 7;
    }
    out.append(*utf8, from, std::string::npos);
    utf8->swap(out);
}

QString decodeEscapes(const QString &text)
{
    qsizetype at = text.indexOf(u"_x");
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; at >= 0; at = text.indexOf(u"_x", at + 1)) {
        if (at < from || at + 7 > text.size() || text[at + 6] != u'_')
            continue;
        bool ok = false;
        const uint code = QStringView(text).mid(at + 2, 4).toUInt(&ok, 16);
        if (!ok)
            continue;
        out += QStringView(text).mid(from, at - from);
        out += QChar(char16_t(code));
        from = at + 7;
    }
    out += QStringView(text).mid(from);
    return out;
}

bool cellAddress(QStringView ref, int *row, int *column)
{
    qint64 c = 0, r = 0;
    qsizetype i = 0;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    // Only ASCII letters count, in either case, base 26 with A as 1: "$AA$3" gives 27 and then 3,
    // so column 26 and row 2. Each loop stops once its value passes 0x7FFFFFFF.
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128 && c <= 0x7FFFFFFF; ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9' && r <= 0x7FFFFFFF; ++i)
        r = r * 10 + (ref[i].unicode() - '0');
    // A valid reference needs at least one letter, then at least one digit, and nothing after
    // them; a value cut off by the overflow guard leaves characters unread and so fails here.
    if (c == 0 || r == 0 || i != ref.size())
        return false;
    *row = int(std::min<qint64>(r - 1, 0x7FFFFFFF));
    *column = int(std::min<qint64>(c - 1, 0x7FFFFFFF));
    return true;
}

} // namespace WorkbookXml
