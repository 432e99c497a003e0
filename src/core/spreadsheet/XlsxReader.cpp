// Office Open XML workbooks (.xlsx), as Excel, LibreOffice, gnumeric and
// script libraries write them.
#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/WorkbookXml.h"
#include "core/spreadsheet/ZipArchive.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

#include <unordered_map>
#include <vector>

namespace SheetFormats {

namespace {

// The folder a part's relation targets are relative to, and the part a
// target names ("worksheets/sheet1.xml" from "xl/workbook.xml").
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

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

QString relationsOf(const QString &part)
{
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

struct Relation {
    QString type;     // the last part of the type address: "worksheet", "sharedStrings", ...
    QString target;   // the part
};

bool readRelations(ZipArchive &zip, const QString &part, QHash<QString, Relation> *relations, QString *error)
{
    const QString rels = relationsOf(part);
    if (!zip.contains(rels))
        return true;
    const QString folder = folderOf(part);
    return WorkbookXml::read(zip, rels, [&](QXmlStreamReader &r) {
        if (r.isStartElement() && r.name() == u"Relationship") {
            const QXmlStreamAttributes a = r.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External")
                return true;
            const QString type = a.value(QLatin1String("Type")).toString();
            relations->insert(a.value(QLatin1String("Id")).toString(),
                              {type.mid(type.lastIndexOf(u'/') + 1), resolve(folder, a.value(QLatin1String("Target")).toString())});
        }
        return true;
    }, error);
}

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
    book->part = QStringLiteral("xl/workbook.xml");
    for (const Relation &r : root)
        if (r.type == u"officeDocument")
            book->part = r.target;
    bool viewSeen = false;
    const bool ok = WorkbookXml::read(zip, book->part, [&](QXmlStreamReader &r) {
        if (!r.isStartElement())
            return true;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == u"sheet") {
            book->sheetNames << a.value(QLatin1String("name")).toString();
            QString id;
            for (const QXmlStreamAttribute &attribute : a)
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            book->sheetRelations << id;
        } else if (r.name() == u"workbookView" && !viewSeen) {
            viewSeen = true;
            book->activeTab = a.value(QLatin1String("activeTab")).toInt();
        } else if (r.name() == u"workbookPr") {
            const QStringView v = a.value(QLatin1String("date1904"));
            book->date1904 = v == u"1" || v == u"true";
        }
        return true;
    }, error);
    return ok && readRelations(zip, book->part, &book->relations, error);
}

constexpr bool isBuiltInDate(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The number format of each cell format (cellXfs), as date or not.
bool readStyles(ZipArchive &zip, const QString &part, std::vector<bool> *isDate, QString *error)
{
    std::unordered_map<int, std::string> codes;
    bool inCellFormats = false;
    return WorkbookXml::read(zip, part, [&](QXmlStreamReader &r) {
        if (r.isEndElement() && r.name() == u"cellXfs")
            inCellFormats = false;
        if (!r.isStartElement())
            return true;
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == u"numFmt") {
            codes[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString().toStdString();
        } else if (r.name() == u"cellXfs") {
            inCellFormats = true;
        } else if (r.name() == u"xf" && inCellFormats) {
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            const auto code = codes.find(id);
            isDate->push_back(code == codes.end() ? isBuiltInDate(id) : isDateFormat(id, code->second));
        }
        return true;
    }, error);
}

// Text of a string item (<si> or <is>): its <t>, or the <t> of each run;
// phonetic guides (<rPh>) are not part of it.
class TextCollector
{
public:
    void start(QXmlStreamReader &r)
    {
        if (r.name() == u"rPh")
            ++m_phonetic;
        else if (r.name() == u"t" && !m_phonetic)
            m_inText = true;
    }
    void end(QXmlStreamReader &r)
    {
        if (r.name() == u"rPh")
            --m_phonetic;
        else if (r.name() == u"t")
            m_inText = false;
    }
    void characters(QXmlStreamReader &r)
    {
        if (m_inText)
            append(r.text());
    }
    void append(QStringView s)
    {
        if (m_text.size() + s.size() > qsizetype(SheetData::MaxCellBytes))
            m_tooLong = true;
        else
            m_text += s;
    }
    // The text, its escapes decoded; empty after.
    QString take()
    {
        QString t = m_tooLong ? QString(qsizetype(SheetData::MaxCellBytes) + 1, u'x') : WorkbookXml::decodeEscapes(m_text);
        m_text.clear();
        m_tooLong = false;
        m_inText = false;
        m_phonetic = 0;
        return t;
    }

private:
    QString m_text;
    bool m_inText = false;
    bool m_tooLong = false;
    int m_phonetic = 0;
};

bool readSharedStrings(ZipArchive &zip, const QString &part, SheetData *sheet, QString *error)
{
    TextCollector text;
    bool inItem = false;
    return WorkbookXml::read(zip, part, [&](QXmlStreamReader &r) {
        if (r.isStartElement()) {
            if (r.name() == u"si")
                inItem = true;
            else if (inItem)
                text.start(r);
        } else if (r.isEndElement()) {
            if (r.name() == u"si") {
                inItem = false;
                sheet->addSharedText(text.take());
            } else if (inItem) {
                text.end(r);
            }
        } else if (r.isCharacters() && inItem) {
            text.characters(r);
        }
        return true;
    }, error);
}

QString tooBig()
{
    return QStringLiteral("工作表超过 %1 行或 %2 列").arg(SheetData::MaxRows).arg(SheetData::MaxColumns);
}

// The cells of one worksheet part.
class SheetParser
{
public:
    SheetParser(SheetData *sheet, QString *error) : m_sheet(sheet), m_error(error) {}

    bool token(QXmlStreamReader &r)
    {
        if (r.isStartElement())
            return start(r);
        if (r.isEndElement())
            return end(r);
        if (r.isCharacters()) {
            if (m_inValue) {
                if (m_value.size() + r.text().size() > qsizetype(SheetData::MaxCellBytes))
                    m_valueTooLong = true;
                else
                    m_value.append(r.text());
            }
            else if (m_inInline)
                m_text.characters(r);
        }
        return true;
    }

private:
    bool start(QXmlStreamReader &r)
    {
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == u"row") {
            const QStringView n = a.value(QLatin1String("r"));
            m_row = n.isEmpty() ? m_row + 1 : n.toInt() - 1;
            m_column = -1;
            if (m_row < 0 || m_row >= SheetData::MaxRows)
                return fail(tooBig());
        } else if (r.name() == u"c") {
            int row = m_row, column = m_column + 1;
            const QStringView ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !WorkbookXml::cellAddress(ref, &row, &column))
                return fail(QStringLiteral("单元格地址“%1”有误").arg(ref.toString()));
            if (row < 0 || row >= SheetData::MaxRows || column >= SheetData::MaxColumns)
                return fail(tooBig());
            m_cellRow = row;
            m_column = column;
            m_type = a.value(QLatin1String("t")).toString();
            m_format = a.value(QLatin1String("s")).toUInt();
            m_value.clear();
            m_valueTooLong = false;
            m_inCell = true;
        } else if (m_inCell && r.name() == u"v") {
            m_inValue = true;
        } else if (m_inCell && r.name() == u"is") {
            m_inInline = true;
        } else if (m_inInline) {
            m_text.start(r);
        }
        return true;
    }

