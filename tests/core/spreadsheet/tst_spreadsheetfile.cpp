/*
 * Tests SpreadsheetFile's path-to-format mapping and its streaming write() in the three formats.
 * Rows come from a Source whose next() callback is counted through a shared int, so each test can
 * tell how many rows the writer pulled. The written file is then checked in a format-specific way:
 * CSV by its exact bytes, .xls and .xlsx by reading the file back. Cancellation, sheet splitting
 * at the .xlsx row limit and CSV formula escaping each get their own test, with the CSV file also
 * read back through SheetReader.
 */
#include "core/spreadsheet/SheetReader.h"
#include "core/spreadsheet/SpreadsheetFile.h"
#include "SpreadsheetRead.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <freexl.h>

#include <cmath>

using SpreadsheetFile::Format;
Q_DECLARE_METATYPE(SpreadsheetFile::Format)

namespace {

using namespace SpreadsheetRead;

const QStringList Header = {QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("备注"),
                            QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("送修日期"),
                            QStringLiteral("完成时间")};

// The second row has an empty customer cell, 3000000000 (beyond 32-bit int range), a negative
// count and an empty completion time; the first row's note holds a quote, a comma and a newline so
// CSV quoting is exercised.
const Grid Rows = {
    {QStringLiteral("WX-0001"), QStringLiteral("张三"), QStringLiteral("刻字\"永结同心\", 内圈\n加急"), 28.35, 3,
     QDate(2024, 3, 15), QDateTime(QDate(2024, 3, 16), QTime(14, 30, 5))},
    {QStringLiteral("WX-0002"), QVariant(), QStringLiteral("李四"), 3000000000.0, -15, QDate(2024, 12, 31),
     QVariant()},
};

// The grid as a workbook reader gives it back: numbers as double, empty
// cells as an invalid QVariant.
Grid asRead(const QStringList &header, const Grid &rows)
{
    // The header becomes row 0 of the expected grid, ahead of the data rows.
    Grid grid{QVariantList(header.cbegin(), header.cend())};
    for (const QVariantList &row : rows) {
        QVariantList cells;
        for (const QVariant &v : row) {
            // Only Int and Double are widened, e.g. 3 becomes 3.0; strings, dates, date-times and
            // invalid cells pass through unchanged.
            const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double;
            cells << (number ? QVariant(v.toDouble()) : v);
        }
        grid << cells;
    }
    return grid;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A source serving the rows of a grid, counting the rows pulled.
SpreadsheetFile::Source sourceOf(const QStringList &header, const Grid &rows, int *pulled)
{
    SpreadsheetFile::Source source;
    source.headers = header;
    source.rowCount = int(rows.size());
    // rows is captured by value so the lambda does not depend on the caller's grid; pulled is
    // shared with the test so it can count how many rows were taken.
    source.next = [rows, pulled](QVariantList &row) {
        // Returning false once every row has been handed out ends the export.
        if (*pulled == rows.size())
            return false;
        row = rows[(*pulled)++];
        return true;
    };
    return source;
}

} // namespace

class TestSpreadsheetFile : public QObject
{
    Q_OBJECT

private slots:
    void formatForPath_data();
    void formatForPath();
    void roundTrip_data();
    void roundTrip();
    void cancel_data();
    void cancel();
    void xlsxSheetSplit();
    void csvFormulasStayText_data();
    void csvFormulasStayText();
};

void TestSpreadsheetFile::formatForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Format>("expected");

    // Together these rows require that only the last extension counts, compared
    // case-insensitively, that a dot in a folder name is ignored, and that anything unrecognised
    // falls back to Xls.
    QTest::newRow("upper-case xlsx") << QStringLiteral("a.XLSX") << Format::Xlsx;
    QTest::newRow("csv") << QStringLiteral("b.csv") << Format::Csv;
    QTest::newRow("last extension counts") << QStringLiteral("list.XLS.xls") << Format::Xls;
    QTest::newRow("csv after xlsx") << QStringLiteral("/导出/list.xlsx.Csv") << Format::Csv;
    QTest::newRow("dot in folder name") << QStringLiteral("/a.xlsx/list") << Format::Xls;
    QTest::newRow("unknown extension") << QStringLiteral("list.txt") << Format::Xls;
}

void TestSpreadsheetFile::formatForPath()
{
    QFETCH(QString, path);
    QFETCH(Format, expected);
    QCOMPARE(SpreadsheetFile::formatForPath(path), expected);
}

void TestSpreadsheetFile::roundTrip_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("xls") << Format::Xls << QStringLiteral("维修单.xls");
    QTest::newRow("xlsx") << Format::Xlsx << QStringLiteral("维修单.xlsx");
    QTest::newRow("csv") << Format::Csv << QStringLiteral("维修单.csv");
}

