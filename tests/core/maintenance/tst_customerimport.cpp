// Customer import: every readable format, rows that fail alone, the map,
// the dry run, progress, and the command-line tool.
#include "SheetFixtures.h"
#include "TestHome.h"

#include "cli/CliImport.h"
#include "core/maintenance/CustomerImport.h"
#include "core/spreadsheet/SheetReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using SheetFixtures::Kind;

namespace {

// Map: only these columns take part, each fed by the heading given.
void mapHeadings(TestHome &home, const QList<QPair<QString, QString>> &columnToHeading)
{
    // Every customer map row first gets a one-space F_Field, so only the pairs given here end up
    // with a heading; the second statement binds the heading, then the column, to its two
    // placeholders.
    home.exec(QStringLiteral("update T_Import set F_Field=' ' where tablename='custom'"));
    for (const auto &[column, heading] : columnToHeading)
        home.exec(QStringLiteral("update T_Import set F_Field=? where S_Field=? and tablename='custom'"),
                  {heading, column});
}

void mapShopSheet(TestHome &home)
{
    // The six columns match the six headings of shopSheet in order; installdate and buydate feed
    // the derived sr and jn that eachFormat checks.
    mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")},
                       {QStringLiteral("Company"), QStringLiteral("客户姓名")},
                       {QStringLiteral("installdate"), QStringLiteral("客户生日")},
                       {QStringLiteral("buydate"), QStringLiteral("纪念日")},
                       {QStringLiteral("tm"), QStringLiteral("客户手机")},
                       {QStringLiteral("memo1"), QStringLiteral("备注")}});
}

// Four customers; the third repeats the first one's number.
SheetFixtures::Grid shopSheet()
{
    // A null QVariant is written as an empty cell.
    const QVariant none;
    return {
        {QStringLiteral("编号"), QStringLiteral("客户姓名"), QStringLiteral("客户生日"), QStringLiteral("纪念日"),
         QStringLiteral("客户手机"), QStringLiteral("备注")},
        {QStringLiteral("KH001"), QStringLiteral("张三"), QDate(1990, 5, 12), QDate(2015, 10, 1), 13800138000.0,
         QStringLiteral("说\"好\",再来")},
        {QStringLiteral("KH002"), QStringLiteral("曾小明"), none, none, QStringLiteral("13900000000"), none},
        {QStringLiteral("KH001"), QStringLiteral("王五"), QDate(1970, 1, 1), none, none, none},
        {QStringLiteral("KH003"), QStringLiteral("李四"), QDate(1985, 12, 31), none, none, none},
    };
}

// Only these three fields are set; every other field keeps the default-constructed Options value.
CustomerImport::Options options(int commitEvery, bool dryRun = false,
                                std::function<void(int, int)> progress = {})
{
    CustomerImport::Options o;
    o.commitEvery = commitEvery;
    o.dryRun = dryRun;
    o.progress = std::move(progress);
    return o;
}

// The map is read from T_Import on each call, so the mapping helpers must run first. A sheet or
// map that cannot be read ends the whole test process through qFatal instead of failing one test.
CustomerImport::Result importFile(TestHome &home, const QString &path, const CustomerImport::Options &options = {})
{
    SheetData sheet;
    QString error;
    if (!SheetReader::read(path, &sheet, &error))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
    QList<CustomerImport::Pair> pairs;
    if (!CustomerImport::readPairs(home.data()->ADOConnection1(), &pairs, &error))
        qFatal("cannot read the map: %s", qPrintable(error));
    return CustomerImport::run(home.data()->ADOConnection1(), sheet, pairs, options);
}

const QString kFixtures = QStringLiteral(AFTERSALES_SOURCE_DIR "/tests/fixtures/import/");

// The map of the sheets saved by the spreadsheet programs.
void mapProgramsSheet(TestHome &home)
{
    // programsFiles selects its columns in this same order, so each expected line follows this
    // list.
    mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")},
                       {QStringLiteral("Company"), QStringLiteral("客户姓名")},
                       {QStringLiteral("installdate"), QStringLiteral("客户生日")},
                       {QStringLiteral("people1"), QStringLiteral("电话")},
                       {QStringLiteral("lianxi1"), QStringLiteral("地址")},
                       {QStringLiteral("mobile1"), QStringLiteral("有效积分")},
                       {QStringLiteral("memo1"), QStringLiteral("备注")}});
}

