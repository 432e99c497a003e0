// Office Open XML workbooks (.xlsx), as Excel, LibreOffice, gnumeric and
// script libraries write them.
#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/WorkbookXml.h"
#include "core/spreadsheet/XmlScanner.h"
#include "core/spreadsheet/ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <charconv>
#include <unordered_map>
#include <vector>

namespace SheetFormats {

namespace {

// The folder a part's relation targets are relative to, and the part a
// target names ("worksheets/sheet1.xml" from "xl/workbook.xml").
QString folderOf(const QString &part)
{
    // The folder is everything up to and including the last '/': "xl/workbook.xml" gives "xl/",
    // and a part with no '/' gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A target starting with '/' counts from the archive root; any other target is joined to folder. A
// ".." drops the previous segment but never climbs above the root, and "." and empty segments
// vanish. For example, folder "xl/worksheets/" and target "../sharedStrings.xml" give
// "xl/sharedStrings.xml".
QString resolve(const QString &folder, const QString &target)
{
    QStringList parts = (target.startsWith(u'/') ? target.mid(1) : folder + target).split(u'/');
    QStringList out;
    for (const QString &p : parts) {
        if (p == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!p.isEmpty() && p != u".") {
            out << p;
        }
    }
    return out.join(u'/');
}

// The relations file sits in "_rels" beside the part and adds ".rels" to its name:
// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relationsOf(const QString &part)
{
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

struct Relation {
    QString type;     // the last part of the type address: "worksheet", "sharedStrings", ...
    QString target;   // the part
};

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Reads the leading decimal digits and stops at the first other character. "12abc" gives 12, while
// "", "-3" or "x1" give 0. Once the value passes 100000000 the remaining digits are dropped, so
// the result is at most 1000000009 and never overflows int.
int toInt(std::string_view s)
{
    int v = 0;
    bool any = false;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return any ? v : 0;
        any = true;
        if (v > 100000000)
            return v;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A part without a relations file simply has no relations, which is not an error. External targets
// are skipped, and a repeated Id replaces the earlier entry.
bool readRelations(ZipArchive &zip, const QString &part, QHash<QString, Relation> *relations, QString *error)
{
    const QString rels = relationsOf(part);
    if (!zip.contains(rels))
        return true;
    const QString folder = folderOf(part);
    return WorkbookXml::scan(zip, rels, [&](XmlScanner &x, int token) {
        if (token == XmlScanner::Start && x.name() == "Relationship" && x.attribute("TargetMode") != "External") {
            const QString type = qs(x.attribute("Type"));
            // Only the last segment of the Type address is kept, so callers can match short names
            // such as "styles".
            relations->insert(qs(x.attribute("Id")),
                              {type.mid(type.lastIndexOf(u'/') + 1), resolve(folder, qs(x.attribute("Target")))});
        }
        return true;
    }, error);
}

// sheetNames[i] and sheetRelations[i] describe the same sheet, in document order. Each relation id
// is looked up in relations, which come from the workbook part's own relations file.
struct Workbook {
    QString part;
    QStringList sheetNames;
    QStringList sheetRelations;
    int activeTab = 0;
    bool date1904 = false;
    QHash<QString, Relation> relations;
};

bool readWorkbook(ZipArchive &zip, Workbook *book, QString *error)
{
    QHash<QString, Relation> root;
    if (!readRelations(zip, QStringLiteral("_rels/.rels"), &root, error))
        return false;
    // The workbook part is "xl/workbook.xml" unless an officeDocument relation names another one.
    book->part = QStringLiteral("xl/workbook.xml");
    for (const Relation &r : root)
        if (r.type == u"officeDocument")
            book->part = r.target;
    bool viewSeen = false;
    // The relation id is read as "id" because the scanner strips namespace prefixes from attribute
    // names. Only the first workbookView's activeTab counts, and only "1" or "true" selects the
    // 1904 date system.
    const bool ok = WorkbookXml::scan(zip, book->part, [&](XmlScanner &x, int token) {
        if (token != XmlScanner::Start)
            return true;
        if (x.name() == "sheet") {
            book->sheetNames << qs(x.attribute("name"));
            book->sheetRelations << qs(x.attribute("id"));
        } else if (x.name() == "workbookView" && !viewSeen) {
            viewSeen = true;
            book->activeTab = toInt(x.attribute("activeTab"));
        } else if (x.name() == "workbookPr") {
            const std::string_view v = x.attribute("date1904");
            book->date1904 = v == "1" || v == "true";
        }
        return true;
    }, error);
    return ok && readRelations(zip, book->part, &book->relations, error);
}

// Built-in number format ids in these ranges count as dates or times when the styles part gives no
// code of its own for them.
constexpr bool isBuiltInDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The number format of each cell format (cellXfs), as date or not.
bool readStyles(ZipArchive &zip, const QString &part, std::vector<bool> *isDate, QString *error)
{
    // Custom codes are keyed by numFmtId and must come before the xf entries that use them,
    // because the scan makes a single pass. Only xf elements inside cellXfs add an entry, one each
    // and in order, so a cell's s attribute indexes isDate directly.
    std::unordered_map<int, std::string> codes;
    bool inCellFormats = false;
    return WorkbookXml::scan(zip, part, [&](XmlScanner &x, int token) {
        if (token == XmlScanner::End && x.name() == "cellXfs")
            inCellFormats = false;
        if (token != XmlScanner::Start)
            return true;
        if (x.name() == "numFmt") {
            codes[toInt(x.attribute("numFmtId"))] = std::string(x.attribute("formatCode"));
        } else if (x.name() == "cellXfs") {
            inCellFormats = true;
        } else if (x.name() == "xf" && inCellFormats) {
            const int id = toInt(x.attribute("numFmtId"));
            const auto code = codes.find(id);
            isDate->push_back(code == codes.end() ? isBuiltInDate(id) : isDateFormat(id, code->second));
        }
        return true;
    }, error);
}

// Text of a string item (<si> or <is>): its <t>, or the <t> of each run;
// phonetic guides (<rPh>) are not part of it. Kept as UTF-8.
class TextCollector
{
public:
    // rPh tags move a depth counter, and a t opened inside a phonetic guide never turns collection
    // on. Text that would pass SheetLimits::MaxCellBytes is dropped, and the item is marked too
    // long.
    void token(XmlScanner &x, int token)
    {
        if (token == XmlScanner::Start) {
            if (x.name() == "rPh")
                ++m_phonetic;
            else if (x.name() == "t" && !m_phonetic)
                m_inText = true;
        } else if (token == XmlScanner::End) {
            if (x.name() == "rPh")
                --m_phonetic;
            else if (x.name() == "t")
                m_inText = false;
        } else if (token == XmlScanner::Text && m_inText) {
            if (m_text.size() + x.text().size() > SheetLimits::MaxCellBytes)
                m_tooLong = true;
            else
                m_text += x.text();
        }
    }
    // The text, its escapes decoded; empty after.
    const std::string &take()
    {
        // An overlong item comes back as SheetLimits::MaxCellBytes + 1 bytes, so its size alone
        // still exceeds the limit.
        if (m_tooLong)
            m_text.assign(SheetLimits::MaxCellBytes + 1, 'x');
        else
            WorkbookXml::decodeEscapes(&m_text);
        // The swap hands the text to m_taken and keeps both buffers for reuse. The returned
        // reference stays valid only until the next take().
        m_taken.swap(m_text);
        m_text.clear();
        m_tooLong = m_inText = false;
        m_phonetic = 0;
        return m_taken;
    }

private:
    std::string m_text, m_taken;
    bool m_inText = false;
    bool m_tooLong = false;
    int m_phonetic = 0;
};

// Each closing si adds exactly one entry, empty ones included, so entry n matches the index n that
// cells of type "s" carry.
bool readSharedStrings(ZipArchive &zip, const QString &part, SheetData *sheet, QString *error)
{
    TextCollector text;
    bool inItem = false;
    return WorkbookXml::scan(zip, part, [&](XmlScanner &x, int token) {
        if (token == XmlScanner::Start && x.name() == "si") {
            inItem = true;
        } else if (token == XmlScanner::End && x.name() == "si") {
            inItem = false;
            const std::string &t = text.take();
            sheet->addSharedText(t.data(), t.size());
        } else if (inItem) {
            text.token(x, token);
        }
        return true;
    }, error);
}

QString tooBig()
{
    return QStringLiteral("工作表超过 %1 行或 %2 列").arg(SheetLimits::MaxRows).arg(SheetLimits::MaxColumns);
}

// ASCII white space is trimmed from both ends, and the rest must parse completely. " 3.5\n" gives
// 3.5, while "3.5x", "" or blank text fail; std::from_chars also rejects a leading '+'.
bool parseNumber(const std::string &s, double *v)
{
    const char *begin = s.data(), *end = s.data() + s.size();
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (begin == end)
        return false;
    const auto result = std::from_chars(begin, end, *v);
    return result.ec == std::errc() && result.ptr == end;
}

// The cells of one worksheet part.
class SheetParser
{
public:
    // Receives every token of one worksheet part. sawSheetData tells readXlsx whether a sheetData
    // element appeared.
    SheetParser(SheetData *sheet, QString *error) : m_sheet(sheet), m_error(error) {}
    bool sawSheetData = false;

    bool token(XmlScanner &x, int token)
    {
        if (token == XmlScanner::Start)
            return start(x);
        if (token == XmlScanner::End)
            return end(x);
        // Text goes to the value while inside <v>, or to the inline collector while inside <is>.
        // Text anywhere else is dropped.
        if (m_inValue) {
            if (m_value.size() + x.text().size() > SheetLimits::MaxCellBytes)
                m_valueTooLong = true;
            else
                m_value += x.text();
        } else if (m_inInline) {
            m_text.token(x, token);
        }
        return true;
    }

private:
    enum class Type { Number, Shared, Inline, Text, Bool, Date };

    bool start(XmlScanner &x)
    {
        const std::string_view name = x.name();
        if (m_inInline) {
            m_text.token(x, XmlScanner::Start);
        } else if (name == "c") {
            // Without an r attribute, a cell goes into the current row, one column right of the
            // previous cell. After <row r="5"> the first such cell is row 4, column 0, and the
            // next is column 1. A cell before any row has row -1 and fails the range check.
            int row = m_row, column = m_column + 1;
            const std::string_view ref = x.attribute("r");
            if (!ref.empty() && !WorkbookXml::cellAddress(qs(ref), &row, &column))
                return fail(QStringLiteral("单元格地址“%1”有误").arg(qs(ref)));
            if (row < 0 || row >= SheetLimits::MaxRows || column >= SheetLimits::MaxColumns)
                return fail(tooBig());
            m_cellRow = row;
            m_column = column;
            const std::string_view t = x.attribute("t");
            // A missing or unknown t is read as a number, and "e" error cells are kept as their
            // text.
            m_type = t == "s" ? Type::Shared : t == "inlineStr" ? Type::Inline : t == "str" || t == "e" ? Type::Text
                   : t == "b" ? Type::Bool : t == "d" ? Type::Date : Type::Number;
            // m_format is the cell's cellXfs index, 0 without s, and is passed to
            // setFormattedNumber.
            m_format = std::uint32_t(toInt(x.attribute("s")));
            m_value.clear();
            m_valueTooLong = m_hasInline = false;
            m_inCell = true;
        } else if (m_inCell && name == "v") {
            m_inValue = true;
        } else if (m_inCell && name == "is") {
            m_inInline = true;
        } else if (name == "row") {
            const std::string_view n = x.attribute("r");
            // r is one-based, so r="1" gives row 0; a missing r means the next row. An unreadable
            // r makes toInt return 0, giving -1, which fails. The column reset puts the row's
            // first unaddressed cell in column 0.
            m_row = n.empty() ? m_row + 1 : toInt(n) - 1;
            m_column = -1;
            if (m_row < 0 || m_row >= SheetLimits::MaxRows)
                return fail(tooBig());
        } else if (name == "sheetData") {
            sawSheetData = true;
        }
        return true;
    }

    bool end(XmlScanner &x)
    {
        const std::string_view name = x.name();
        if (name == "v") {
            m_inValue = false;
        } else if (name == "is") {
            m_inInline = false;
            m_inline = m_text.take();
            m_hasInline = true;
        } else if (m_inInline) {
            m_text.token(x, XmlScanner::End);
        } else if (name == "c" && m_inCell) {
            m_inCell = false;
            // The cell is stored only at its closing tag, once its value and inline text are
            // complete. The cell limit is checked after each store.
            store();
            if (m_sheet->isFull())
                return fail(QStringLiteral("工作表的单元格超过 %1 个").arg(SheetLimits::MaxCells));
        }
        return true;
    }

    void store()
    {
        const int row = m_cellRow, column = m_column;
        // An overlong value overrides the cell type: the cell becomes text one byte longer than
        // SheetLimits::MaxCellBytes.
        if (m_valueTooLong) {
            const std::string tooLong(SheetLimits::MaxCellBytes + 1, 'x');
            m_sheet->setText(row, column, tooLong.data(), tooLong.size());
            return;
        }
        double number = 0;
        switch (m_type) {
        case Type::Inline:
            if (m_hasInline)
                m_sheet->setText(row, column, m_inline.data(), m_inline.size());
            break;
        case Type::Shared:
            // A shared index must parse as a number in [0, 2^32). "7" refers to the eighth shared
            // string, while "-1" or "abc" leave the cell empty.
            if (parseNumber(m_value, &number) && number >= 0 && number < 4294967296.0)
                m_sheet->setSharedText(row, column, std::uint32_t(number));
            break;
        case Type::Text:
            WorkbookXml::decodeEscapes(&m_value);
            m_sheet->setText(row, column, m_value.data(), m_value.size());
            break;
        case Type::Bool:
            // A number counts as true when it is non-zero. "true" and "false" are also accepted,
            // and anything else leaves the cell empty.
            if (parseNumber(m_value, &number))
                m_sheet->setBool(row, column, number != 0);
            else if (m_value == "true" || m_value == "false")
                m_sheet->setBool(row, column, m_value == "true");
            break;
        case Type::Date:
            storeDate(row, column, QString::fromUtf8(m_value.data(), qsizetype(m_value.size())).trimmed());
            break;
        case Type::Number:
            // A number, a date when its format shows one.
            if (parseNumber(m_value, &number))
                m_sheet->setFormattedNumber(row, column, number, m_format);
            else if (!m_value.empty())
                m_sheet->setText(row, column, m_value.data(), m_value.size());
            else if (m_hasInline)
                m_sheet->setText(row, column, m_inline.data(), m_inline.size());
            break;
        }
    }

    // An ISO 8601 date or date and time; kept as its text when it is none.
    void storeDate(int row, int column, const QString &value)
    {
        // An empty value leaves the cell empty. A full date and time (milliseconds allowed) is
        // tried first, then a bare date at midnight. If neither parses, or setDateTime refuses the
        // parts, the trimmed text is stored instead.
        if (value.isEmpty())
            return;
        QDateTime when = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
        const QDate day = when.date();
        const QTime time = when.time();
        if (!when.isValid()
            || !m_sheet->setDateTime(row, column, day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()))
            m_sheet->setText(row, column, value);
    }

    bool fail(const QString &message)
    {
        *m_error = message;
        return false;
    }

    SheetData *m_sheet;
    QString *m_error;
    // m_row is the zero-based current row (-1 before the first one). m_column is the last column
    // used in it, and m_cellRow is the row of the cell being read.
    int m_row = -1, m_column = -1, m_cellRow = 0;
    Type m_type = Type::Number;
    std::uint32_t m_format = 0;
    std::string m_value;
    std::string m_inline;
    TextCollector m_text;
    bool m_inCell = false, m_inValue = false, m_valueTooLong = false, m_inInline = false, m_hasInline = false;
};

} // namespace

bool isDateFormat(int id, const std::string &code)
{
    // An empty code falls back to the built-in id ranges.
    if (code.empty())
        return isBuiltInDate(id);
    bool quoted = false;
    // Looks for a date or time letter outside the literal parts of the code. Quoted text, the
    // character after \, _ or *, and bracketed sections are all skipped. So "yyyy-mm-dd" is a date
    // at its first 'y', while "#,##0" is not.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char ch = code[i];
        if (quoted) {
            quoted = ch != '"';
            continue;
        }
        const char lower = char(std::tolower(static_cast<unsigned char>(ch)));
        switch (lower) {
        case '"': quoted = true; break;
        case '\\':
        case '_':
        case '*': ++i; break;
        case '[': {
            const std::size_t end = code.find(']', i);
            if (end == std::string::npos)
                return false;
            // [h], [mm] and [ss] are elapsed times; [Red], [$-804] and
            // [>100] are not.
            const std::string inner = code.substr(i + 1, end - i - 1);
            // Brackets holding only h, m or s letters mark elapsed time and count as a date. For
            // any other bracket, scanning goes on after ']'.
            if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string::npos)
                return true;
            i = end;
            break;
        }
        case 'g':
            // "General" (any case) is no date.
            if (code.size() - i >= 7) {
                std::string word = code.substr(i, 7);
                for (char &c : word)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                if (word == "general") {
                    i += 6;
                    break;
                }
            }
            break;
        case 'e':
            // An exponent: "0.0E+0".
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
                ++i;
                break;
            }
            return true;
        case 'd': case 'm': case 'y': case 'h': case 's': return true;
        default: break;
        }
    }
    return false;
}

bool readXlsx(ZipArchive &zip, const QString &sheetName, SheetData *sheet, QString *error)
{
    // Reads the workbook part, picks one sheet, loads styles and shared strings, then scans that
    // sheet's part into sheet. Each failure sets *error.
    Workbook book;
    if (!readWorkbook(zip, &book, error))
        return false;
    if (book.sheetNames.isEmpty()) {
        *error = QStringLiteral("工作簿中没有工作表");
        return false;
    }
    // Without a name, the active tab is used, clamped into range: with 3 sheets, an activeTab of 7
    // gives index 2. A given name must match exactly, case included.
    qsizetype index = std::clamp<qsizetype>(book.activeTab, 0, book.sheetNames.size() - 1);
    if (!sheetName.isEmpty()) {
        index = book.sheetNames.indexOf(sheetName);
        if (index < 0) {
            *error = QStringLiteral("工作簿中没有名为“%1”的工作表（有: %2）").arg(sheetName, book.sheetNames.join(QStringLiteral("、")));
            return false;
        }
    }
    sheet->setName(book.sheetNames[index]);
    // An id missing from the relations gives a Relation with an empty target, which is reported as
    // missing content.
    const Relation target = book.relations.value(book.sheetRelations[index]);
    if (target.target.isEmpty() || !zip.contains(target.target)) {
        *error = QStringLiteral("找不到工作表“%1”的内容").arg(book.sheetNames[index]);
        return false;
    }
    std::vector<bool> dateFormats;
    // Styles and shared strings are read before the worksheet is scanned, because its cells refer
    // to them by index. Without a styles part, dateFormats stays empty.
    for (const Relation &r : book.relations) {
        if (r.type == u"styles" && zip.contains(r.target) && !readStyles(zip, r.target, &dateFormats, error))
            return false;
        if (r.type == u"sharedStrings" && zip.contains(r.target) && !readSharedStrings(zip, r.target, sheet, error))
            return false;
    }
    // The base date follows the workbook's date system: the 1904 system when workbookPr sets
    // date1904, and the 1900 system otherwise.
    if (book.date1904)
        sheet->setDateFormats(std::move(dateFormats), 1904, 1, 1);
    else
        sheet->setDateFormats(std::move(dateFormats), 1899, 12, 30);
    SheetParser parser(sheet, error);
    const bool ok = WorkbookXml::scan(zip, target.target, [&](XmlScanner &x, int token) { return parser.token(x, token); },
                                      error);
    // A part that scans cleanly but holds no sheetData is still an error.
    if (ok && !parser.sawSheetData) {
        *error = QStringLiteral("工作表“%1”没有单元格数据").arg(book.sheetNames[index]);
        return false;
    }
    return ok;
}

} // namespace SheetFormats
