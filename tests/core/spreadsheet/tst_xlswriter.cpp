/*
 * Tests XlsWriter directly: a workbook is built with setHeader() and addRow(), saved, and read
 * back through FreeXL by the ReadBack wrapper. Values are compared cell by cell after normalised()
 * turns expected values into the form FreeXL returns. The tests cover the cell types and date edge
 * cases, how often each distinct text is stored, splitting into extra sheets at 65,536 rows with
 * names sanitised and shortened, a file large enough to need DIFAT sectors, and failed saves
 * leaving the folder unchanged.
 */
#include "core/spreadsheet/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <freexl.h>

namespace {

// Numbers come back from the reader as int or double depending on how they
// were stored; compare them as doubles.
QVariant normalised(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        // FreeXL reports an empty cell for an empty string, so an empty expected string is
        // compared as an invalid QVariant.
        return v.toString().isEmpty() ? QVariant() : v;
    case QMetaType::QDate:
        // An invalid QDate is likewise expected to be written as an empty cell.
        return v.toDate().isValid() ? v : QVariant();
    default:
        return v;
    }
}

QString describe(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("(empty)");
    // Only the first 60 characters are shown, which keeps failure messages short for the long
    // notes.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(v.typeName()), v.toString().left(60));
}

// A saved workbook as FreeXL reads it.
class ReadBack
{
public:
    explicit ReadBack(const QString &path)
    {
        // The status is kept for openError(); the handle can stay null even when the status reads
        // OK.
        m_status = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    }
    ~ReadBack()
    {
        // Closing only a handle that was opened means a failed open needs no cleanup.
        if (m_handle)
            freexl_close(m_handle);
    }
    // Copying is disabled because two copies would both close the same FreeXL handle.
    ReadBack(const ReadBack &) = delete;
    ReadBack &operator=(const ReadBack &) = delete;

    // FreeXL can give up on a damaged file without reporting an error code,
    // leaving no handle behind.
    bool isOpen() const { return m_status == FREEXL_OK && m_handle; }
    QByteArray openError() const { return "FreeXL could not read the file, status " + QByteArray::number(m_status); }

    unsigned info(unsigned short what) const
    {
        // Starting at 0 makes a failed freexl_get_info call read as a count of zero.
        unsigned value = 0;
        freexl_get_info(m_handle, what, &value);
        return value;
    }

    QStringList sheetNames() const
    {
        QStringList names;
        for (unsigned i = 0; i < info(FREEXL_BIFF_SHEET_COUNT); ++i) {
            const char *name = nullptr;
            freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
            names << QString::fromUtf8(name);
        }
        return names;
    }

    // Selects a sheet; returns its size as rows x columns.
    QSize select(int sheet)
    {
        unsigned rows = 0;
        unsigned short columns = 0;
        // A failed select or dimensions call returns an invalid QSize, which fails any size
        // comparison.
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK)
            return {};
        // The width is the column count and the height the row count, e.g. 7 columns by 5 rows in
        // roundTrip.
        return QSize(columns, int(rows));
    }

    // Text as QString, numbers as double, dates as QDate, date-times as
    // QDateTime, empty cells as an invalid QVariant.
    QVariant cell(int row, int column) const
    {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(m_handle, unsigned(row), static_cast<unsigned short>(column), &v) != FREEXL_OK)
            return QStringLiteral("<unreadable>");
        switch (v.type) {
        case FREEXL_CELL_INT:
            // Integers are widened to double to match normalised(), so a cell stored as an integer
            // still compares equal.
            return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE:
            // FreeXL returns dates as text; they are parsed back so they compare with QDate
            // values.
            return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                         QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case FREEXL_CELL_NULL:
            return {};
        default:
            // Unexpected cell types come back as a marker string naming the type number, so they
            // never match.
            return QStringLiteral("<cell type %1>").arg(v.type);
        }
    }

    // Compares a rectangle of the selected sheet with the expected rows
    // (missing trailing cells are empty); names the first difference.
    QString firstDifference(int firstRow, const QList<QVariantList> &expected, int columns) const
    {
        for (int r = 0; r < expected.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                // value(c) yields an invalid QVariant past the end of a short row, so missing
                // trailing cells are expected empty.
                const QVariant want = normalised(expected[r].value(c));
                const QVariant got = cell(firstRow + r, c);
                if (want != got)
                    return QStringLiteral("row %1, column %2: expected %3, read %4")
                            .arg(firstRow + r).arg(c).arg(describe(want), describe(got));
            }
        }
        return {};
    }

