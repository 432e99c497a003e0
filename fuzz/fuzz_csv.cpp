// The text readers: the file's kind (CSV, tab-separated, an HTML table, or
// another kind refused) and its encoding (UTF-16, UTF-8, GB18030) found by
// its bytes, as an import reads it. What CSV reading gives, and the input as
// one cell's text, written as the export writes CSV and read again, come
// back the same.
#include "FuzzSupport.h"
#include "SheetChecks.h"

#include "core/spreadsheet/CsvText.h"
#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SheetReader.h"

#include <QStringList>

namespace {

QByteArray exported(const QList<QStringList> &rows)
{
    QByteArray csv("\xEF\xBB\xBF");
    for (const QStringList &cells : rows) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                csv += ',';
            CsvText::appendField(csv, CsvText::textField(cells[c]));
        }
        csv += "\r\n";
    }
    return csv;
}

QList<QStringList> cells(const SheetData &sheet)
{
    QList<QStringList> rows;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < sheet.columnCount(); ++c)
            row << sheet.text(r, c);
        rows << row;
    }
    return rows;
}

QList<QStringList> readCsv(const QByteArray &bytes, bool *ok)
{
    SheetData sheet;
    QString error;
    *ok = SheetReader::parseCsv(bytes, &sheet, &error);
    if (*ok)
        sheet.finish();
    else if (error.isEmpty())
        Fuzz::fault("a refused CSV text without its reason");
    return cells(sheet);
}

void comesBack(const QList<QStringList> &rows)
{
    bool ok = false;
    const QByteArray csv = exported(rows);
    const QList<QStringList> again = readCsv(csv, &ok);
    // Rows of empty cells at the end are no rows of the sheet.
    QList<QStringList> expected = rows;
    while (!expected.isEmpty() && expected.last().join(QString()).isEmpty())
        expected.removeLast();
    qsizetype columns = 0;
    for (const QStringList &row : expected)
        for (qsizetype c = row.size(); c-- > 0;)
            if (!row[c].isEmpty()) {
                columns = std::max(columns, c + 1);
                break;
            }
    for (QStringList &row : expected)
        row = row.mid(0, columns);
    if (!ok || again != expected)
        Fuzz::fault("exported CSV reads back otherwise",
                    QString::fromUtf8(csv.toPercentEncoding()) + u'\n' + (again.isEmpty() ? QString() : again[0].join(u'|')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SheetData sheet;
    Fuzz::readSheet(Fuzz::inputFile(data, size), &sheet);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bool ok = false;
    const QList<QStringList> rows = readCsv(bytes, &ok);
    if (ok && qsizetype(rows.size()) * (rows.isEmpty() ? 0 : rows[0].size()) < 100000)
        comesBack(rows);
    comesBack({{SheetReader::decodeText(bytes)}});
    return 0;
}
