/*
 * Turns a file on disk into one SheetData sheet. read clears the sheet, asks detect for the kind
 * by the file's first bytes (never its name), and hands the path to the matching reader: FreeXL on
 * a rebuilt copy for legacy workbooks, the zip readers for .xlsx and .ods, or a whole-file read
 * fed to parseText or parseHtml for text and HTML. Every reader reports through one reason string
 * that read prefixes with the path. A successful read is followed by SheetData::finish, and a
 * failure, a sheet with no rows or exhausted memory each end with the sheet cleared.
 */
#include "core/spreadsheet/SheetReader.h"

#include "core/base/InputText.h"
#include "core/base/TextCodec.h"
#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryFile>

#include <freexl.h>

#include <cstring>
#include <new>

// ------------------------------------------------------------------ legacy workbooks through FreeXL

namespace SheetFormats {

bool readXls(const QString &path, const QString &sheetName, SheetData *sheet, QString *error)
{
    // FreeXL is never given the user's file itself: xlsCleanCopy first writes a rebuilt compound
    // file holding only the workbook stream into this temporary file, which QTemporaryFile removes
    // when it goes out of scope.
    QTemporaryFile copy;
    if (!copy.open()) {
        *error = QStringLiteral("无法创建临时文件：%1").arg(copy.errorString());
        return false;
    }
    if (const QString unsound = xlsCleanCopy(path, copy); !unsound.isEmpty()) {
        *error = unsound;
        return false;
    }
    // Closing flushes the copy so FreeXL, which opens it again by name, reads all of it.
    copy.close();
    const void *handle = nullptr;
    // A handle that was set despite a failed open is still closed before returning.
    if (freexl_open(QFile::encodeName(copy.fileName()).constData(), &handle) != FREEXL_OK || !handle) {
        if (handle)
            freexl_close(handle);
        *error = QStringLiteral("不是可以读取的Excel文件，或文件已损坏");
        return false;
    }
    // Closes the handle on every return below, including the failures inside the cell loop.
    struct Close {
        const void *handle;
        ~Close() { freexl_close(handle); }
    } close{handle};
    // Every sheet name is collected first so that a missing name can be reported together with the
    // names the file does have.
    unsigned count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    unsigned short index = 0;
    QStringList names;
    for (unsigned i = 0; i < count; ++i) {
        const char *name = nullptr;
        freexl_get_worksheet_name(handle, (unsigned short)i, &name);
        names << QString::fromUtf8(name ? name : "");
    }
    // Sheet choice: the named sheet; else the sheet shown when saved, when xlsShownSheet gives an
    // index past 0 and below count; else index 0, which is also what -1 or an index at or past
    // count leaves.
    if (!sheetName.isEmpty()) {
        const qsizetype at = names.indexOf(sheetName);
        if (at < 0) {
            *error = QStringLiteral("文件中没有名为“%1”的工作表（有: %2）").arg(sheetName, names.join(QStringLiteral("、")));
            return false;
        }
        index = (unsigned short)at;
    } else if (const int shown = xlsShownSheet(path); shown > 0 && shown < int(count)) {
        index = (unsigned short)shown;
    }
    // names.value gives an empty name when index is outside the list, as with a file that reports
    // no sheets.
    sheet->setName(names.value(index));
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, index) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        *error = QStringLiteral("工作表无法读取");
        return false;
    }
    // Checked before any cell is asked for, so a sheet claiming more than MaxRows rows or
    // MaxColumns columns is refused without walking its grid.
    if (rows > unsigned(SheetLimits::MaxRows) || columns > SheetLimits::MaxColumns) {
        *error = QStringLiteral("工作表超过 %1 行或 %2 列").arg(SheetLimits::MaxRows).arg(SheetLimits::MaxColumns);
        return false;
    }
    // Every position of the grid is asked for, empty ones included; FREEXL_CELL_NULL and any other
    // type fall to default and store nothing.
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                *error = QStringLiteral("工作表无法读取");
                return false;
            }
            const int row = int(r), column = int(c);
            // The cap is checked only before a cell that would be stored, so an empty cell never
            // fails on a full sheet.
            if (v.type != FREEXL_CELL_NULL && sheet->isFull()) {
                *error = QStringLiteral("工作表的单元格超过 %1 个").arg(SheetLimits::MaxCells);
                return false;
            }
            switch (v.type) {
            case FREEXL_CELL_INT: sheet->setNumber(row, column, double(v.value.int_value)); break;
            case FREEXL_CELL_DOUBLE: sheet->setNumber(row, column, v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Dates come as text: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss", "hh:mm:ss".
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Plain text, shared-string text and the date and time kinds are all copied as
                // UTF-8 bytes with their length.
                sheet->setText(row, column, v.value.text_value, std::strlen(v.value.text_value));
                break;
            default: break;
            }
        }
    }
    return true;
}

} // namespace SheetFormats

