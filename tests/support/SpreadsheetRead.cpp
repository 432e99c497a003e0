/*
 * Reads .xls and .xlsx files back into grids of QVariant rows, so a test can compare them with the
 * grid it wrote and name the first differing cell. Both readers place values through put, which
 * pads with invalid QVariants, so cells the file leaves out read as empty. Failures come back as a
 * one-cell grid holding a bracketed message, which the comparison then shows as a mismatch.
 * readXlsx reads the styles before the sheet, since each cell's s attribute indexes the cell
 * formats gathered there.
 */
#include "SpreadsheetRead.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QXmlStreamReader>
#include <freexl.h>

#include <cmath>

namespace SpreadsheetRead {

QString describe(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("(empty)");
    // Type name and value, e.g. "double 3" or "QString abc", so a mismatch shows a number read as
    // text.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// Names the first cell that differs, or returns an empty string.
QString firstDifference(const Grid &expected, const Grid &read)
{
    // Rows and columns run to the longer of the two grids; value() gives an invalid QVariant past
    // either end, so a missing cell equals an explicitly empty one.
    const qsizetype rows = std::max(expected.size(), read.size());
    for (qsizetype r = 0; r < rows; ++r) {
        const qsizetype columns = std::max(expected.value(r).size(), read.value(r).size());
        for (qsizetype c = 0; c < columns; ++c) {
            const QVariant want = expected.value(r).value(c);
            const QVariant got = read.value(r).value(c);
            if (want != got)
                return QStringLiteral("row %1, column %2: expected %3, read %4")
                        .arg(r).arg(c).arg(describe(want), describe(got));
        }
    }
    return {};
}

static void put(Grid &grid, int row, int column, const QVariant &value)
{
    // Grows rows and cells up to the target, filling with empty rows and invalid QVariants.
    while (grid.size() <= row)
        grid.append(QVariantList());
    QVariantList &cells = grid[row];
    while (cells.size() <= column)
        cells.append(QVariant());
    cells[column] = value;
}

// The first sheet of an .xls file, as FreeXL reads it.
Grid readXls(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK || !handle)
        return {{QStringLiteral("<FreeXL could not open the file>")}};
    Grid grid;
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK) {
        for (unsigned r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                // A cell FreeXL cannot read keeps this marker instead of passing for empty.
                QVariant value = QStringLiteral("<unreadable>");
                if (freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK) {
                    switch (v.type) {
                    case FREEXL_CELL_INT: value = double(v.value.int_value); break;
                    case FREEXL_CELL_DOUBLE: value = v.value.double_value; break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT: value = QString::fromUtf8(v.value.text_value); break;
                    case FREEXL_CELL_DATE:
                        // FreeXL hands dates and date-times over as text, parsed here with
                        // matching formats.
                        value = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
                        break;
                    case FREEXL_CELL_DATETIME:
                        value = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                        break;
                    case FREEXL_CELL_NULL: value = QVariant(); break;
                    default: value = QStringLiteral("<cell type %1>").arg(v.type);
                    }
                }
                put(grid, int(r), c, value);
            }
        }
    }
    // Reached on every path after a successful open, even when the sheet or its dimensions could
    // not be read, which leaves an empty grid.
    freexl_close(handle);
    return grid;
}