    bool end(QXmlStreamReader &r)
    {
        if (r.name() == u"v") {
            m_inValue = false;
        } else if (r.name() == u"is") {
            m_inInline = false;
            m_inline = m_text.take();
            m_hasInline = true;
        } else if (m_inInline) {
            m_text.end(r);
        } else if (r.name() == u"c" && m_inCell) {
            m_inCell = false;
            store();
            m_hasInline = false;
            if (m_sheet->isFull())
                return fail(QStringLiteral("工作表的单元格超过 %1 个").arg(SheetData::MaxCells));
        }
        return true;
    }

    void store()
    {
        const int row = m_cellRow, column = m_column;
        if (m_valueTooLong) {
            m_sheet->setText(row, column, QString(qsizetype(SheetData::MaxCellBytes) + 1, u'x'));
            return;
        }
        const QString value = m_value.trimmed();
        if (m_type == u"inlineStr") {
            if (m_hasInline)
                m_sheet->setText(row, column, m_inline);
        } else if (m_type == u"s") {
            bool ok = false;
            const uint index = value.toUInt(&ok);
            if (ok)
                m_sheet->setSharedText(row, column, index);
        } else if (m_type == u"str" || m_type == u"e") {
            m_sheet->setText(row, column, WorkbookXml::decodeEscapes(m_value));
        } else if (m_type == u"b") {
            if (!value.isEmpty())
                m_sheet->setBool(row, column, value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0);
        } else if (m_type == u"d") {
            storeDate(row, column, value);
        } else if (!value.isEmpty()) {
            // "n" or no type: a number, a date when its format shows one.
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                m_sheet->setFormattedNumber(row, column, number, m_format);
            else
                m_sheet->setText(row, column, value);
        } else if (m_hasInline) {
            m_sheet->setText(row, column, m_inline);
        }
    }

