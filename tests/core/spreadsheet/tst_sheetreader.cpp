// Reading spreadsheet files: workbooks saved by real spreadsheet programs
// come in whole and exact, every cell type of .xlsx, text files in their
// encodings and kinds, and hostile files refused with a reason instead of a
// crash or the machine's memory.
#include "SheetFixtures.h"

#include "core/spreadsheet/SheetFormats.h"
#include "core/spreadsheet/SheetReader.h"
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// AFTERSALES_SOURCE_DIR is joined to the literal at compile time, so fixtures are read from the
// source tree wherever the test runs.
const QString kFixtures = QStringLiteral(AFTERSALES_SOURCE_DIR "/tests/fixtures/import/");
// Files the fuzzing of the readers found (scripts/fuzz), each kept as found.
const QString kFindings = QStringLiteral(AFTERSALES_SOURCE_DIR "/tests/fixtures/fuzz/");

// A workbook around one sheet part (and a shared-string table and styles
// when given), its parts deflated.
QByteArray workbook(const QByteArray &sheetData, const QByteArray &shared = {}, const QByteArray &styles = {},
                    quint16 method = 8, const QByteArray &sheetTarget = "worksheets/sheet1.xml")
{
    // The smallest package these tests build: content types, the root relation to xl/workbook.xml,
    // one sheet named 客户 related as rId1, and its sheet part. Sheet data is spliced in as raw
    // bytes, so a test can feed malformed XML. The target is a parameter so a relation can point
    // at a part that is not in the archive.
    QList<QPair<QByteArray, QByteArray>> parts{
            {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
             "</Relationships>"},
            {"xl/workbook.xml",
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"客户\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"" + sheetTarget + "\"/>"
             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
             "</Relationships>"},
            {"xl/worksheets/sheet1.xml",
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData
                     + "</sheetData></worksheet>"},
    };
    // The relations always name sharedStrings.xml and styles.xml, but those parts are added only
    // when given, so a workbook without them must still read.
    if (!shared.isEmpty())
        parts.append({"xl/sharedStrings.xml",
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>"});
    if (!styles.isEmpty())
        parts.append({"xl/styles.xml",
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles
                              + "</styleSheet>"});
    // method is the ZIP compression method of every part: 8 is deflate, and 12, bzip2, is used to
    // check the refusal.
    return SheetFixtures::zipArchive(parts, method);
}

// True only if the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives one text per column of the whole sheet, so a comparison also checks how wide the sheet is.
QStringList rowTexts(const SheetData &sheet, int row)
{
    QStringList texts;
    for (int c = 0; c < sheet.columnCount(); ++c)
        texts << sheet.text(row, c);
    return texts;
}

// Spreadsheet column letters in bijective base 26. Trace 27: (27-1)%26 = 0 gives A, column becomes
// 26/26 = 1, then A again, so AA. 16384 gives XFD, and 0 gives an empty name.
QByteArray columnName(int column)
{
    QByteArray name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux. It never falls, so a
// difference shows how far a step pushed the peak above the earlier high.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestSheetReader : public QObject
{
    Q_OBJECT

private slots:
    void programsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheetName");
        // LibreOffice without a window saves its first sheet as the open one;
        // gnumeric's files open on the customers.
        QTest::newRow("LibreOffice .xlsx") << "libreoffice.xlsx" << "客户";
        QTest::newRow("LibreOffice .ods") << "libreoffice.ods" << "客户";
        QTest::newRow("gnumeric .xlsx") << "gnumeric.xlsx" << "";
        QTest::newRow("gnumeric .ods") << "gnumeric.ods" << "";
        QTest::newRow("gnumeric .xls") << "gnumeric.xls" << "";
    }
    // Numbers stay numbers, dates dates, a merged heading keeps the columns
    // after it in place, and paragraphs join with a line break.
    void programsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheetName);
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(kFixtures + file, &sheet, &error, sheetName), qPrintable(error));
        QCOMPARE(sheet.name(), QStringLiteral("客户"));
        QCOMPARE(sheet.rowCount(), 4);
        // The merged 地址 heading spans two columns, so the sixth heading is empty and 有效积分 stays in
        // the seventh column.
        QCOMPARE(sheet.headings(), QStringList({"编号", "客户姓名", "客户生日", "电话", "地址", "", "有效积分", "备注"}));
        // The birthday comes back as a date text, the phone number with all its digits, and the
        // two paragraphs of 备注 joined by \n.
        QCOMPARE(rowTexts(sheet, 1),
                 QStringList({"KH001", "张三", "1990-05-12", "13800138000", "北京", "朝阳", "1500", "多行\n备注"}));
        // The last cell holds characters outside the Basic Multilingual Plane, stored as surrogate
        // pairs in QString, which must survive each of the three formats.
        QCOMPARE(rowTexts(sheet, 2),
                 QStringList({"1002", "李四", "1985-12-31", "010-1234", "上海", "浦东", "2500.5", "𠀀𪚥"}));
        // Empty cells read as empty strings, 0.1 keeps its exact decimal text, and the double
        // space inside "a  b" is kept.
        QCOMPARE(rowTexts(sheet, 3), QStringList({"KH003", "王五", "", "", "广州", "", "0.1", "a  b"}));
    }

    // Without a name, the sheet that was open when the file was saved.
    void openSheet()
    {
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(kFixtures + "libreoffice.xlsx", &sheet, &error), qPrintable(error));
        // The same file that programsFiles reads as 客户 by name opens on 说明 when no name is given.
        QCOMPARE(sheet.name(), QStringLiteral("说明"));
        // An unknown sheet name fails. The message names the sheet asked for and lists 说明, so the
        // user sees which sheets exist.
        QVERIFY(!SheetReader::read(kFixtures + "gnumeric.ods", &sheet, &error, QStringLiteral("没有")));
        QVERIFY2(error.contains(QStringLiteral("没有名为“没有”的工作表")) && error.contains(QStringLiteral("说明")),
                 qPrintable(error));
    }

    // Every cell type of the format, shared and inline texts in one file,
    // and the "_xHHHH_" escapes.
    void xlsxCellTypes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("types.xlsx"));
        // Style 1 uses custom format 164 ("General"), style 2 the custom date format 165, and
        // style 3 built-in format 14, a date format known only by its number.
        const QByteArray styles = "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"General\"/>"
                                  "<numFmt numFmtId=\"165\" formatCode=\"yyyy\\-mm\\-dd\"/></numFmts>"
                                  "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/></cellXfs>";
        // Shared string 1 is rich text whose runs join into "多段 ", keeping the preserved trailing
        // space, while the rPh phonetic run is left out. String 2 has _x000D_ for a carriage
        // return and _x005F_, the escape of "_" itself, so "_x005F_x0041_" reads as the literal
        // "_x0041_".
        const QByteArray shared = "<si><t>共享</t></si><si><r><t>多</t></r><r><t xml:space=\"preserve\">段 </t></r>"
                                  "<rPh><t>ヨミ</t></rPh></si><si><t>a_x000D_b_x005F_x0041_</t></si>";
        // D2 and E2 are day serials under date styles: 32640 reads as 1989-05-12, and 32640.5 adds
        // 12:00. B2 and C2 under the General format stay numbers. t="b" gives TRUE, t="e" keeps
        // the error text, t="str" takes the cached value and not the formula, t="d" is an ISO
        // date-time, and untyped K2 keeps all eleven digits.
        const QByteArray cells =
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>内联</t></is></c>"
                "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"s\"><v>2</v></c></row>"
                "<row r=\"2\"><c r=\"A2\" t=\"n\"><v>1500</v></c><c r=\"B2\" s=\"1\"><v>2500.5</v></c>"
                "<c r=\"C2\" s=\"1\" t=\"n\"><v>0.1</v></c><c r=\"D2\" s=\"2\"><v>32640</v></c>"
                "<c r=\"E2\" s=\"3\"><v>32640.5</v></c><c r=\"F2\" t=\"b\"><v>1</v></c>"
                "<c r=\"G2\" t=\"e\"><v>#N/A</v></c><c r=\"H2\" t=\"str\"><f>A1</f><v>公式</v></c>"
                "<c r=\"I2\" t=\"d\"><v>1990-05-12T08:30:00</v></c><c r=\"J2\" t=\"inlineStr\"><is><t>x_x000D_y</t></is></c>"
                "<c r=\"K2\"><v>13800138000</v></c></row>";
        QVERIFY(writeFile(path, workbook(cells, shared, styles)));
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        // Only four columns are compared because row 1 has four cells while the sheet is as wide
        // as row 2.
        QCOMPARE(rowTexts(sheet, 0).mid(0, 4), QStringList({"共享", "内联", "多段 ", "a\rb_x0041_"}));
        QCOMPARE(rowTexts(sheet, 1),
                 QStringList({"1500", "2500.5", "0.1", "1989-05-12", "1989-05-12 12:00:00", "TRUE", "#N/A", "公式",
                              "1990-05-12 08:30:00", "x\ry", "13800138000"}));
    }

    // Accepted: the predefined entities, decimal and hex character references, a comment, a ">"
    // inside an attribute, and CDATA kept verbatim, so its &amp; stays undecoded. Prefixed element
    // names read as unprefixed. Refused, each with its own reason: any DOCTYPE, which rules out
    // declared entities, an undeclared entity, a mismatched end tag and an unquoted attribute.
    void xmlForms_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QString>("text");    // A1 as read; empty: refused
        QTest::addColumn<QString>("reason");  // part of the message when refused
        QTest::newRow("entities, references, CDATA, comment")
                << QByteArray("<!-- 注 --><row r=\"1\" note=\"a>b\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&amp;b&#x4E2D;&#25991;&lt;"
                              "<![CDATA[<x>&amp;]]></t></is></c><c r=\"B1\"/></row>")
                << "a&b中文<<x>&amp;" << "";
        QTest::newRow("prefixed names") << QByteArray("<x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c></x:row>") << "7" << "";
        QTest::newRow("document type") << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><row/>") << "" << "文档类型";
        QTest::newRow("unknown entity") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>&a;</v></c></row>") << "" << "未知的实体";
        QTest::newRow("end tag of another element") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</c></v></row>") << "" << "结束标记";
        QTest::newRow("unquoted attribute") << QByteArray("<row r=1></row>") << "" << "引号";
    }
    // The forms of XML a workbook part may take, and what is refused.
    void xmlForms()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("forms.xlsx"));
        QVERIFY(writeFile(path, workbook(cells)));
        SheetData sheet;
        QString error;
        const bool read = SheetReader::read(path, &sheet, &error);
        // An empty expected text marks a row that must be refused; the reason is then looked for
        // in the message.
        QVERIFY2(read == !text.isEmpty(), qPrintable(error));
        if (read)
            QCOMPARE(sheet.text(0, 0), text);
        else
            QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // A format counts as a date only when date or time letters appear outside quoted text,
    // backslash escapes, bracketed colour or locale parts and the character after "_". So the d in
    // 0\d or in a quoted "day" does not count, and neither does the E of an exponent. Bracketed
    // [h] elapsed hours does count.
    void dateFormats_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("General") << "General" << false;
        QTest::newRow("general, lower case") << "general" << false;
        QTest::newRow("exponent") << "0.00E+00" << false;
        QTest::newRow("colour and locale") << "[Red][$-804]#,##0.00" << false;
        QTest::newRow("quoted letters") << "0\"天 day\"" << false;
        QTest::newRow("escaped letter") << "0\\d" << false;
        QTest::newRow("padding after _") << "#,##0_);(#,##0)" << false;
        QTest::newRow("date") << "yyyy\\-mm\\-dd" << true;
        QTest::newRow("chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << true;
        QTest::newRow("time") << "h:mm:ss" << true;
        QTest::newRow("elapsed hours") << "[h]:mm" << true;
    }
    void dateFormats()
    {
        QFETCH(QString, code);
        QFETCH(bool, date);
        // 164 is the first number OOXML leaves for custom formats, so the answer rests on the
        // format code text.
        QCOMPARE(SheetFormats::isDateFormat(164, code.toStdString()), date);
    }

    // Our own export's carriage returns come back.
    void ownExport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("own.xlsx"));
        // The callback appends a row and returns true while left was above zero. Trace: the first
        // call sees 1 and yields one data row; the second sees 0 and returns false, ending the
        // source.
        int left = 1;
        SpreadsheetFile::Source source{{QStringLiteral("备注")}, 1, [&](QVariantList &row) {
                                           row << QStringLiteral("一\r\n二");
                                           return left-- > 0;
                                       }};
        QString error;
        QVERIFY2(SpreadsheetFile::write(path, SpreadsheetFile::Format::Xlsx, source, {}, &error), qPrintable(error));
        SheetData sheet;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        // Row 0 holds the 备注 heading, so the written cell is read at row 1, and its CR LF pair
        // must come back intact.
        QCOMPARE(sheet.text(1, 0), QStringLiteral("一\r\n二"));
    }

    // A cell in the last column on every row costs no more than one in the
    // first: rows hold only their cells.
    void farCells()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("far.xlsx"));
        QByteArray rows;
        // 20,000 rows, each with one cell in XFD, the last of 16,384 columns.
        for (int r = 1; r <= 20000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
        QVERIFY(writeFile(path, workbook(rows)));
        const long before = peakKilobytes();
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        // The sheet is as wide as its widest row, and the text check below shows that MaxColumns
        // is XFD's 16,384.
        QCOMPARE(sheet.columnCount(), SheetLimits::MaxColumns);
        QCOMPARE(sheet.rowCount(), 20000);
        QCOMPARE(sheet.text(19999, SheetLimits::MaxColumns - 1), QStringLiteral("1"));
        // A dense grid would hold 20,000 × 16,384 = 327,680,000 cells. The read may raise the peak
        // by less than 200 × 1024 KB, 200 MiB.
        QVERIFY2(peakKilobytes() - before < 200 * 1024, qPrintable(QString::number(peakKilobytes() - before)));
    }

    // Cells in reverse order, and one place written twice, read as the
    // program shows them (the later value) without slowing down.
    void cellsOutOfOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("reverse.xlsx"));
        QByteArray rows;
        for (int r = 1; r <= 200; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\">";
            // Each row writes columns 4000 down to 1, then A again with 0. The later A replaces
            // the 1 written before it, so the sheet shows 0 there.
            for (int c = 4000; c >= 1; --c)
                rows += "<c r=\"" + columnName(c) + QByteArray::number(r) + "\"><v>" + QByteArray::number(c) + "</v></c>";
            rows += "<c r=\"A" + QByteArray::number(r) + "\"><v>0</v></c></row>";
        }
        QVERIFY(writeFile(path, workbook(rows)));
        QElapsedTimer timer;
        timer.start();
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        // 200 rows of 4,001 cells must be read within 20,000 ms.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(sheet.columnCount(), 4000);
        QCOMPARE(sheet.text(199, 0), QStringLiteral("0"));
        // B keeps its own value 2; only column A was written twice.
        QCOMPARE(sheet.text(199, 1), QStringLiteral("2"));
        QCOMPARE(sheet.text(0, 3999), QStringLiteral("4000"));
    }

    void hostileWorkbooks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");   // part of the message
        // 100,000 nested <r> elements must end in a message about nesting (嵌套), not a read of that
        // depth.
        const QByteArray nested = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + QByteArray("<r>").repeated(100000)
                                  + QByteArray("</r>").repeated(100000) + "</is></c></row>";
        QTest::newRow("text nested 100,000 deep") << workbook(nested) << "嵌套";
        // 64 << 20 is 64 MiB of spaces, which deflates to a small part, so the refusal must come
        // from the unpacked size.
        QTest::newRow("sheet of white space")
                << workbook(QByteArray(64 << 20, ' ')) << "解压后超过";
        // 1048577 is one row past the format's last, 1048576. XFE is one column past XFD.
        QTest::newRow("row past the last")
                << workbook("<row r=\"1048577\"><c><v>1</v></c></row>") << "1048576 行";
        QTest::newRow("column past XFD") << workbook("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << "16384 列";
        QTest::newRow("bzip2 members") << workbook("<row r=\"1\"><c><v>1</v></c></row>", {}, {}, 12) << "压缩方式";
        // A workbook whose sheet list is empty, with no relations at all.
        QByteArray noSheets = SheetFixtures::zipArchive({{"[Content_Types].xml", "<Types/>"},
                                                         {"xl/workbook.xml", "<workbook><sheets/></workbook>"}});
        QTest::newRow("no sheets") << noSheets << "没有工作表";
        // The relation points at sheet9.xml, which the archive lacks, so the sheet named 客户 cannot
        // be found.
        const QByteArray broken = workbook("<row r=\"1\"><c><v>1</v></c></row>", {}, {}, 8, "worksheets/sheet9.xml");
        QTest::newRow("broken relation") << broken << "找不到工作表“客户”";
        QTest::newRow("no workbook") << SheetFixtures::zipArchive({{"[Content_Types].xml", "<Types/>"}}) << "缺少部件";
        // The sheet part exists but has no sheetData element.
        QTest::newRow("no sheet data")
                << SheetFixtures::zipArchive({{"[Content_Types].xml", "<Types/>"},
                                              {"xl/workbook.xml", "<workbook><sheets><sheet name=\"A\" r:id=\"rId1\" "
                                                                  "xmlns:r=\"r\"/></sheets></workbook>"},
                                              {"xl/_rels/workbook.xml.rels",
                                               "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                               "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                                              {"xl/worksheets/sheet1.xml", "<worksheet/>"}})
                << "没有单元格数据";
        // A ZIP holding no spreadsheet parts and an empty ZIP are both refused with a message
        // about the archive.
        QTest::newRow("random zip") << SheetFixtures::zipArchive({{"readme.txt", "hello"}}) << "压缩包";
        QTest::newRow("empty zip") << SheetFixtures::zipArchive({}) << "压缩包";
        // </row> closes an open c element, so the part is not well-formed.
        QTest::newRow("not well-formed") << workbook("<row><c><v>1</v></row>") << "有误";
    }
    // Refused with the file's name and a reason, quickly and within bounds.
    void hostileWorkbooks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
        QVERIFY(writeFile(path, bytes));
        SheetData sheet;
        QString error;
        QVERIFY(!SheetReader::read(path, &sheet, &error));
        // Each message is 无法读取文件, a space, the path and ": " (path + 9 characters). Requiring more
        // than path + 10 means the reason after them has at least two characters.
        QVERIFY2(error.startsWith(QStringLiteral("无法读取文件 ") + path + QStringLiteral(": ")), qPrintable(error));
        QVERIFY2(error.size() > path.size() + 10, qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The sheet must be left empty after a refusal, with no rows from a part-read file.
        QCOMPARE(sheet.rowCount(), 0);
    }

    void fuzzFindings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");   // part of the message
        // FreeXL read 65,535 bytes of a record kept in a buffer for 8,224.
        QTest::newRow("xls record past BIFF's length") << "xls-record-past-biff-length.xls" << "已损坏";
        // FreeXL copied 64,028 characters of a number format held in 33 bytes.
        QTest::newRow("xls text past its record") << "xls-text-past-record.xls" << "记录已损坏";
        // FreeXL kept memory for sheets whose parts were cut off.
        QTest::newRow("xls sheets cut off") << "xls-sheets-cut-off.xls" << "记录已损坏";
        // FreeXL kept memory for a sheet whose dimensions record read as BIFF2's,
        // for one without it and for one with two.
        QTest::newRow("xls older record in a sheet") << "xls-older-record-in-sheet.xls" << "记录已损坏";
        QTest::newRow("xls sheet without dimensions") << "xls-sheet-without-dimensions.xls" << "记录已损坏";
        QTest::newRow("xls sheet with two dimensions") << "xls-sheet-with-two-dimensions.xls" << "记录已损坏";
        // FreeXL kept the text of a date cell given again as a shared string.
        QTest::newRow("xls cell given twice") << "xls-cell-given-twice.xls" << "记录已损坏";
    }
    // What crashed a reader, or took its memory, ends in a clear refusal.
    void fuzzFindings()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        SheetData sheet;
        QString error;
        // Each file is read from kFindings as it was stored, and must be refused and leave no
        // rows.
        QVERIFY(!SheetReader::read(kFindings + file, &sheet, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(sheet.rowCount(), 0);
    }

    // Every length a copy may have been cut at: refused with a reason.
    void truncatedFiles()
    {
        QTemporaryDir dir;
        for (const QString &name : {QStringLiteral("libreoffice.xlsx"), QStringLiteral("gnumeric.ods")}) {
            QFile source(kFixtures + name);
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QByteArray whole = source.readAll();
            // Every 97th length from 8 bytes up to one byte short of the whole file; each cut copy
            // must be refused.
            for (qsizetype cut = 8; cut < whole.size(); cut += 97) {
                const QString path = dir.filePath(QStringLiteral("cut-%1-%2").arg(cut).arg(name));
                QVERIFY(writeFile(path, whole.left(cut)));
                SheetData sheet;
                QString error;
                QVERIFY2(!SheetReader::read(path, &sheet, &error), qPrintable(path));
                // A message ending in ": " would be the file prefix with no reason after it.
                QVERIFY2(!error.endsWith(QStringLiteral(": ")), qPrintable(error));
            }
        }
    }

    // Repeated cells and rows fill at most the sheet's cells.
    void repeatedOdsCells()
    {
        // One row repeated 1,048,576 times, each with a cell repeated 16,384 times, names
        // 17,179,869,184 cells. The reader must refuse with 单元格超过 instead of filling them.
        const QByteArray content =
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"A\"><table:table-row table:number-rows-repeated=\"1048576\">"
                "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>x</text:p>"
                "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("repeat.ods"));
        QVERIFY(writeFile(path, SheetFixtures::zipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                                           {"content.xml", content}}, 8)));
        SheetData sheet;
        QString error;
        QVERIFY(!SheetReader::read(path, &sheet, &error));
        QVERIFY2(error.contains(QStringLiteral("单元格超过")), qPrintable(error));
    }

    void textFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("secondRow");
        // Four-byte GB18030 sequences that GBK does not have; the texts expected from them are
        // given in the row.
        QTest::newRow("GB18030 beyond GBK") << QByteArray("a,b\r\n") + QByteArray::fromHex("953282369835ee37") + ",x"
                                            << QStringList({"𠀀𪚥", "x"});
        // A leading apostrophe before + or = is removed, while "'x" keeps it.
        QTest::newRow("our export's apostrophe") << QByteArray("a,b,c\n'+86138,'=1+1,'x\n")
                                                 << QStringList({"+86138", "=1+1", "'x"});
        // Tabs are taken as the separator here, so the commas in 全名 and 张,三 stay inside their
        // cells.
        QTest::newRow("tab-separated") << QByteArray("编号\t姓名,全名\nKH1\t张,三\n") << QStringList({"KH1", "张,三"});
        QTest::newRow("UTF-16 tabs (Excel's unicode text)")
                << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(u"a\tb\r\n一\t二\r\n"), 24)
                << QStringList({"一", "二"});
        // FF D8 is the lone high surrogate 0xD8FF. It is replaced by U+FFFD and reading goes on
        // with x in the same cell.
        QTest::newRow("UTF-16 with half a surrogate pair")
                << QByteArray("\xFF\xFE" "a\0\r\0\n\0\xFF\xD8x\0", 12) << QStringList({QStringLiteral("\uFFFDx")});
        // colspan="2" makes 地址 span two columns, so 积分 sits in the third. <br> becomes \n, &amp;
        // is decoded, and " 1,500 " is trimmed but keeps its comma.
        QTest::newRow("HTML table saved as .xls")
                << QByteArray("<html><body><table><tr><th colspan=\"2\">地址</th><th>积分</th></tr>"
                              "<tr><td>北京<br>朝阳</td><td>&amp;1</td><td> 1,500 </td></tr></table></body></html>")
                << QStringList({"北京\n朝阳", "&1", "1,500"});
        // A bare CR ends a line as well.
        QTest::newRow("CR line ends") << QByteArray("a,b\r1,2\r") << QStringList({"1", "2"});
    }
    void textFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, secondRow);
        QTemporaryDir dir;
        // Every case is saved as bank.xls, so the kind of file must be judged from its content and
        // not its extension.
        const QString path = dir.filePath(QStringLiteral("bank.xls"));
        QVERIFY(writeFile(path, bytes));
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        QCOMPARE(rowTexts(sheet, 1).mid(0, secondRow.size()), secondRow);
    }

    void byteOrderMarkOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("firstRow");
        const QString feff(QChar(0xFEFF));
        // As the CSV export writes a cell of U+FEFF characters first.
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF,x\xEF\xBB\xBF\r\n")
                               << QStringList({feff + feff, u'x' + feff});
        // The first FF FE is the mark. The second is a U+FEFF at the first cell's start and stays
        // before a; the one after the tab is the second cell's whole text.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\xFF\xFE" "a\0\t\0\xFF\xFE", 10) << QStringList({feff + u'a', feff});
        // A single mark before plain text leaves nothing of itself in the cells.
        QTest::newRow("the BOM alone") << QByteArray("\xEF\xBB\xBF" "a,b\r\n", 8) << QStringList({"a", "b"});
    }
    // The file's byte-order mark is dropped once; a U+FEFF after it, or
    // at a cell's start, is the text's own.
    void byteOrderMarkOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, firstRow);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("export.csv"));
        QVERIFY(writeFile(path, bytes));
        SheetData sheet;
        QString error;
        QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
        QCOMPARE(rowTexts(sheet, 0), firstRow);
    }

    void refusedTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("quote open to the end") << QByteArray("a,b\n1,2\n3,\"open\n4,5\n") << "第 3 行的引号没有结束";
        // PDF and PNG signatures are recognised and named. Control bytes mark other binary data,
        // and an empty file is refused as having no data.
        QTest::newRow("PDF") << QByteArray("%PDF-1.4\n...") << "PDF";
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "图片";
        QTest::newRow("binary") << QByteArray("ab\0\1\2cd\3\4\5\6\7\10\16\17", 14) << "二进制";
        QTest::newRow("empty file") << QByteArray() << "没有数据";
    }
    void refusedTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.xls"));
        QVERIFY(writeFile(path, bytes));
        SheetData sheet;
        QString error;
        QVERIFY(!SheetReader::read(path, &sheet, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

QTEST_MAIN(TestSheetReader)
#include "tst_sheetreader.moc"
