// OpenDocument spreadsheets (.ods), as LibreOffice and gnumeric write them.
#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/WorkbookXml.h"
#include "core/spreadsheet/ZipArchive.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

namespace SheetFormats {

namespace {

// Attributes and elements are matched by namespace URI, not by prefix, so files that use other
// prefixes still read.
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kConfig = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:config:1.0");

// The sheet shown when the file was saved (empty: the first).
bool readActiveTable(ZipArchive &zip, QString *name, QString *error)
{
    // Without settings.xml the name stays empty, which makes the first table the wanted one.
    if (!zip.contains(QStringLiteral("settings.xml")))
        return true;
    bool inItem = false;
    return WorkbookXml::read(zip, QStringLiteral("settings.xml"), [&](QXmlStreamReader &r) {
        // inItem is only set while the name is still empty, so the first ActiveTable item wins;
        // its text may arrive in several character tokens, which are appended in turn.
        if (r.isStartElement() && r.name() == u"config-item")
            inItem = name->isEmpty() && r.attributes().value(kConfig, QLatin1String("name")) == u"ActiveTable";
        else if (r.isEndElement())
            inItem = false;
        else if (r.isCharacters() && inItem)
            name->append(r.text());
        return true;
    }, error);
}

// Gives 1 when the attribute is missing, unparsable or not positive. A larger repeat is capped at
// MaxRows + 1, so it still fails the limit checks instead of overflowing an int.
int repeatOf(const QXmlStreamAttributes &a, const QString &name)
{
    const QStringView v = a.value(kTable, name);
    if (v.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok && n > 0 ? int(std::min<qint64>(n, SheetLimits::MaxRows + 1)) : 1;
}

// A cell's value, kept until its row is complete (a row may be repeated).
struct Value {
    // number also carries a truth value as 1 or 0; when holds a date.
    enum Kind { Text, Number, Bool, Date } kind = Text;
    int column = 0;
    QString text;
    double number = 0;
    QDateTime when;
};

// Fed one XML token at a time. m_tables is the depth of nested tables, m_skip the depth inside
// ignored elements, and m_paragraph the depth of open text paragraphs. Cell values gather in
// m_values until the row ends, then go into the sheet once for each repeat of the row.
class ContentParser
{
public:
    ContentParser(const QString &wanted, SheetData *sheet, QString *error)
        : m_wanted(wanted), m_sheet(sheet), m_error(error) {}

    QStringList tableNames() const { return m_names; }
    bool found() const { return m_found; }

    bool token(QXmlStreamReader &r)
    {
        if (r.isStartElement())
            return start(r);
        if (r.isEndElement())
            return end(r);
        // Text counts only inside a cell's paragraph and outside skipped subtrees.
        if (r.isCharacters() && m_paragraph > 0 && m_skip == 0)
            return append(r.text());
        return true;
    }

private:
    bool start(QXmlStreamReader &r)
    {
        const QStringView name = r.name();
        const QXmlStreamAttributes a = r.attributes();
        if (name == u"table" && r.namespaceUri() == kTable) {
            // Only an outermost table is named and matched; tables nested inside a cell are
            // ignored.
            if (++m_tables == 1) {
                const QString tableName = a.value(kTable, QLatin1String("name")).toString();
                m_names << tableName;
                // m_found keeps a later table of the same name from being read as well.
                m_inWanted = !m_found && (m_wanted.isEmpty() || tableName == m_wanted);
                if (m_inWanted) {
                    m_found = true;
                    m_sheet->setName(tableName);
                }
                m_row = 0;
            }
            return true;
        }
        // Everything outside the wanted table, or inside a nested one, is ignored.
        if (!m_inWanted || m_tables != 1)
            return true;
        // Annotations and drawing shapes are skipped with all their children; each start adds one
        // to the depth, and end() takes one off, so their text never reaches a cell.
        if (m_skip > 0 || name == u"annotation" || r.namespaceUri().startsWith(u"urn:oasis:names:tc:opendocument:xmlns:drawing")) {
            ++m_skip;
            return true;
        }
        // A row starts at column 0 with no values.
        if (name == u"table-row") {
            m_rowRepeat = repeatOf(a, QStringLiteral("number-rows-repeated"));
            m_column = 0;
            m_values.clear();
        } else if (name == u"table-cell" || name == u"covered-table-cell") {
            startCell(a);
        } else if (m_inCell && (name == u"p" || name == u"h") && r.namespaceUri() == kText) {
            // Paragraphs of one cell are joined by a line break, so two paragraphs a and b read
            // "a\nb".
            if (m_paragraphs++ > 0)
                append(u"\n");
            ++m_paragraph;
        } else if (m_paragraph > 0 && r.namespaceUri() == kText) {
            // text:s stands for c spaces; a missing or zero c gives one space, and a count above
            // 1024 is cut to 1024.
            if (name == u"s")
                append(QString(std::clamp(a.value(kText, QLatin1String("c")).toInt(), 1, 1024), u' '));
            else if (name == u"tab")
                append(u"\t");
            else if (name == u"line-break")
                append(u"\n");
        }
        return true;
    }

    bool end(QXmlStreamReader &r)
    {
        const QStringView name = r.name();
        if (name == u"table" && r.namespaceUri() == kTable) {
            // Leaving the outermost table ends the wanted one.
            if (--m_tables == 0)
                m_inWanted = false;
            return true;
        }
        if (!m_inWanted || m_tables != 1)
            return true;
        // Ends of skipped elements only undo the depth that start() added.
        if (m_skip > 0) {
            --m_skip;
            return true;
        }
        if (name == u"table-row")
            return endRow();
        if (name == u"table-cell" || name == u"covered-table-cell")
            return endCell();
        if ((name == u"p" || name == u"h") && m_paragraph > 0)
            --m_paragraph;
        return true;
    }

    void startCell(const QXmlStreamAttributes &a)
    {
        // Every per-cell field is reset here, since the parser object is reused for every cell.
        m_inCell = true;
        m_paragraphs = 0;
        m_tooLong = false;
        m_cellRepeat = repeatOf(a, QStringLiteral("number-columns-repeated"));
        m_value = Value();
        m_value.column = m_column;
        const QStringView type = a.value(kOffice, QLatin1String("value-type"));
        // For numeric types the value attribute is the value; if it does not parse, the cell falls
        // back to its paragraph text.
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            bool ok = false;
            m_value.number = a.value(kOffice, QLatin1String("value")).toDouble(&ok);
            m_value.kind = ok ? Value::Number : Value::Text;
        } else if (type == u"boolean") {
            m_value.kind = Value::Bool;
            m_value.number = a.value(kOffice, QLatin1String("boolean-value")) == u"true" ? 1 : 0;
        } else if (type == u"date") {
            // A value that is no date is kept as its text, so the row it is
            // in is refused rather than stored without it.
            const QString v = a.value(kOffice, QLatin1String("date-value")).toString();
            // A date with a time is read first; a value of exactly 10 characters is then tried as
            // a date alone, at midnight.
            m_value.when = QDateTime::fromString(v, Qt::ISODateWithMs);
            if (!m_value.when.isValid() && v.size() == 10)
                m_value.when = QDateTime(QDate::fromString(v, Qt::ISODate), QTime(0, 0));
            if (m_value.when.isValid())
                m_value.kind = Value::Date;
            else
                m_fixedText = v;
        } else if (type == u"string") {
            // string-value, when present, overrides the paragraph text.
            m_fixedText = a.value(kOffice, QLatin1String("string-value")).toString();
        }
    }

    bool append(QStringView s)
    {
        // Once the limit would be passed, nothing more is appended and the cell is marked too
        // long.
        if (m_value.text.size() + s.size() > qsizetype(SheetLimits::MaxCellBytes))
            m_tooLong = true;
        else
            m_value.text += s;
        return true;
    }

    bool endCell()
    {
        m_inCell = false;
        if (m_tooLong)
            m_value.text = QString(qsizetype(SheetLimits::MaxCellBytes) + 1, u'x');
        else if (!m_fixedText.isEmpty())
            m_value.text = m_fixedText;
        m_fixedText.clear();
        // An empty text cell stores nothing but still takes its columns.
        const bool empty = m_value.kind == Value::Text && m_value.text.isEmpty();
        if (!empty) {
            // The limit is checked before the repeat is expanded.
            if (m_column + m_cellRepeat > SheetLimits::MaxColumns)
                return fail(tooBig());
            // A cell at column 2 repeated 3 times stores values at columns 2, 3 and 4; the next
            // cell starts at 5.
            for (int i = 0; i < m_cellRepeat; ++i) {
                m_value.column = m_column + i;
                m_values.push_back(m_value);
            }
            if (m_values.size() > SheetLimits::MaxCells)
                return fail(tooMany());
        }
        // A cell spanning columns is followed by covered cells for the
        // columns it spans, so each cell takes one position.
        m_column = std::min(m_column + m_cellRepeat, SheetLimits::MaxColumns);
        return true;
    }

    bool endRow()
    {
        // Empty rows only move the row on, with a clamp, so many repeated blank rows cost nothing.
        if (m_values.empty()) {
            m_row = std::min(m_row + m_rowRepeat, SheetLimits::MaxRows);
            return true;
        }
        if (m_row + m_rowRepeat > SheetLimits::MaxRows)
            return fail(tooBig());
        // A repeated row stores the same values once for each repeat, checking after each copy
        // whether the sheet is full.
        for (int i = 0; i < m_rowRepeat; ++i, ++m_row) {
            for (const Value &v : m_values)
                store(m_row, v);
            if (m_sheet->isFull())
                return fail(tooMany());
        }
        m_values.clear();
        return true;
    }

    void store(int row, const Value &v)
    {
        switch (v.kind) {
        case Value::Text: m_sheet->setText(row, v.column, v.text); break;
        case Value::Number: m_sheet->setNumber(row, v.column, v.number); break;
        case Value::Bool: m_sheet->setBool(row, v.column, v.number != 0); break;
        // The date came from a valid QDateTime, so setDateTime's result is not checked.
        case Value::Date: {
            const QDate d = v.when.date();
            const QTime t = v.when.time();
            m_sheet->setDateTime(row, v.column, d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
            break;
        }
        }
    }

    static QString tooBig()
    {
        return QStringLiteral("工作表超过 %1 行或 %2 列").arg(SheetLimits::MaxRows).arg(SheetLimits::MaxColumns);
    }
    static QString tooMany() { return QStringLiteral("工作表的单元格超过 %1 个").arg(SheetLimits::MaxCells); }

    // The false is passed back through token() to WorkbookXml::read.
    bool fail(const QString &message)
    {
        *m_error = message;
        return false;
    }

    QString m_wanted;
    SheetData *m_sheet;
    QString *m_error;
    QStringList m_names;
    bool m_found = false, m_inWanted = false, m_inCell = false, m_tooLong = false;
    int m_tables = 0, m_skip = 0, m_paragraph = 0, m_paragraphs = 0;
    int m_row = 0, m_column = 0, m_rowRepeat = 1, m_cellRepeat = 1;
    Value m_value;
    QString m_fixedText;
    std::vector<Value> m_values;
};

} // namespace

bool readOds(ZipArchive &zip, const QString &sheetName, SheetData *sheet, QString *error)
{
    QString active;
    // The active sheet is read only when the caller names no sheet.
    if (sheetName.isEmpty() && !readActiveTable(zip, &active, error))
        return false;
    const QString wanted = sheetName.isEmpty() ? active : sheetName;
    ContentParser parser(wanted, sheet, error);
    if (!WorkbookXml::read(zip, QStringLiteral("content.xml"), [&](QXmlStreamReader &r) { return parser.token(r); }, error))
        return false;
    // A sheet was read; the caller still has to finish it.
    if (parser.found())
        return true;
    if (parser.tableNames().isEmpty()) {
        *error = QStringLiteral("文件中没有工作表");
        return false;
    }
    // A named sheet that is missing is an error, and the message lists the sheets the file does
    // have.
    if (!sheetName.isEmpty()) {
        *error = QStringLiteral("文件中没有名为“%1”的工作表（有: %2）").arg(sheetName, parser.tableNames().join(QStringLiteral("、")));
        return false;
    }
    // The saved active sheet is gone: the first one opens.
    sheet->clear();
    // Second pass with no name wanted, so the first outermost table is read.
    ContentParser first(QString(), sheet, error);
    return WorkbookXml::read(zip, QStringLiteral("content.xml"), [&](QXmlStreamReader &r) { return first.token(r); }, error);
}

} // namespace SheetFormats