void TestSpreadsheetFile::roundTrip()
{
    QFETCH(Format, format);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    // A file already at the target path must be overwritten by the export.
    writeFile(path, "an earlier export, to be replaced");
    // Reading .xlsx back needs the unzip tool on PATH; without it only this row is skipped.
    if (format == Format::Xlsx && QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read .xlsx files back");

    int pulled = 0;
    SpreadsheetFile::Source source = sourceOf(Header, Rows, &pulled);
    QList<int> reported;
    // Seeding the error with text lets the check below prove that a successful write clears it.
    QString error = QStringLiteral("untouched");
    QVERIFY2(SpreadsheetFile::write(path, format, source, [&reported](int done) { reported << done; return true; },
                                    &error),
             qPrintable(error));
    QVERIFY(error.isEmpty());
    // With only two rows, progress must be reported exactly once, with the full row count.
    QCOMPARE(reported, QList<int>{int(Rows.size())});
    // Only the target file may be left in the folder, with nothing beside it.
    QCOMPARE(entries(dir.path()), QStringList{fileName});

    switch (format) {
    case Format::Csv:
        // Expected CSV bytes: a UTF-8 byte order mark, CRLF row ends, embedded quotes doubled
        // inside a quoted field whose newline stays a bare LF, 3000000000 without an exponent,
        // dates as yyyy-MM-dd, date-times with a space, and empty cells as empty fields.
        QCOMPARE(contents(path),
                 QByteArray("\xEF\xBB\xBF"
                            "单号,客户,备注,金额,数量,送修日期,完成时间\r\n"
                            "WX-0001,张三,\"刻字\"\"永结同心\"\", 内圈\n加急\",28.35,3,2024-03-15,2024-03-16 14:30:05\r\n"
                            "WX-0002,,李四,3000000000,-15,2024-12-31,\r\n"));
        break;
    case Format::Xls: {
        // The file read back must equal the grid with numbers widened to double, header first.
        const QString difference = firstDifference(asRead(Header, Rows), readXls(path));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        break;
    }
    case Format::Xlsx: {
        // readXlsx reports the (row, column) cells it read as bold; exactly the seven header cells
        // of row 0 must be bold.
        QSet<QPair<int, int>> bold;
        const QString difference = firstDifference(asRead(Header, Rows), readXlsx(path, &bold));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QSet<QPair<int, int>> headerCells;
        for (int c = 0; c < Header.size(); ++c)
            headerCells.insert({0, c});
        QCOMPARE(bold, headerCells);
        break;
    }
    }
}

void TestSpreadsheetFile::cancel_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QByteArray>("earlier");

    const QByteArray earlier("an earlier export, to be kept");
    // Each format runs on an empty folder and also over an earlier file that must survive the
    // cancel.
    QTest::newRow("xls") << Format::Xls << QByteArray();
    QTest::newRow("xls over an earlier file") << Format::Xls << earlier;
    QTest::newRow("xlsx") << Format::Xlsx << QByteArray();
    QTest::newRow("xlsx over an earlier file") << Format::Xlsx << earlier;
    QTest::newRow("csv") << Format::Csv << QByteArray();
    QTest::newRow("csv over an earlier file") << Format::Csv << earlier;
}

// Cancelled at its second progress report, the export stops pulling rows and
// leaves the folder as it was.
void TestSpreadsheetFile::cancel()
{
    QFETCH(Format, format);
    QFETCH(QByteArray, earlier);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The .out extension maps to no format, so the format passed explicitly is the one under test.
    const QString path = dir.filePath(QStringLiteral("导出.out"));
    if (!earlier.isEmpty())
        writeFile(path, earlier);
    const QStringList before = entries(dir.path());

    Grid rows;
    // Four progress intervals' worth of rows ensure that at least a second progress report would
    // be reached.
    for (int i = 0; i < 4 * SpreadsheetFile::ProgressInterval; ++i)
        rows << QVariantList{i, QStringLiteral("第%1行").arg(i)};
    int pulled = 0;
    SpreadsheetFile::Source source = sourceOf({QStringLiteral("序号"), QStringLiteral("说明")}, rows, &pulled);
    int reports = 0;
    QString error;
    // The callback returns true on its first call and false on its second, so the cancel happens
    // at the second report.
    QVERIFY(!SpreadsheetFile::write(path, format, source, [&reports](int) { return ++reports == 1; }, &error));
    QCOMPARE(error, QStringLiteral("已取消"));
    // Exactly two reports means no further progress is reported after the cancel.
    QCOMPARE(reports, 2);
    QVERIFY2(pulled < rows.size(), "rows were still pulled after the cancel");

    // An unchanged listing means no partial file or temporary file remains beside the target.
    QCOMPARE(entries(dir.path()), before);
    if (!earlier.isEmpty())
        QCOMPARE(contents(path), earlier);
}