// The import on the command line, as an operator will run it.
CliResult importCli(const QStringList &args)
{
    // Prepends the subcommand, so callers pass only the file and its options.
    return runCli(QStringList{QStringLiteral("import")} + args);
}

// Ordered by custid, the order the tests treat as the order rows were stored; a row that failed
// leaves no entry.
QStringList storedCodes(TestHome &home)
{
    QSqlQuery q(home.data()->ADOConnection1());
    q.exec(QStringLiteral("select CustCode from Custom order by custid"));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

} // namespace

class TestCustomerImport : public QObject
{
    Q_OBJECT

private slots:
    void eachFormat_data()
    {
        QTest::addColumn<int>("kind");
        // Kind goes through the data table as an int and is cast back in eachFormat.
        for (Kind k : {Kind::Xls, Kind::Xlsx, Kind::Ods, Kind::CsvUtf8, Kind::CsvUtf8Bom, Kind::CsvGbk})
            QTest::newRow(qPrintable(SheetFixtures::name(k))) << int(k);
    }
    // The duplicate in the middle fails alone; the rows after it are stored,
    // with the values the customer editor would derive.
    void eachFormat()
    {
        QFETCH(int, kind);
        TestHome home;
        mapShopSheet(home);
        // The extension follows the kind, so the reader sees each file as its own format.
        const QString path = home.path() + QStringLiteral("shop") + SheetFixtures::extension(Kind(kind));
        QVERIFY(SheetFixtures::write(path, Kind(kind), shopSheet()));

        const CustomerImport::Result result = importFile(home, path);
        QVERIFY2(result.completed, qPrintable(result.error));
        QCOMPARE(result.succeeded, 3);
        QCOMPARE(result.failed, 1);
        QCOMPARE(result.failures.size(), 1);
        // The duplicate is the third data row, which is row 4 when the heading counts as row 1.
        QCOMPARE(result.failures[0].row, 4);
        QVERIFY2(result.failures[0].reason.contains(QStringLiteral("KH001")), qPrintable(result.failures[0].reason));
        QCOMPARE(CustomerImport::resultText(result), QStringLiteral("导入数据完成,导入成功 3 条,导入失败 1 条"));
        // The KH001 kept is the first row's, as the 张三 check below confirms.
        QCOMPARE(storedCodes(home), QStringList({"KH001", "KH002", "KH003"}));

        // sr and jn are the month and day of installdate and buydate, so 1990-05-12 gives "05-12".
        // The phone double 13800138000.0 comes back with no decimal point or exponent, and pinyin
        // holds the initials of the name.
        compareRow(home.row(QStringLiteral("select * from Custom where CustCode='KH001'")),
                   {{"Company", QStringLiteral("张三")},
                    {"installdate", QStringLiteral("1990-05-12")},
                    {"sr", QStringLiteral("05-12")},
                    {"buydate", QStringLiteral("2015-10-01")},
                    {"jn", QStringLiteral("10-01")},
                    {"tm", QStringLiteral("13800138000")},
                    {"pinyin", QStringLiteral("zs")},
                    {"memo1", QStringLiteral("说\"好\",再来")}});
        // An empty birthday stays NULL in installdate, while its derived sr is an empty string.
        compareRow(home.row(QStringLiteral("select * from Custom where CustCode='KH002'")),
                   {{"Company", QStringLiteral("曾小明")},
                    {"installdate", QVariant()},
                    {"sr", QString()},
                    {"tm", QStringLiteral("13900000000")},
                    {"pinyin", QStringLiteral("zxm")}});
        compareRow(home.row(QStringLiteral("select * from Custom where CustCode='KH003'")),
                   {{"Company", QStringLiteral("李四")}, {"sr", QStringLiteral("12-31")}, {"pinyin", QStringLiteral("ls")}});
    }