// ------------------------------------------------------------------ text files

namespace SheetReader {

namespace {

// Our CSV export puts an apostrophe before text a spreadsheet would run as
// a formula (InputText::csvSafe); the field is what follows it.
QString withoutFormulaGuard(const QString &field)
{
    // The apostrophe is stripped only when csvSafe of the rest rebuilds the whole field, that is,
    // when it is exactly the guard the export adds; a field whose rest csvSafe would leave
    // unguarded keeps its apostrophe.
    if (field.size() >= 2 && field[0] == u'\'' && InputText::csvSafe(field.mid(1)) == field)
        return field.mid(1);
    return field;
}

// The line (from 1) at position at of text.
int lineAt(const QString &text, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at && i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++line;
    return line;
}

// A damaged UTF-16 file may hold halves of surrogate pairs alone; each
// becomes U+FFFD, so no text read holds what UTF-8 cannot.
QString withoutLoneSurrogates(QString text)
{
    // A high half followed by a low half is a pair and both are stepped over; any other surrogate,
    // including a low half met first, is replaced.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    // Only a UTF-16 byte order mark selects UTF-16; every other file, with or without a UTF-8
    // mark, goes to decodeUtf8OrGbk.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The two bytes are the file's BOM; a U+FEFF after them is the text's own.
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::ConvertInitialBom);
        // Lone surrogate halves are replaced as well, so the text can always be held as UTF-8.
        return withoutLoneSurrogates(utf16.decode(bytes.mid(2)));
    }
    return TextCodec::decodeUtf8OrGbk(bytes);
}

bool parseText(const QByteArray &bytes, char16_t separator, SheetData *sheet, QString *error)
{
    const QString text = decodeText(bytes);
    const QChar *const begin = text.constData();
    const QChar *p = begin;
    const QChar *const end = p + text.size();
    // A field ends at the separator or at either line-end character; a CR LF pair after a field is
    // taken together below.
    auto endsField = [separator](QChar c) { return c == separator || c == u'\n' || c == u'\r'; };
    int row = 0, column = 0;
    QString field;
    // Each pass reads one field at p, stores it when non-empty, then steps over one separator
    // (next column) or one line end (next row). Example: the line a,"b""c"x puts a in column 0 and
    // b"cx in column 1.
    while (p < end) {
        field.clear();
        if (*p == u'"') {
            // opened keeps the quote's position so the error can name its line.
            const QChar *opened = p++;
            bool closed = false;
            while (p < end) {
                if (*p == u'"') {
                    // A doubled quote inside the quotes is one literal quote; a single one closes
                    // the field.
                    if (p + 1 < end && p[1] == u'"') {
                        field += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    closed = true;
                    break;
                }
                field += *p++;
            }
            // An open quote at the end of input fails the whole read rather than taking the rest
            // of the file as one cell.
            if (!closed) {
                *error = QStringLiteral("第 %1 行的引号没有结束，文件无法读取").arg(lineAt(text, opened - begin));
                return false;
            }
            // Text after the closing quote belongs to the field.
            while (p < end && !endsField(*p))
                field += *p++;
        } else {
            const QChar *start = p;
            while (p < end && !endsField(*p))
                ++p;
            field = QString(start, p - start);
        }
        // Empty fields are not stored, so "a,,b" sets columns 0 and 2 only, and a blank line still
        // uses up a row index.
        if (!field.isEmpty()) {
            // Checked only for fields that are stored, so empty fields past the limits never fail.
            if (row >= SheetLimits::MaxRows || column >= SheetLimits::MaxColumns) {
                *error = QStringLiteral("文件超过 %1 行或 %2 列").arg(SheetLimits::MaxRows).arg(SheetLimits::MaxColumns);
                return false;
            }
            sheet->setText(row, column, withoutFormulaGuard(field));
            // The field is stored first and the read is refused once the sheet reports itself
            // full.
            if (sheet->isFull()) {
                *error = QStringLiteral("文件的单元格超过 %1 个").arg(SheetLimits::MaxCells);
                return false;
            }
        }
        if (p < end && *p == separator) {
            ++p;
            ++column;
            continue;
        }
        // CR, LF or CRLF each end one row, the pair being consumed together so it is not two rows;
        // input ending without a line end also advances row, which stores nothing.
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
        ++row;
        column = 0;
    }
    return true;
}

} // namespace SheetReader