QByteArray unzipMember(const QString &zipPath, const QString &member)
{
    QProcess unzip;
    // -p writes the member to standard output; a wait over 60 seconds or a non-zero exit gives an
    // empty array.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zipPath, member});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

// A sheet of an .xlsx file, read from its XML: text, numbers, and numbers
// whose number format is a date or date-time as QDate / QDateTime.
// boldCells receives the cells whose font is bold.
Grid readXlsx(const QString &path, QSet<QPair<int, int>> *boldCells, int sheet)
{
    struct Style {
        QString numberFormat;
        bool bold = false;
    };
    QList<Style> styles;
    {
        QHash<int, QString> formats;
        QList<bool> boldFonts;
        QXmlStreamReader xml(unzipMember(path, QStringLiteral("xl/styles.xml")));
        // Name of the last container seen, so font and xf elements count only inside fonts and
        // cellXfs, not inside cellStyleXfs or dxfs.
        QString section;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto name = xml.name();
            const auto attrs = xml.attributes();
            // Custom number formats are keyed by id; a built-in id has no entry, gives an empty
            // format and reads as a plain number below. A b element marks the font opened last as
            // bold. Each cellXfs xf takes its format and its font's boldness by id, and its
            // position is the index cells refer to.
            if (name == u"fonts" || name == u"cellXfs" || name == u"cellStyleXfs" || name == u"dxfs")
                section = name.toString();
            else if (name == u"numFmt")
                formats.insert(attrs.value(QLatin1StringView("numFmtId")).toInt(), attrs.value(QLatin1StringView("formatCode")).toString());
            else if (name == u"font" && section == u"fonts")
                boldFonts << false;
            else if (name == u"b" && section == u"fonts")
                boldFonts.last() = true;
            else if (name == u"xf" && section == u"cellXfs")
                styles << Style{formats.value(attrs.value(QLatin1StringView("numFmtId")).toInt()),
                                boldFonts.value(attrs.value(QLatin1StringView("fontId")).toInt())};
        }
        if (xml.hasError())
            return {{QStringLiteral("<styles: %1>").arg(xml.errorString())}};
    }

    Grid grid;
    QXmlStreamReader xml(unzipMember(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheet)));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"c")
            continue;
        const auto attrs = xml.attributes();
        const QString ref = attrs.value(QLatin1StringView("r")).toString();
        const QString type = attrs.value(QLatin1StringView("t")).toString();
        // A missing s gives the first xf, and an out-of-range one gives a default Style, not bold
        // and with no format.
        const Style style = styles.value(attrs.value(QLatin1StringView("s")).toInt());
        int column = 0;
        qsizetype i = 0;
        // Letters read as base 26 with A=1: "AB12" gives 1*26+2 = 28, then 27 zero-based, and row
        // 11.
        for (; i < ref.size() && ref[i].isLetter(); ++i)
            column = column * 26 + (ref[i].unicode() - 'A' + 1);
        const int row = ref.mid(i).toInt() - 1;
        --column;
        if (style.bold)
            if (boldCells)
                boldCells->insert({row, column});

        QString text;
        QString number;
        // Reads the children of c until its end: v holds the number, and the t elements of an
        // inline string are joined.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                number = xml.readElementText();
            } else if (xml.name() == u"is") {
                while (xml.readNextStartElement())
                    text += xml.name() == u"t" ? xml.readElementText() : (xml.skipCurrentElement(), QString());
            } else {
                xml.skipCurrentElement();
            }
        }
        QVariant value;
        if (type == u"inlineStr") {
            value = text;
        } else if (type.isEmpty() || type == u"n") {
            // Serial day count from 1899-12-30; a cell with no v reads as 0.
            const double serial = number.toDouble();
            const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
            // h is checked before y because date-time formats hold both. 45000.75 with a time
            // format gives day 45000 and 0.75*86400 = 64800 s, 18:00.
            if (style.numberFormat.contains(u'h'))
                value = QDateTime(day, QTime(0, 0).addSecs(qRound((serial - std::floor(serial)) * 86400)));
            else if (style.numberFormat.contains(u'y'))
                value = day;
            else
                value = serial;
        } else {
            // Shared strings, booleans and other types are not decoded, only named.
            value = QStringLiteral("<cell type %1>").arg(type);
        }
        put(grid, row, column, value);
    }
    if (xml.hasError())
        return {{QStringLiteral("<sheet: %1>").arg(xml.errorString())}};
    return grid;
}


} // namespace SpreadsheetRead