private:
    const void *m_handle = nullptr;
    int m_status = FREEXL_OK;
};

QVariantList headerRow(const QStringList &captions)
{
    QVariantList row;
    for (const QString &caption : captions)
        row << caption;
    return row;
}

// Row i of the large export: distinct Latin-1 and Chinese text, repeated
// text, gaps, integers, decimals, large numbers, dates and date-times.
QVariant largeCell(int i, int column)
{
    static const QStringList states = {QStringLiteral("待检测"), QStringLiteral("维修中"), QStringLiteral("已完成"),
                                       QStringLiteral("已取件"), QStringLiteral("返厂")};
    switch (column) {
    // Zero-padded to six digits, e.g. i = 42 gives "WX000042".
    case 0: return QStringLiteral("WX%1").arg(i, 6, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("客户%1号").arg(i);
    // Cycling through five captions makes the same text recur every five rows.
    case 2: return states[i % states.size()];
    case 3: return i;
    case 4: return i * 1.25 + 0.001;
    case 5: return QDate(2020, 1, 1).addDays(i % 2000);
    case 6: return QDateTime(QDate(2021, 6, 1), QTime(8, 0)).addSecs(qint64(i) * 37);
    // Every seventh row leaves this column empty.
    case 7: return i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i % 500));
    // 13800000000 + i is beyond 32-bit int range.
    case 8: return qlonglong(13800000000) + i;
    // Every 997th row holds a text repeated 20 times; the other rows cycle through 3000 short
    // texts.
    case 9: return i % 997 == 0 ? QStringLiteral("Ring resize 戒圈改口 #%1; ").arg(i).repeated(20)
                                : QStringLiteral("型号-%1").arg(i % 3000);
    }
    return {};
}

} // namespace

class TestXlsWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void sheetSplit_data();
    void sheetSplit();
    void largeExport();
    void saveFailureLeavesNoTrace_data();
    void saveFailureLeavesNoTrace();
};