// ------------------------------------------------------------------ HTML tables

namespace SheetReader {

namespace {

// Decodes the named entities listed below and decimal or hexadecimal numeric references; anything
// else, an unknown name included, stays as written.
QString decodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    static const QList<QPair<QString, QString>> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},   {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},    {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},  {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An ampersand counts as a reference only when a semicolon follows within 10 characters,
        // so "&amp;" (semicolon 4 past i) decodes while a bare & in text is copied as it is.
        const qsizetype semi = text[i] == u'&' ? text.indexOf(u';', i) : -1;
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString replacement;
        if (name.startsWith(u'#')) {
            bool ok = false;
            // "&#x41;" parses 41 as hexadecimal and "&#65;" 65 as decimal; zero, values past
            // U+10FFFF and digits that do not parse give no replacement, so the & is kept.
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                        : name.mid(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            // Names match case-insensitively, so "&AMP;" decodes too.
            for (const auto &[n, r] : named)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    replacement = r;
        }
        // Without a replacement only the & is copied and scanning goes on after it; with one, i
        // jumps to the semicolon.
        if (replacement.isEmpty()) {
            out += text[i];
            continue;
        }
        out += replacement;
        i = semi;
    }
    return out;
}

// A cell's text as a browser shows it: runs of white space as one space,
// <br> and paragraph ends as line breaks.
QString cellText(QString raw)
{
    // space records white space seen after text; it is written only when a further visible
    // character arrives, so leading and trailing runs vanish and a run right after a line break is
    // dropped.
    QString out;
    bool space = false;
    for (const QChar c : raw) {
        if (c.isSpace() && c != u'\n') {
            space = !out.isEmpty() && !out.endsWith(u'\n');
            continue;
        }
        if (c == u'\n') {
            // A line break that came from a tag.
            while (out.endsWith(u' '))
                out.chop(1);
            out += c;
            space = false;
            continue;
        }
        if (space)
            out += u' ';
        space = false;
        out += c;
    }
    // Trailing breaks and spaces are cut before entities are decoded, so an &nbsp; at the end of a
    // cell survives the trim.
    while (out.endsWith(u'\n') || out.endsWith(u' '))
        out.chop(1);
    return decodeEntities(out);
}

int spanOf(const QString &tag, const QString &name)
{
    // Takes the attribute's first digits, allowing spaces around = and an opening quote:
    // colspan="3" gives 3; an absent attribute, 0 or digits too long to parse give 1 after the
    // clamp, and 5000 gives 1000.
    const QRegularExpression rx(name + QStringLiteral("\\s*=\\s*[\"']?(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rx.match(tag);
    return m.hasMatch() ? std::clamp(m.captured(1).toInt(), 1, 1000) : 1;
}

} // namespace

bool parseHtml(const QByteArray &bytes, SheetData *sheet, QString *error)
{
    const QString html = decodeText(bytes);
    // row starts at -1 so the first <tr> makes it 0; a <td> before any <tr> also puts its cell in
    // row 0.
    int row = -1, column = 0, tables = 0;
    bool inCell = false, sawTable = false;
    int colspan = 1, rowspan = 1;
    QString raw;
    std::vector<int> covered;   // per column: rows still taken by a cell above
    // placeCell moves column right past the columns still held by a rowspan from a row above.
    auto placeCell = [&]() {
        while (column < int(covered.size()) && covered[std::size_t(column)] > 0)
            ++column;
    };
    // endCell stores the open cell, if any, at (row, column), records its rowspan over its colspan
    // columns and advances column by colspan. It runs at every <tr>, <td> and <th> tag, opening or
    // closing, and at the end, since HTML may leave cells unclosed; false means a limit was hit.
    auto endCell = [&]() {
        if (!inCell)
            return true;
        inCell = false;
        if (row >= SheetLimits::MaxRows || column + colspan > SheetLimits::MaxColumns)
            return false;
        const QString text = cellText(raw);
        if (!text.isEmpty())
            sheet->setText(row, column, text);
        // Example: a cell at column 2 with rowspan 3 sets covered[2] to 3; each following <tr>
        // lowers it, so the next two rows skip column 2 and the row after them can use it again.
        if (rowspan > 1) {
            if (covered.size() < std::size_t(column + colspan))
                covered.resize(std::size_t(column + colspan), 0);
            for (int c = column; c < column + colspan; ++c)
                covered[std::size_t(c)] = rowspan;
        }
        column += colspan;
        return !sheet->isFull();
    };
    auto tooBig = [&] {
        *error = QStringLiteral("表格超过 %1 行或 %2 列").arg(SheetLimits::MaxRows).arg(SheetLimits::MaxColumns);
        return false;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype open = html.indexOf(u'<', i);
        if (open < 0)
            break;
        // Text between tags is gathered only while a cell is open.
        if (inCell)
            raw += QStringView(html).mid(i, open - i);
        // Comments are skipped whole; one never closed ends the scan.
        if (html.mid(open, 4) == u"<!--") {
            const qsizetype close = html.indexOf(QStringLiteral("-->"), open);
            i = close < 0 ? html.size() : close + 3;
            continue;
        }
        const qsizetype close = html.indexOf(u'>', open);
        if (close < 0)
            break;
        const QString tag = html.mid(open + 1, close - open - 1);
        i = close + 1;
        const bool ending = tag.startsWith(u'/');
        // The name is the text up to the first space or slash, lowered, so "<TD colspan=2>" and
        // "<br/>" give "td" and "br".
        const QString name = tag.mid(ending ? 1 : 0).section(QRegularExpression(QStringLiteral("[\\s/]")), 0, 0).toLower();
        // Style and script contents are jumped over to their closing tag so their text, and any <
        // inside it, never reach a cell.
        if (name == u"style" || name == u"script") {
            if (!ending) {
                const qsizetype end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
                i = end < 0 ? html.size() : end;
            }
            continue;
        }
        // tables counts open tables: only tags at depth 1 build the grid, and the end of the first
        // table stops the scan.
        if (name == u"table") {
            if (ending) {
                if (--tables == 0)
                    break;   // the first table only
            } else {
                ++tables;
                sawTable = true;
            }
            continue;
        }
        // Outside the first table's own level, as in a table nested in a cell, tags only add line
        // breaks to an open cell, so a nested table's text lands in the outer cell.
        if (tables != 1) {
            if (inCell && (name == u"br" || name == u"p" || name == u"div" || name == u"tr"))
                raw += u'\n';
            continue;
        }
        if (name == u"tr") {
            if (!endCell())
                return tooBig();
            // A closing </tr> only ends its cell; an opening <tr> moves to a new row and lowers
            // every rowspan count by one.
            if (!ending) {
                ++row;
                column = 0;
                for (int &left : covered)
                    if (left > 0)
                        --left;
            }
        } else if (name == u"td" || name == u"th") {
            if (!endCell())
                return tooBig();
            if (!ending) {
                if (row < 0)
                    row = 0;
                placeCell();
                inCell = true;
                raw.clear();
                // colspan and rowspan are read here and used by endCell when this cell ends.
                colspan = spanOf(tag, QStringLiteral("colspan"));
                rowspan = spanOf(tag, QStringLiteral("rowspan"));
            }
        } else if (inCell && (name == u"br" || ((name == u"p" || name == u"div") && ending))) {
            raw += u'\n';
        }
    }
    // Stores the last cell when the file ends inside it without a closing tag.
    if (!endCell())
        return tooBig();
    // A page without any <table> fails; one with an empty table passes here and is refused by read
    // as having no rows.
    if (!sawTable) {
        *error = QStringLiteral("网页文件中没有表格");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ the kind of file and the entry point

namespace {

// What a file of another kind is, by its first bytes; empty when it may be
// text.
QString otherKind(const QByteArray &head)
{
    // Known signatures of files that are not spreadsheets, checked in order, each giving the kind
    // named in the refusal.
    static const QList<QPair<QByteArray, QString>> magic = {
        {"%PDF", QStringLiteral("PDF 文件")},           {"\x89PNG", QStringLiteral("图片")},
        {"\xFF\xD8\xFF", QStringLiteral("图片")},       {"GIF8", QStringLiteral("图片")},
        {"BM", QStringLiteral("图片")},                 {"Rar!", QStringLiteral("压缩包")},
        {"7z\xBC\xAF", QStringLiteral("压缩包")},       {"\x1F\x8B", QStringLiteral("压缩包")},
        {"PK\x03\x04", QStringLiteral("压缩包")},       {"PK\x05\x06", QStringLiteral("压缩包")},
        {"{\\rtf", QStringLiteral("RTF 文档")},         {"MZ", QStringLiteral("程序文件")},
        {"\x7F" "ELF", QStringLiteral("程序文件")},     {"SQLite format 3", QStringLiteral("数据库文件")},
    };
    for (const auto &[start, kind] : magic)
        if (head.startsWith(start))
            return kind;
    // Text with a UTF-16 byte order mark is full of zero bytes, so it is taken as text before the
    // control count.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return QString();
    // Text may hold a stray control character (a NUL in a cell is refused
    // with its row); a file full of them is no text.
    qsizetype controls = 0;
    // Example: in a full 8,192-byte head, 82 counted controls make it binary (8,200 > 8,192) and
    // 81 do not; 8 or fewer never do, however short the head.
    for (const char c : head)
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A)
            ++controls;
    return controls > 8 && controls * 100 > head.size() ? QStringLiteral("二进制文件") : QString();
}

bool readText(const QString &path, Format format, SheetData *sheet, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > SheetLimits::MaxTextFile) {
        *error = QStringLiteral("文本文件超过 %1 MB").arg(SheetLimits::MaxTextFile >> 20);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (format == Format::Html)
        return parseHtml(bytes, sheet, error);
    // Anything not HTML here is Csv or Tabs, split on a comma or a tab.
    return parseText(bytes, format == Format::Tabs ? u'\t' : u',', sheet, error);
}

bool readZip(const QString &path, Format format, const QString &sheetName, SheetData *sheet, QString *error)
{
    ZipArchive zip(path);
    if (!zip.open()) {
        *error = zip.errorString();
        return false;
    }
    // The archive stays open while the format reader takes the parts it needs from it.
    return format == Format::Ods ? SheetFormats::readOds(zip, sheetName, sheet, error)
                                 : SheetFormats::readXlsx(zip, sheetName, sheet, error);
}

Format zipFormat(const QString &path)
{
    ZipArchive zip(path);
    if (!zip.open())
        return Format::Xlsx;   // damaged: the reader says how
    QByteArray type;
    // The mimetype member is read with a 256-byte cap and compared after trimming; any other zip
    // counts as a workbook when it holds either Office Open XML marker, and is Other without one.
    if (zip.contains(QStringLiteral("mimetype")) && zip.readAll(QStringLiteral("mimetype"), &type, 256)
        && type.trimmed() == "application/vnd.oasis.opendocument.spreadsheet")
        return Format::Ods;
    if (zip.contains(QStringLiteral("[Content_Types].xml")) || zip.contains(QStringLiteral("xl/workbook.xml")))
        return Format::Xlsx;
    return Format::Other;
}

} // namespace

Format detect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::Other;
    const QByteArray head = file.read(8192);
    // The compound document and zip checks run before otherKind, whose list also matches zip
    // archives; a zip that is neither workbook therefore comes back Other and is named as an
    // archive by read.
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return Format::Xls;
    if (head.startsWith("PK\x03\x04"))
        return zipFormat(path);
    if (!otherKind(head).isEmpty())
        return Format::Other;
    // Only the first 8,192 bytes are decoded; HTML is recognized by a leading < with a table or
    // html tag, or a doctype, within its first 4,096 characters.
    const QString text = decodeText(head).trimmed();
    if (text.startsWith(u'<')) {
        const QString lower = text.left(4096).toLower();
        if (lower.contains(u"<table") || lower.contains(u"<html") || lower.startsWith(u"<!doctype html"))
            return Format::Html;
    }
    const QString firstLine = text.section(u'\n', 0, 0);
    // Only the first line decides: one tab anywhere in it makes the file tab-separated. An empty
    // file lands here as Csv and then fails in read as having no data.
    return firstLine.contains(u'\t') ? Format::Tabs : Format::Csv;
}

bool read(const QString &path, SheetData *sheet, QString *error, const QString &sheetName)
{
    // Cleared first so no row of an earlier read survives into this one.
    sheet->clear();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("文件不存在: %1").arg(path);
        return false;
    }
    QString reason;
    bool ok = false;
    // Any std::bad_alloc from detection, a reader or finish becomes a message instead of leaving
    // the function.
    try {
        const Format format = detect(path);
        switch (format) {
        case Format::Xls: ok = SheetFormats::readXls(path, sheetName, sheet, &reason); break;
        case Format::Xlsx:
        case Format::Ods: ok = readZip(path, format, sheetName, sheet, &reason); break;
        case Format::Csv:
        case Format::Tabs:
        case Format::Html: ok = readText(path, format, sheet, &reason); break;
        case Format::Other: {
            QFile file(path);
            // The file is opened again only to name its kind; if it cannot be opened the generic
            // kind is used.
            const QString kind = file.open(QIODevice::ReadOnly) ? otherKind(file.read(8192)) : QString();
            reason = QStringLiteral("这是%1，不是电子表格（可以读取 .xls、.xlsx、.ods、CSV 和制表符分隔的文本）")
                             .arg(kind.isEmpty() ? QStringLiteral("其他类型的文件") : kind);
            break;
        }
        }
        if (ok)
            sheet->finish();
    } catch (const std::bad_alloc &) {
        ok = false;
        reason = QStringLiteral("内存不足，文件太大");
    }
    // A successful read with no rows still fails, naming the sheet when the reader set one.
    if (ok && sheet->rowCount() == 0) {
        ok = false;
        reason = sheet->name().isEmpty() ? QStringLiteral("文件中没有数据")
                                         : QStringLiteral("工作表“%1”中没有数据").arg(sheet->name());
    }
    // Any failure leaves the sheet empty; a reader that failed without a reason gets the generic
    // damaged-file one, and every message starts with the path.
    if (!ok) {
        sheet->clear();
        if (reason.isEmpty())
            reason = QStringLiteral("文件已损坏");
        *error = QStringLiteral("无法读取文件 %1: %2").arg(path, reason);
    }
    return ok;
}

} // namespace SheetReader