    void failingRows_data()
    {
        QTest::addColumn<QString>("cell");     // the second row's birthday cell
        QTest::addColumn<QString>("code");     // the second row's number
        QTest::addColumn<QString>("reason");   // part of the reason it fails
        QTest::newRow("date that is none") << "明年" << "KH002" << "客户生日";
        QTest::newRow("impossible date") << "1990-02-30" << "KH002" << "客户生日";
        // KH900 is inserted before the import, so this row duplicates a stored customer; the kh900
        // row expects a failure too, so the comparison ignores case.
        QTest::newRow("number taken before") << "" << "KH900" << "KH900";
        QTest::newRow("number taken, other case") << "" << "kh900" << "kh900";
        // A code of only spaces counts as no code, and the reason names the 编号 heading.
        QTest::newRow("no number") << "" << "  " << "编号";
        QTest::newRow("refused by the database") << "" << "KH666" << "refused";
    }
    // A row that fails leaves nothing behind and the next row goes on.
    void failingRows()
    {
        QFETCH(QString, cell);
        QFETCH(QString, code);
        QFETCH(QString, reason);
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")},
                           {QStringLiteral("Company"), QStringLiteral("客户姓名")},
                           {QStringLiteral("installdate"), QStringLiteral("客户生日")}});
        // The existing customer is stored first, so the expected codes begin with KH900.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH900', '老客户')"));
        home.refuseChange("insert", "Custom", "new.CustCode='KH666'", "refused");
        const QString path = home.path() + QStringLiteral("rows.csv");
        QVERIFY(SheetFixtures::write(path, Kind::CsvUtf8,
                                     {{QStringLiteral("编号"), QStringLiteral("客户姓名"), QStringLiteral("客户生日")},
                                      {QStringLiteral("KH001"), QStringLiteral("甲"), QString()},
                                      {code, QStringLiteral("乙"), cell},
                                      {QStringLiteral("KH003"), QStringLiteral("丙"), QStringLiteral("1990/5/6")}}));
        // commitEvery 1, so every row before and after the failed one lies in a batch of its own.
        const CustomerImport::Result result = importFile(home, path, options(1));
        QVERIFY2(result.completed, qPrintable(result.error));
        QCOMPARE(result.succeeded, 2);
        QCOMPARE(result.failed, 1);
        // value(0) yields a default Failure on an empty list instead of reading past its end.
        QCOMPARE(result.failures.value(0).row, 3);
        QVERIFY2(result.failures.value(0).reason.contains(reason), qPrintable(result.failures.value(0).reason));
        // The clerk reads why in Chinese, also when the database refused.
        QVERIFY2(result.failures.value(0).reason.contains(QRegularExpression(QStringLiteral("^\\p{Han}"))),
                 qPrintable(result.failures.value(0).reason));
        QCOMPARE(storedCodes(home), QStringList({"KH900", "KH001", "KH003"}));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company='乙'")).toInt(), 0);
        // The third row's "1990/5/6" is stored in ISO form, so the row after the failure goes in
        // whole.
        QCOMPARE(home.scalar(QStringLiteral("select installdate from Custom where CustCode='KH003'")).toString(),
                 QStringLiteral("1990-05-06"));
    }

    void everyRowFails_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("heading");
        QTest::newRow("heading not in the sheet") << "Company" << "姓名";
        QTest::newRow("column not in Custom") << "NoSuchColumn" << "客户姓名";
        QTest::newRow("the key column") << "custid" << "客户姓名";
    }
    void everyRowFails()
    {
        QFETCH(QString, column);
        QFETCH(QString, heading);
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")}});
        // No tablename filter here: the row whose FieldName is 客户姓名 is pointed at the column and
        // heading under test, while CustCode keeps the mapping set just above.
        home.exec(QStringLiteral("update T_Import set S_Field=?, F_Field=? where FieldName='客户姓名'"), {column, heading});
        const QString path = home.path() + QStringLiteral("shop.xlsx");
        QVERIFY(SheetFixtures::write(path, Kind::Xlsx, shopSheet()));
        const CustomerImport::Result result = importFile(home, path);
        QVERIFY(result.completed);
        QCOMPARE(result.succeeded, 0);
        QCOMPARE(result.failed, 4);
        // Not even rows with unique codes are stored.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
    }

    // Only the heading row: nothing to import, nothing failed.
    void headingsOnly()
    {
        TestHome home;
        mapShopSheet(home);
        const QString path = home.path() + QStringLiteral("empty.xls");
        // Only the heading row is written.
        QVERIFY(SheetFixtures::write(path, Kind::Xls, {shopSheet().first()}));
        int calls = 0;
        const CustomerImport::Result result = importFile(home, path, options(5000, false, [&](int, int) { ++calls; }));
        QVERIFY(result.completed);
        QCOMPARE(CustomerImport::resultText(result), QStringLiteral("导入数据完成,导入成功 0 条,导入失败 0 条"));
        // With no data rows the progress callback still runs exactly once.
        QCOMPARE(calls, 1);
    }

    // A dry run finds the same failures and stores nothing.
    void dryRun()
    {
        TestHome home;
        mapShopSheet(home);
        const QString path = home.path() + QStringLiteral("shop.ods");
        QVERIFY(SheetFixtures::write(path, Kind::Ods, shopSheet()));
        const CustomerImport::Result result = importFile(home, path, options(1, true));
        QVERIFY(result.completed);
        // The dry run gives the counts a real run of shopSheet gives: 3 stored and 1 failed.
        QCOMPARE(result.succeeded, 3);
        QCOMPARE(result.failed, 1);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
    }

    // Progress reaches every row, in batches, and ends at the total; the
    // commits between batches keep every row.
    void progressToTheEnd()
    {
        TestHome home;
        mapShopSheet(home);
        SheetFixtures::Grid grid{shopSheet().first()};
        // Seven rows past two full intervals, so the last report falls between interval marks.
        const int rows = CustomerImport::ProgressInterval * 2 + 7;
        for (int i = 1; i <= rows; ++i)
            grid.append({QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("客户")});
        const QString path = home.path() + QStringLiteral("many.csv");
        QVERIFY(SheetFixtures::write(path, Kind::CsvUtf8, grid));
        QList<int> done;
        const CustomerImport::Result result =
                importFile(home, path, options(50, false, [&](int d, int total) {
                                            // A failing QCOMPARE returns from the lambda, not from
                                            // the test function, but the failure is still
                                            // recorded.
                                            QCOMPARE(total, rows);
                                            done << d;
                                        }));
        QCOMPARE(result.succeeded, rows);
        // Reports come at each full interval and once at the end, never for the partial last
        // stretch alone.
        QCOMPARE(done, QList<int>({CustomerImport::ProgressInterval, CustomerImport::ProgressInterval * 2, rows}));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), rows);
        // The connection's own settings (SQLite's) are as they were.
        if (!TestHome::onPostgres())
            QCOMPARE(home.scalar(QStringLiteral("PRAGMA temp_store")).toInt(), 0);
    }

    // The j-th map row takes the j-th heading; rows past the last keep theirs.
    void programsFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("LibreOffice .xlsx") << "libreoffice.xlsx" << "客户";
        QTest::newRow("LibreOffice .ods") << "libreoffice.ods" << "客户";
        // An empty sheet name adds no --sheet option.
        QTest::newRow("gnumeric .xlsx") << "gnumeric.xlsx" << "";
        QTest::newRow("gnumeric .ods") << "gnumeric.ods" << "";
    }
    // Every customer of a sheet a spreadsheet program saved comes in, each
    // value in its own column as the program showed it.
    void programsFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, sheet);
        TestHome home;
        mapProgramsSheet(home);
        QStringList args{kFixtures + file};
        if (!sheet.isEmpty())
            args << QStringLiteral("--sheet") << sheet;
        const CliResult r = importCli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("导入数据完成,导入成功 3 条,导入失败 0 条"));
        // The expected lines keep a newline inside a cell, characters outside the Basic
        // Multilingual Plane, fractional numbers and empty columns, which show as runs of spaces
        // between the values around them.
        QCOMPARE(rowsAsText(home, QStringLiteral("select CustCode, Company, installdate, people1, lianxi1, mobile1, memo1 "
                                                 "from Custom order by custid")),
                 QStringList({"KH001 张三 1990-05-12 13800138000 北京 1500 多行\n备注",
                              "1002 李四 1985-12-31 010-1234 上海 2500.5 𠀀𪚥",
                              "KH003 王五   广州 0.1 a  b"}));
    }

    void refusedRows_data()
    {
        QTest::addColumn<QByteArray>("cell");     // the second row's 备注, as CSV bytes
        QTest::addColumn<QString>("reason");
        // The explicit length keeps the NUL; a plain C string would stop before it.
        QTest::newRow("NUL character") << QByteArray("a\0b", 3) << "备注中含有空字符";
        // One byte past SheetLimits::MaxCellBytes.
        QTest::newRow("past the longest cell") << QByteArray(int(SheetLimits::MaxCellBytes) + 1, 'x') << "超过 16777215 字节";
    }
    // A row holding what cannot be stored whole fails with its reason;
    // the rows around it are stored.
    void refusedRows()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, reason);
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")}, {QStringLiteral("memo1"), QStringLiteral("备注")}});
        const QString path = home.path() + QStringLiteral("rows.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Raw bytes go into the file, so the NUL or the oversized cell reaches the reader exactly
        // as built.
        f.write("编号,备注\nKH1,甲\nKH2," + cell + "\nKH3,丙\n");
        f.close();
        const CustomerImport::Result result = importFile(home, path);
        QCOMPARE(result.succeeded, 2);
        QCOMPARE(result.failures.size(), 1);
        // Row 3 is the second data row, the one holding the cell.
        QCOMPARE(result.failures[0].row, 3);
        QVERIFY2(result.failures[0].reason.contains(reason), qPrintable(result.failures[0].reason));
        QCOMPARE(storedCodes(home), QStringList({"KH1", "KH3"}));
    }

    // An .ods date cell whose value is no date fails its row, as a CSV date does.
    void odsDateThatIsNone()
    {
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")},
                           {QStringLiteral("installdate"), QStringLiteral("客户生日")}});
        // Built by hand because a QDate cannot hold February 30; the date cell's office:date-value
        // names a day that does not exist.
        const QByteArray content =
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"A\"><table:table-row>"
                "<table:table-cell office:value-type=\"string\"><text:p>编号</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"string\"><text:p>客户生日</text:p></table:table-cell></table:table-row>"
                "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>KH1</text:p></table:table-cell>"
                "<table:table-cell office:value-type=\"date\" office:date-value=\"1990-02-30\"><text:p>1990-02-30</text:p>"
                "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
        const QString path = home.path() + QStringLiteral("dates.ods");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A minimal OpenDocument archive with only the mimetype and content.xml entries.
        f.write(SheetFixtures::zipArchive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}}));
        f.close();
        const CustomerImport::Result result = importFile(home, path);
        QCOMPARE(result.failed, 1);
        QCOMPARE(result.failures.value(0).reason, QStringLiteral("客户生日“1990-02-30”不是日期"));
    }

    // Re-importing an edited export: with the update option the stored
    // customers change in the mapped columns only, and the derived columns follow.
    void updateByNumber()
    {
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")},
                           {QStringLiteral("Company"), QStringLiteral("客户姓名")},
                           {QStringLiteral("installdate"), QStringLiteral("客户生日")}});
        // Address and pinyin are stored but Address is not mapped, so the update must leave it and
        // recompute pinyin and sr.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, pinyin, Address, installdate, sr) "
                                 "values ('KH1', '旧名', 'jm', '老地址', '1980-01-01', '01-01')"));
        const QString path = home.path() + QStringLiteral("edited.csv");
        QVERIFY(SheetFixtures::write(path, Kind::CsvUtf8,
                                     {{QStringLiteral("编号"), QStringLiteral("客户姓名"), QStringLiteral("客户生日")},
                                      {QStringLiteral("KH1"), QStringLiteral("张三"), QStringLiteral("1990-05-12")},
                                      {QStringLiteral("KH2"), QStringLiteral("李四"), QString()}}));
        // This run stores KH2, so the later update run finds both codes stored and reports 2
        // updated, 0 new.
        QCOMPARE(importFile(home, path).failed, 1);   // without the option: a duplicate, as before
        QCOMPARE(home.scalar(QStringLiteral("select Company from Custom where CustCode='KH1'")).toString(), QStringLiteral("旧名"));

        const CliResult r = importCli({path, QStringLiteral("--update")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), QStringLiteral("导入数据完成,导入成功 0 条,更新 2 条,导入失败 0 条"));
        // KH1 keeps 老地址 while pinyin and sr follow the new name and date; KH2's empty date leaves
        // installdate and sr empty.
        QCOMPARE(rowsAsText(home, QStringLiteral("select CustCode, Company, pinyin, Address, installdate, sr from Custom order by custid")),
                 QStringList({"KH1 张三 zs 老地址 1990-05-12 05-12", "KH2 李四 ls   "}));
    }

    // Without a 录入员 column the importing operator owns the customers.
    void operatorOwnsImported()
    {
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")}});
        const QString path = home.path() + QStringLiteral("owner.csv");
        QVERIFY(SheetFixtures::write(path, Kind::CsvUtf8, {{QStringLiteral("编号")}, {QStringLiteral("KH1")}}));
        CustomerImport::Options o;
        // No map row feeds F_User, so the value can come only from operatorName.
        o.operatorName = QStringLiteral("店员甲");
        QCOMPARE(importFile(home, path, o).succeeded, 1);
        QCOMPARE(home.scalar(QStringLiteral("select F_User from Custom")).toString(), QStringLiteral("店员甲"));
    }

    // Headings the map names that the sheet lacks: listed before any row,
    // and left out when asked.
    void missingHeadings()
    {
        TestHome home;
        mapShopSheet(home);
        // Two map rows get headings that shopSheet lacks.
        home.exec(QStringLiteral("update T_Import set F_Field='积分' where S_Field='mobile1'"));
        home.exec(QStringLiteral("update T_Import set F_Field='地址' where S_Field='lianxi1'"));
        const QString path = home.path() + QStringLiteral("shop.xlsx");
        QVERIFY(SheetFixtures::write(path, Kind::Xlsx, shopSheet()));
        CliResult r = importCli({path});
        // Exit code 2, and nothing is stored before the headings are reported.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("表中没有这些列标题: ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("积分")) && r.err.contains(QStringLiteral("地址")), qPrintable(r.err));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
        r = importCli({path, QStringLiteral("--skip-missing")});
        // With the option the import runs as in eachFormat: 3 stored, 1 failed.
        QVERIFY2(r.out.startsWith(QStringLiteral("导入数据完成,导入成功 3 条,导入失败 1 条")), qPrintable(r.out + r.err));
    }

    // An import cut short (here the connection goes away after 200 rows)
    // says why, never with an empty reason, and how many rows it stored.
    void cutShort()
    {
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")}});
        SheetFixtures::Grid grid{{QStringLiteral("编号")}};
        // 450 rows at commitEvery 100, so the close at 200 comes after two committed batches.
        for (int i = 1; i <= 450; ++i)
            grid.append({QStringLiteral("KH%1").arg(i)});
        const QString path = home.path() + QStringLiteral("cut.csv");
        QVERIFY(SheetFixtures::write(path, Kind::CsvUtf8, grid));
        // The copy is a handle on the same connection, so closing it from the callback cuts off
        // the import.
        QSqlDatabase db = home.data()->ADOConnection1();
        const CustomerImport::Result result = importFile(home, path, options(100, false, [&](int done, int) {
                                                             if (done == 200)
                                                                 db.close();
                                                         }));
        QVERIFY(!result.completed);
        QVERIFY(!result.error.trimmed().isEmpty());
        QCOMPARE(result.stored, 200);
        const QString text = CustomerImport::resultText(result);
        QVERIFY2(text.startsWith(QStringLiteral("导入中断: ")) && text.endsWith(QStringLiteral("中断前已保存 200 条")),
                 qPrintable(text));
        // Reopened only so the stored count can be read.
        QVERIFY(db.open());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 200);
    }

    // Two workstations import into one database at once: the second waits
    // for the first one's batches, and no row is lost.
    void twoImportsAtOnce()
    {
        TestHome home;
        mapHeadings(home, {{QStringLiteral("CustCode"), QStringLiteral("编号")}, {QStringLiteral("Company"), QStringLiteral("客户姓名")}});
        // Prefixes A and B keep the two files' codes apart, so every one of the 2 * rows customers
        // must be stored.
        const int rows = 30000;
        QList<QProcess *> imports;
        for (const char *prefix : {"A", "B"}) {
            const QString path = home.path() + QLatin1String(prefix) + QStringLiteral(".csv");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("编号,客户姓名\n");
            for (int i = 0; i < rows; ++i)
                f.write(QByteArray(prefix) + QByteArray::number(i) + ",客户\n");
            f.close();
            auto *p = new QProcess(this);
            // The tool is taken from the test binary's own directory and given the import
            // subcommand.
            p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/aftersales-cli"),
                     {QStringLiteral("import"), path});
            imports << p;
        }
        for (QProcess *p : imports) {
            // Each process gets up to 300000 ms, five minutes, to finish.
            QVERIFY(p->waitForFinished(300000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            delete p;
        }
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 2 * rows);
    }

    void prefill_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("map");   // the first four map rows' headings after
        // The seed's first rows: 编号, 客户姓名, 会员级别, 性别 (captions and headings).
        QTest::newRow("no heading known: j-th takes j-th") << QStringList{"A", "B"} << QStringList{"A", "B", "会员级别", "性别"};
        // 编号 and 客户姓名 go to their own rows, X, the third heading, takes the third row, and 性别
        // keeps its place.
        QTest::newRow("known headings in another order")
                << QStringList{"客户姓名", "编号", "X"} << QStringList{"编号", "客户姓名", "X", "性别"};
        // 性别 goes to the fourth row, Y as the first heading takes the first row, and rows two and
        // three keep theirs.
        QTest::newRow("a known heading further on")
                << QStringList{"Y", "性别"} << QStringList{"Y", "客户姓名", "会员级别", "性别"};
    }
    // Headings go to the map rows that name them; the rest as by position.
    void prefill()
    {
        QFETCH(QStringList, headings);
        QFETCH(QStringList, map);
        TestHome home;
        QString error;
        QVERIFY(CustomerImport::prefillHeadings(home.data()->ADOConnection1(), headings, &error));
        // Only the first four map rows, the ones the data rows describe, are compared.
        QCOMPARE(home.texts(QStringLiteral("select F_Field from T_Import where tablename='custom' order by ImportID")).mid(0, 4),
                 map);
    }

    void cellTexts_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("text");
        // A phone stored as a number must read back with no decimal point or exponent.
        QTest::newRow("phone number") << QVariant(13800138000.0) << "13800138000";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet the cell must read back as "0.3".
        QTest::newRow("fraction") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << QVariant(-12.5) << "-12.5";
        QTest::newRow("large") << QVariant(1e20) << "1e+20";
        // Dates on both sides of 1900-03-01, where workbook day serials in the 1900 date system
        // are off by one for earlier days.
        QTest::newRow("date") << QVariant(QDate(1900, 3, 1)) << "1900-03-01";
        QTest::newRow("early date") << QVariant(QDate(1900, 1, 15)) << "1900-01-15";
        // Surrounding spaces in a text cell are kept.
        QTest::newRow("text") << QVariant(QStringLiteral(" 带空格 ")) << " 带空格 ";
    }
    // Workbook cells read back as the text the import assigns.
    void cellTexts()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, text);
        // The directory and its three workbooks are removed when it goes out of scope.
        QTemporaryDir dir;
        for (Kind kind : {Kind::Xls, Kind::Xlsx, Kind::Ods}) {
            const QString path = dir.filePath(QStringLiteral("cell") + SheetFixtures::extension(kind));
            QVERIFY(SheetFixtures::write(path, kind, {{QStringLiteral("标题")}, {cell}}));
            SheetData sheet;
            QString error;
            QVERIFY2(SheetReader::read(path, &sheet, &error), qPrintable(error));
            QCOMPARE(sheet.rowCount(), 2);
            QCOMPARE(sheet.headings(), QStringList({"标题"}));
            QVERIFY2(sheet.text(1, 0) == text, qPrintable(SheetFixtures::name(kind) + ": " + sheet.text(1, 0)));
        }
    }

    void csvFields()
    {
        SheetData sheet;
        QString error;
        // The input has a quoted comma with doubled quotes, an empty last field, a CRLF line end,
        // a quoted newline and a trailing blank line, giving two rows of three: ["a", "b,\"c\"",
        // ""] and ["多\n行", "", "x"].
        QVERIFY(SheetReader::parseCsv("a,\"b,\"\"c\"\"\",\r\n\"多\n行\",,x\n\n", &sheet, &error));
        sheet.finish();
        QCOMPARE(sheet.rowCount(), 2);
        QCOMPARE(sheet.columnCount(), 3);
        QCOMPARE(sheet.text(0, 1), QStringLiteral("b,\"c\""));
        QCOMPARE(sheet.text(0, 2), QString());
        QCOMPARE(sheet.text(1, 0), QStringLiteral("多\n行"));
        QCOMPARE(sheet.text(1, 2), QStringLiteral("x"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("iso") << "1990-05-12" << QDate(1990, 5, 12);
        QTest::newRow("slashes, short") << "1990/5/6" << QDate(1990, 5, 6);
        QTest::newRow("dots") << "1990.05.06" << QDate(1990, 5, 6);
        QTest::newRow("chinese") << "1990年5月6日" << QDate(1990, 5, 6);
        QTest::newRow("compact") << "19900506" << QDate(1990, 5, 6);
        QTest::newRow("with time") << "1990-05-06 13:45:00" << QDate(1990, 5, 6);
        // An impossible day and a day-first order both give an invalid QDate rather than a guess.
        QTest::newRow("no such day") << "1990-02-30" << QDate();
        QTest::newRow("day first") << "06/05/1990" << QDate();
        QTest::newRow("text") << "生日" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(CustomerImport::parseDate(text), date);
    }

    // The command-line tool: the result line on standard output, each failed
    // row on standard error, nothing stored by a dry run.
    void commandLine()
    {
        TestHome home;
        mapShopSheet(home);
        const QString path = home.path() + QStringLiteral("shop.xlsx");
        QVERIFY(SheetFixtures::write(path, Kind::Xlsx, shopSheet()));
        // The dry run comes first, so the table is still empty when the real run stores its 3
        // rows.
        for (const bool dry : {true, false}) {
            QStringList args{QStringLiteral("import"), path};
            if (dry)
                args << QStringLiteral("--dry-run");
            const CliResult r = runCli(args);
            // Exit code 1 when the import finished but some row failed.
            QCOMPARE(r.code, 1);
            QVERIFY2(r.out.startsWith(QStringLiteral("导入数据完成,导入成功 3 条,导入失败 1 条")), qPrintable(r.out));
            QVERIFY2(r.err.contains(QStringLiteral("第 4 行: ")), qPrintable(r.err));
            QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), dry ? 0 : 3);
        }
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // On a terminal the percentage done goes to standard error as well.
        QCOMPARE(CliImport::run(*home.data(), {path, QStringLiteral("--dry-run")}, out, err, true), 1);
        QVERIFY2(errText.contains(QStringLiteral("100%")), qPrintable(errText));
        // No file given exits with 2; a file that does not exist exits with 1.
        QCOMPARE(runCli({QStringLiteral("import")}).code, 2);
        QCOMPARE(runCli({QStringLiteral("import"), home.path() + "none.xls"}).code, 1);
    }
};

QTEST_MAIN(TestCustomerImport)
#include "tst_customerimport.moc"