void TestXlsWriter::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("维修单.xls"));
    {
        // An earlier export in the way is replaced.
        QFile stale(path);
        // The stale file must be replaced by save(), which the read-back below relies on.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("stale export");
    }

    const QString longNote = QStringLiteral("戒指内圈刻字“永结同心”，客户要求保留原字体，ring size 14；").repeated(9);
    // The check keeps the note above 300 characters, so the test does exercise a long text.
    QVERIFY(longNote.size() > 300);

    const QStringList header = {QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("数量"),
                                QStringLiteral("金额"), QStringLiteral("送修日期"), QStringLiteral("完成时间"),
                                QStringLiteral("备注")};
    // The date column holds 1900-03-01, 1900-02-28 and 1899-12-31, around the start of the 1900
    // date system; the completion column includes an empty QVariant and an invalid QDate, both
    // expected empty.
    const QList<QVariantList> rows = {
        {QStringLiteral("WX-0001"), QStringLiteral("张三 \"VIP\""), 2, 28.35, QDate(2024, 3, 15),
         QDateTime(QDate(2024, 3, 16), QTime(14, 30, 5)), longNote},
        {QStringLiteral("WX-0002"), QStringLiteral("Café Lumière"), -15, qlonglong(3000000000), QDate(1900, 3, 1),
         QVariant(), QStringLiteral("李四")},
        {QStringLiteral("WX-0003"), QVariant(), 0, 1234.5678, QDate(1900, 2, 28),
         QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), QStringLiteral("李四")},
        {QStringLiteral("WX-0004"), QStringLiteral("王五"), 7, 0.1, QDate(1899, 12, 31), QDate(), QString()},
    };
    QList<QVariantList> expected = rows;
    expected[3][4] = QStringLiteral("1899-12-31");   // before the 1900 date system: kept as text

    XlsWriter writer(QStringLiteral("维修单"));
    writer.setHeader(header);
    for (const QVariantList &row : rows)
        writer.addRow(row);
    QString error = QStringLiteral("untouched");
    QVERIFY(writer.save(path, &error));
    QVERIFY(error.isEmpty());

    ReadBack book(path);
    QVERIFY2(book.isOpen(), book.openError().constData());
    QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("维修单")});
    // Seven columns by five rows: the header plus four data rows.
    QCOMPARE(book.select(0), QSize(int(header.size()), 1 + int(rows.size())));
    const QString difference = book.firstDifference(0, QList<QVariantList>{headerRow(header)} + expected,
                                                     int(header.size()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // Each distinct text is stored once.
    QSet<QString> texts;
    // Distinct non-empty texts are collected from the header and the expected rows, which include
    // the "1899-12-31" text; "李四" occurs twice but is counted once.
    for (const QVariantList &row : QList<QVariantList>{headerRow(header)} + expected) {
        for (const QVariant &v : row) {
            if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
                texts.insert(v.toString());
        }
    }
    // The workbook's string count must equal the number of distinct texts.
    QCOMPARE(book.info(FREEXL_BIFF_STRING_COUNT), unsigned(texts.size()));
}

void TestXlsWriter::sheetSplit_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<bool>("withHeader");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QList<int>>("expectedSheetRows");

    const QString sheet1 = QStringLiteral("Sheet1");
    const QString sheet2 = QStringLiteral("Sheet1 (2)");
    // A sheet holds 65,536 rows in all: with a header, 65,535 data rows fit and the 65,536th opens
    // a second sheet holding the header plus one row.
    QTest::newRow("header, sheet just full") << sheet1 << true << 65535 << QStringList{sheet1} << QList<int>{65536};
    QTest::newRow("header, one row over")
            << sheet1 << true << 65536 << QStringList{sheet1, sheet2} << QList<int>{65536, 2};
    // Without a header all 65,536 rows fit, and row 65,537 alone goes to the second sheet.
    QTest::newRow("no header, sheet just full") << sheet1 << false << 65536 << QStringList{sheet1} << QList<int>{65536};
    QTest::newRow("no header, one row over")
            << sheet1 << false << 65537 << QStringList{sheet1, sheet2} << QList<int>{65536, 1};
    // '/', ':', '[' and ']' become '_' and the name is cut to 31 characters; for the second sheet
    // it is cut to 27 so that " (2)" still fits within 31.
    QTest::newRow("long name with forbidden characters")
            << QStringLiteral("售后维修记录/返厂:2024年度[全部门店]明细汇总表格导出数据") << true << 65536
            << QStringList{QStringLiteral("售后维修记录_返厂_2024年度_全部门店_明细汇总表格导出数"),
                           QStringLiteral("售后维修记录_返厂_2024年度_全部门店_明细汇总表 (2)")}
            << QList<int>{65536, 2};
}

void TestXlsWriter::sheetSplit()
{
    QFETCH(QString, sheetName);
    QFETCH(bool, withHeader);
    QFETCH(int, rows);
    QFETCH(QStringList, expectedNames);
    QFETCH(QList<int>, expectedSheetRows);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("split.xls"));
    const QStringList header = {QStringLiteral("序号")};

    XlsWriter writer(sheetName);
    if (withHeader)
        writer.setHeader(header);
    for (int i = 0; i < rows; ++i)
        writer.addRow({i});
    QString error;
    QVERIFY2(writer.save(path, &error), qPrintable(error));

    ReadBack book(path);
    QVERIFY2(book.isOpen(), book.openError().constData());
    QCOMPARE(book.sheetNames(), expectedNames);
    // Example, header and 65,536 rows: sheet 1 runs from 0 to 65534, next becomes 65535; sheet 2
    // holds 65535 alone, and next ends at 65536, the row count.
    int next = 0;   // the data row expected first on the next sheet
    for (int s = 0; s < expectedSheetRows.size(); ++s) {
        const int sheetRows = expectedSheetRows[s];
        QCOMPARE(book.select(s), QSize(1, sheetRows));
        const int firstData = withHeader ? 1 : 0;
        // Every sheet, not just the first, must repeat the header in row 0.
        if (withHeader)
            QCOMPARE(book.cell(0, 0), QVariant(header[0]));
        QCOMPARE(book.cell(firstData, 0), QVariant(double(next)));
        next += sheetRows - firstData;
        QCOMPARE(book.cell(sheetRows - 1, 0), QVariant(double(next - 1)));
    }
    QCOMPARE(next, rows);
}