    // An ISO 8601 date or date and time; kept as its text when it is none.
    void storeDate(int row, int column, const QString &value)
    {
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
    int m_row = -1, m_column = -1, m_cellRow = 0;
    QString m_type;
    std::uint32_t m_format = 0;
    QString m_value;
    QString m_inline;
    TextCollector m_text;
    bool m_inCell = false, m_inValue = false, m_valueTooLong = false, m_inInline = false, m_hasInline = false;
};

} // namespace

bool isDateFormat(int id, const std::string &code)
{
    if (code.empty())
        return isBuiltInDate(id);
    bool quoted = false;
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
    Workbook book;
    if (!readWorkbook(zip, &book, error))
        return false;
    if (book.sheetNames.isEmpty()) {
        *error = QStringLiteral("工作簿中没有工作表");
        return false;
    }
    qsizetype index = std::clamp<qsizetype>(book.activeTab, 0, book.sheetNames.size() - 1);
    if (!sheetName.isEmpty()) {
        index = book.sheetNames.indexOf(sheetName);
        if (index < 0) {
            *error = QStringLiteral("工作簿中没有名为“%1”的工作表（有: %2）").arg(sheetName, book.sheetNames.join(QStringLiteral("、")));
            return false;
        }
    }
    sheet->setName(book.sheetNames[index]);
    const Relation target = book.relations.value(book.sheetRelations[index]);
    if (target.target.isEmpty() || !zip.contains(target.target)) {
        *error = QStringLiteral("找不到工作表“%1”的内容").arg(book.sheetNames[index]);
        return false;
    }
    std::vector<bool> dateFormats;
    for (const Relation &r : book.relations) {
        if (r.type == u"styles" && zip.contains(r.target) && !readStyles(zip, r.target, &dateFormats, error))
            return false;
        if (r.type == u"sharedStrings" && zip.contains(r.target) && !readSharedStrings(zip, r.target, sheet, error))
            return false;
    }
    if (book.date1904)
        sheet->setDateFormats(std::move(dateFormats), 1904, 1, 1);
    else
        sheet->setDateFormats(std::move(dateFormats), 1899, 12, 30);
    SheetParser parser(sheet, error);
    bool sawSheetData = false;
    const bool ok = WorkbookXml::read(zip, target.target, [&](QXmlStreamReader &r) {
        if (r.isStartElement() && r.name() == u"sheetData")
            sawSheetData = true;
        return parser.token(r);
    }, error);
    if (ok && !sawSheetData) {
        *error = QStringLiteral("工作表“%1”没有单元格数据").arg(book.sheetNames[index]);
        return false;
    }
    return ok;
}

} // namespace SheetFormats