// A sheet holds the header and 1,048,575 rows; the next row starts a second
// sheet, again under the header.
void TestSpreadsheetFile::xlsxSheetSplit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        QSKIP("unzip is needed to read .xlsx files back");
    // 1,048,575 data rows plus the header fill the .xlsx per-sheet maximum of 1,048,576 rows.
    constexpr int rowsPerSheet = 1048575;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("split.xlsx"));

    const QStringList header{QStringLiteral("序号")};
    int pulled = 0;
    SpreadsheetFile::Source source;
    source.headers = header;
    // Rows are generated on demand, and rowCount is left unset. One row past the sheet limit is
    // produced, 1,048,576 in all.
    source.next = [&pulled](QVariantList &row) {
        if (pulled == rowsPerSheet + 1)
            return false;
        row << pulled++;
        return true;
    };
    QString error;
    // An empty progress callback is passed, so no progress reports are requested.
    QVERIFY2(SpreadsheetFile::write(path, Format::Xlsx, source, {}, &error), qPrintable(error));

    // The overflow sheet is named after the first one with " (2)" appended.
    const QByteArray sheets = "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"Sheet1 (2)\" sheetId=\"2\" r:id=\"rId2\"/></sheets>";
    const QByteArray book = unzipMember(path, QStringLiteral("xl/workbook.xml"));
    QVERIFY2(book.contains(sheets), book.constData());
    // Value i sits on sheet row i + 2 under the header, so the last value on sheet 1 is 1048574,
    // at row 1048576.
    const QByteArray lastRow = "<row r=\"1048576\"><c r=\"A1048576\"><v>1048574</v></c></row></sheetData>";
    QVERIFY(unzipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")).contains(lastRow));
    QSet<QPair<int, int>> bold;
    // The expected grid is the second sheet's content: the header again, then the single overflow
    // value 1048575.
    QCOMPARE(readXlsx(path, &bold, 2), (Grid{{header.first()}, {double(rowsPerSheet)}}));
}


// Text a spreadsheet would run as a formula is written with a leading
// apostrophe; numbers, also negative ones, stay numbers; and the file reads
// back as the values written, apostrophes of the text's own included.
void TestSpreadsheetFile::csvFormulasStayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("field");
    // The field gets the apostrophe and, because it contains quotes, is quoted as a whole with
    // each inner quote doubled.
    QTest::newRow("=") << QVariant(QStringLiteral("=HYPERLINK(\"http://x\",\"a\")"))
                       << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\"");
    QTest::newRow("@") << QVariant(QStringLiteral("@SUM(A1:A9)")) << QByteArray("'@SUM(A1:A9)");
    QTest::newRow("+") << QVariant(QStringLiteral("+86 138")) << QByteArray("'+86 138");
    QTest::newRow("- text") << QVariant(QStringLiteral("-2+3")) << QByteArray("'-2+3");
    // A leading tab is prefixed but does not cause quoting; the carriage return in the next row
    // causes both.
    QTest::newRow("tab") << QVariant(QStringLiteral("\t=1")) << QByteArray("'\t=1");
    QTest::newRow("carriage return") << QVariant(QStringLiteral("\r=1")) << QByteArray("\"'\r=1\"");
    QTest::newRow("= inside") << QVariant(QStringLiteral("a=b")) << QByteArray("a=b");
    // A negative number is written as a plain number, while text starting with '-' (the "- text"
    // row) is prefixed.
    QTest::newRow("negative number") << QVariant(-15) << QByteArray("-15");
    // Text already starting with apostrophes before a formula character gets one more, so reading
    // it back restores the original; apostrophes before other text are left alone.
    QTest::newRow("apostrophe before =") << QVariant(QStringLiteral("'=1")) << QByteArray("''=1");
    // Three apostrophes result, and the field is quoted because it holds a carriage return and a
    // comma.
    QTest::newRow("apostrophes before =") << QVariant(QStringLiteral("''=\x06\r,")) << QByteArray("\"'''=\x06\r,\"");
    QTest::newRow("apostrophe before text") << QVariant(QStringLiteral("'x")) << QByteArray("'x");
    QTest::newRow("apostrophe alone") << QVariant(QStringLiteral("'")) << QByteArray("'");
}

void TestSpreadsheetFile::csvFormulasStayText()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, field);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("客户.csv"));
    int pulled = 0;
    SpreadsheetFile::Source source = sourceOf({QStringLiteral("客户")}, {{value}}, &pulled);
    QString error;
    QVERIFY2(SpreadsheetFile::write(path, Format::Csv, source, {}, &error), qPrintable(error));
    // The file must be the byte order mark, the header, then exactly the expected field, each line
    // ending in CRLF.
    QCOMPARE(contents(path), QByteArray("\xEF\xBB\xBF客户\r\n") + field + "\r\n");
    SheetData sheet;
    QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
    // Row 1, column 0 must read back as the original text, without the added apostrophe.
    QCOMPARE(sheet.text(1, 0), value.toString());
}

QTEST_GUILESS_MAIN(TestSpreadsheetFile)
#include "tst_spreadsheetfile.moc"