// Enough distinct text for hundreds of CONTINUE records in the string table,
// and a file big enough that the FAT outgrows the header's 109 entries.
void TestXlsWriter::largeExport()
{
    constexpr int rows = 70000;
    constexpr int columns = 10;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.xls"));
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << QStringLiteral("列%1").arg(c + 1);

    {
        // A default-constructed writer names its sheet Sheet1. The scope ends before the read-back
        // opens the file.
        XlsWriter writer;
        writer.setHeader(header);
        QVariantList row;
        for (int i = 0; i < rows; ++i) {
            row.clear();
            for (int c = 0; c < columns; ++c)
                row << largeCell(i, c);
            writer.addRow(row);
        }
        QString error;
        QVERIFY2(writer.save(path, &error), qPrintable(error));
    }

    ReadBack book(path);
    QVERIFY2(book.isOpen(), book.openError().constData());
    // The FAT count must exceed 109 × 128 = 13,952 entries, the most that the 109 FAT sectors
    // listed in the header can cover at 128 entries each.
    QVERIFY2(book.info(FREEXL_CFBF_FAT_COUNT) > 109 * 128, "fixture too small to need DIFAT sectors");
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet1 (2)")}));

    // 70,000 rows split into 65,535 on the first sheet and 4,465 on the second, each under the
    // header.
    const int perSheet = 65535;
    for (int s = 0; s < 2; ++s) {
        const int first = s * perSheet;
        const int count = std::min(rows - first, perSheet);
        QCOMPARE(book.select(s), QSize(columns, 1 + count));
        QList<QVariantList> expected{headerRow(header)};
        for (int i = first; i < first + count; ++i) {
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << largeCell(i, c);
            expected << row;
        }
        const QString difference = book.firstDifference(0, expected, columns);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("sheet %1, %2").arg(s + 1).arg(difference)));
    }
}

void TestXlsWriter::saveFailureLeavesNoTrace_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("previous");
    QTest::addColumn<int>("columns");

    // One case fails to open the target because its folder is missing; the other exceeds
    // MaxColumns by one, so save() rejects the row while an earlier file sits at the target.
    QTest::newRow("folder does not exist") << QStringLiteral("没有的目录/导出.xls") << QByteArray() << 3;
    QTest::newRow("too many columns, earlier file kept")
            << QStringLiteral("导出.xls") << QByteArray("earlier export") << XlsWriter::MaxColumns + 1;
}

void TestXlsWriter::saveFailureLeavesNoTrace()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, previous);
    QFETCH(int, columns);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileName);
    if (!previous.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    XlsWriter writer;
    QVariantList row;
    for (int c = 0; c < columns; ++c)
        row << c;
    // No header is set, so the single row alone decides whether the column limit is exceeded.
    writer.addRow(row);
    QString error;
    QVERIFY(!writer.save(path, &error));
    // A failed save must both return false and give a reason.
    QVERIFY(!error.isEmpty());

    // The listing must match the one taken before, so no temporary or partial file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (previous.isEmpty()) {
        // With no earlier file, nothing may be created at the target path.
        QVERIFY(!QFile::exists(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An earlier file must keep its exact bytes.
        QCOMPARE(file.readAll(), previous);
    }
}

QTEST_GUILESS_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
