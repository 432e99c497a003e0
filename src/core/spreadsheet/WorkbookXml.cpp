#include "core/spreadsheet/WorkbookXml.h"

#include "core/spreadsheet/ZipArchive.h"

namespace WorkbookXml {

bool read(ZipArchive &zip, const QString &part, const std::function<bool(QXmlStreamReader &)> &onToken,
          QString *error)
{
    error->clear();
    QXmlStreamReader xml;
    int depth = 0;
    bool ended = false;
    std::size_t run = 0;   // bytes since the last '<' or '>'
    const bool read = zip.read(part, [&](const char *data, std::size_t size) {
        // The XML reader holds a text or a tag whole before it hands it on;
        // one longer than any cell may be is refused before it takes the
        // memory.
        // (A piece is far shorter than the limit, so only the stretch that
        // runs over from earlier pieces counts.)
        std::size_t first = 0;
        while (first < size && data[first] != '<' && data[first] != '>')
            ++first;
        if (run + first > MaxRunBytes) {
            *error = QStringLiteral("部件 %1 中有一段超过 %2 MB 的文字，不是正常的工作簿").arg(part).arg(MaxRunBytes >> 20);
            return false;
        }
        std::size_t last = size;
        while (last > first && data[last - 1] != '<' && data[last - 1] != '>')
            --last;
        run = first == size ? run + size : size - last;
        xml.addData(QByteArray(data, qsizetype(size)));
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::Invalid) {
                if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                    return true;
                *error = QStringLiteral("部件 %1 第 %2 行有误: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
                return false;
            }
            if (token == QXmlStreamReader::EndDocument) {
                ended = true;
                return true;
            }
            if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth) {
                *error = QStringLiteral("部件 %1 的元素嵌套超过 %2 层").arg(part).arg(MaxDepth);
                return false;
            }
            if (!onToken(xml))
                return false;
            if (token == QXmlStreamReader::EndElement)
                --depth;
        }
    });
    if (!read) {
        if (error->isEmpty())
            *error = zip.errorString();
        return false;
    }
    if (!ended) {
        *error = QStringLiteral("部件 %1 不完整").arg(part);
        return false;
    }
    return true;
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
    for (; i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128 && c <= 0x7FFFFFFF; ++i)
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    for (; i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9' && r <= 0x7FFFFFFF; ++i)
        r = r * 10 + (ref[i].unicode() - '0');
    if (c == 0 || r == 0 || i != ref.size())
        return false;
    *row = int(std::min<qint64>(r - 1, 0x7FFFFFFF));
    *column = int(std::min<qint64>(c - 1, 0x7FFFFFFF));
    return true;
}

} // namespace WorkbookXml
