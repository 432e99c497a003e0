// The grid export: guards, the file name rule, and every cell read back.
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridBinding.h"
#include "core/db/NameOrder.h"
#include "core/maintenance/GridExport.h"
#include "ui/widgets/ExportGrid.h"
#include "SpreadsheetRead.h"
#include "TestSupport.h"

#include <QDir>
#include <QTest>

using SpreadsheetRead::Grid;

class TestGridExport : public QObject
{
    Q_OBJECT

    static void fillCustomers(TestHome &home)
    {
        // Every Custom field is hidden first, so only the four fields shown again below become
        // grid columns; any other visible field would add a column that expected() does not have.
        home.exec(QStringLiteral("update T_FieldShow set show=0 where TableName='Custom'"));
        // The index in this array becomes each field's ShowID, which fixes the column order that
        // captions() and expected() repeat.
        const char *shown[] = {"CustCode", "Company", "installdate", "retail"};
        for (int i = 0; i < 4; ++i)
            home.exec(QStringLiteral("update T_FieldShow set show=1, ShowID=? where TableName='Custom' and Field=?"),
                      {i, QString::fromLatin1(shown[i])});
        // This company value holds a comma and double quotes, so the CSV writer has to quote the
        // field and double the inner quotes. The retail value has two decimals.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, installdate, retail) values ('0007', '王芳, \"小芳\"', '1990-02-28', 28.35)"));
        // The doubled single quote is SQL escaping and stores one apostrophe. This row has no
        // installdate, so that cell must come back empty.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, retail) values ('KH0002', 'O''Brien', 3)"));
    }
    // Reads each field's caption from T_FieldShow instead of fixing it in the test, so the header
    // row always matches what the grid shows.
    static QStringList captions(TestHome &home)
    {
        QStringList c;
        for (const char *f : {"CustCode", "Company", "installdate", "retail"})
            c << home.scalar(QStringLiteral("select Name from T_FieldShow where TableName='Custom' and Field=?"), {QString::fromLatin1(f)}).toString();
        return c;
    }
    // The expected sheet has a header row of captions, then the second-inserted row before the
    // first. The empty date is a null QVariant and the numbers are doubles, in the form the
    // spreadsheet readers return them.
    static Grid expected(TestHome &home)
    {
        const QStringList caps = captions(home);
        return {
            QVariantList(caps.cbegin(), caps.cend()),
            {QStringLiteral("KH0002"), QStringLiteral("O'Brien"), QVariant(), 3.0},
            {QStringLiteral("0007"), QStringLiteral("王芳, \"小芳\""), QDate(1990, 2, 28), 28.35},
        };
    }

private slots:
    // Each row gives the name typed in the save dialog, whether the workbook format was chosen,
    // and the name that must be written.
    void fileNameRule_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain name") << QStringLiteral("list") << false << QStringLiteral("list.xls");
        // The extension check is case-sensitive, so an upper-case .XLS does not count and .xls is
        // still appended.
        QTest::newRow("upper-case extension") << QStringLiteral("list.XLS") << false << QStringLiteral("list.XLS.xls");
        // A name that already holds .xls, even in the middle, is kept as typed, unlike the plain
        // name above.
        QTest::newRow(".xls inside") << QStringLiteral("a.xls.bak") << false << QStringLiteral("a.xls.bak");
        // Leading and trailing blanks are removed before the extension rule is applied.
        QTest::newRow("blanks trimmed") << QStringLiteral("  list.xls ") << false << QStringLiteral("list.xls");
        QTest::newRow("workbook") << QStringLiteral("list") << true << QStringLiteral("list.xlsx");
        // In workbook mode only .xlsx counts as the extension, so .xls is kept and .xlsx is
        // appended after it.
        QTest::newRow("workbook named .xls") << QStringLiteral("list.xls") << true << QStringLiteral("list.xls.xlsx");
    }
    void fileNameRule()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, workbook);
        QFETCH(QString, written);
        // Calls the name rule directly, with no dialog and no grid involved.
        QCOMPARE(GridExport::fileNameFor(chosen, workbook), written);
    }

    // Both guards must refuse with a message before any file dialog is shown.
    void guardsStopBeforeTheDialog()
    {
        TestHome home;
        ScriptedMessages messages;
        ScriptedFiles files;
        DataGrid grid;
        Dataset *ds = home.data()->Qry_Cust;
        // The dataset has not been opened yet, which gives the first message.
        QVERIFY(!ExportGridToXls(ds, &grid));
        home.data()->OpenSql(ds, QStringLiteral("select * from Custom"));
        // Now the query is open, but this fresh home returns no customer rows, which gives the
        // second message.
        QVERIFY(!ExportGridToXls(ds, &grid));
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("数据没有显示不能导出成Excel文件!"),
                                                QStringLiteral("没有数据,不能导出成Excel文件!")}));
        QCOMPARE(messages.shown[0].kind, Messages::Kind::Plain);
        // No filter was ever seen, which shows the save dialog never opened for either guard.
        QVERIFY(files.filtersSeen.isEmpty());
    }

    // The chosen filter alone decides the format: both rows answer with the same bare name, and
    // only the extension added to it differs.
    void exportedCellsReadBack_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("xls") << QStringLiteral("EXCEL文件(*.xls)") << QStringLiteral("list.xls");
        QTest::newRow("xlsx") << QStringLiteral("Excel 工作簿 (*.xlsx)") << QStringLiteral("list.xlsx");
    }
    void exportedCellsReadBack()
    {
        QFETCH(QString, filter);
        QFETCH(QString, written);
        TestHome home;
        fillCustomers(home);
        ScriptedMessages messages;
        messages.answers << Messages::Cancel;   // do not open the file
        ScriptedFiles files;
        // Answers with no extension, so the name rule adds the one for the chosen filter.
        files.names << home.path() + QStringLiteral("list");
        files.selectedFilter = filter;
        Dataset *ds = home.data()->Qry_Cust;
        home.data()->OpenSql(ds, QStringLiteral("Select  * from Custom order by custid  desc"));
        DataGrid grid;
        // Binding builds the grid's columns from T_FieldShow; without it the export would not have
        // the four captioned columns.
        QVERIFY(BindGridColumns(&grid, ds, QStringLiteral("Custom")));
        QVERIFY(ExportGridToXls(ds, &grid));
        const QString path = home.path() + written;
        // The closing question quotes the full written path, which also confirms the extension
        // that was added.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("文件") + path + QStringLiteral("已建立，是否打开文件？")});
        // Whichever filter is picked, the list offered in the dialog contains the .xls filter.
        QVERIFY(files.filtersSeen.first().contains(QStringLiteral("EXCEL文件(*.xls)")));
        // The reader is picked by the last letter of the written name: xlsx ends in x, xls does
        // not.
        const Grid read = written.endsWith(u"x") ? SpreadsheetRead::readXlsx(path) : SpreadsheetRead::readXls(path);
        const QString diff = SpreadsheetRead::firstDifference(expected(home), read);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void commandLineExport()
    {
        TestHome home;
        fillCustomers(home);
        // The command line picks the output format from the extension given after --out.
        for (const char *name : {"out.xlsx", "out.xls", "out.csv"}) {
            const QString path = home.path() + QString::fromLatin1(name);
            const CliResult r = runCli({QStringLiteral("export"), QStringLiteral("custom"), QStringLiteral("--out"), path});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
            if (path.endsWith(u"csv")) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                // The CSV must begin with the UTF-8 byte order mark EF BB BF.
                QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
                const QString text = QString::fromUtf8(bytes);
                // This shows CSV quoting: the field with a comma is quoted, its inner quotes are
                // doubled, the date is written year-month-day, the decimal uses a point, and the
                // row ends in CRLF.
                QVERIFY(text.contains(QStringLiteral("0007,\"王芳, \"\"小芳\"\"\",1990-02-28,28.35\r\n")));
            } else {
                const Grid read = path.endsWith(u"x") ? SpreadsheetRead::readXlsx(path) : SpreadsheetRead::readXls(path);
                const QString diff = SpreadsheetRead::firstDifference(expected(home), read);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
        }
        // An unknown table key gives exit code 2 and a reason on stderr.
        const CliResult refused = runCli({QStringLiteral("export"), QStringLiteral("nosuch"), QStringLiteral("--out"), home.path() + QStringLiteral("x.xls")});
        QCOMPARE(refused.code, 2);
        QVERIFY(!refused.err.isEmpty());
    }

    // --sort orders the exported rows, text in Chinese order; a field that is
    // not in the list is refused.
    void commandLineExportSorts()
    {
        TestHome home;
        // Each code is K followed by the row count at insert time, so the four rows get K0 to K3
        // and none repeat.
        for (const char *name : {"曾伟", "阿明", "单田", "Bob"})
            home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('K' || (select count(*) from Custom), ?)"), {QString::fromUtf8(name)});
        QVERIFY(NameOrder::upgrade(home.data()->ADOConnection1()));   // the keys, as an opening makes them
        const QString path = home.path() + QStringLiteral("sorted.csv");
        const CliResult r = runCli({QStringLiteral("export"), QStringLiteral("custom"), QStringLiteral("--out"), path,
                                    QStringLiteral("--sort"), QStringLiteral("Company DESC")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QStringList order;
        // Names by their readings, Latin letters among them.
        for (const char *name : {"曾伟", "单田", "Bob", "阿明"})
            order << QString::number(text.indexOf(QString::fromUtf8(name)));
        // The positions are kept as strings, so the copy is sorted with toInt; a text comparison
        // would put "100" before "20".
        QStringList sorted = order;
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        // indexOf gives -1 for a name missing from the file, which would otherwise count as the
        // earliest position.
        QVERIFY(!order.contains(QStringLiteral("-1")));
        QCOMPARE(order, sorted);
        // A sort field that is not in the list is refused with exit code 2, the same code as an
        // unknown table.
        QCOMPARE(runCli({QStringLiteral("export"), QStringLiteral("custom"), QStringLiteral("--out"), path,
                         QStringLiteral("--sort"), QStringLiteral("nosuch")}).code,
                 2);
    }

    // Customer names are exported in the order of their readings, the
    // surname read as a surname; the keys of rows written before are made
    // when the database is opened.
    void commandLineExportSortsNamesBySurnameReading()
    {
        TestHome home;
        for (const char *name : {"曾国藩", "陈静", "单雄信", "翟志刚", "丁伟", "解缙", "谢娜", "张伟"})
            home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('K' || (select count(*) from Custom), ?)"),
                      {QString::fromUtf8(name)});
        // Reconnecting makes the keys through the open path, instead of calling NameOrder::upgrade
        // as the other sort tests do.
        home.data()->disconnectDatabase();
        QVERIFY(home.data()->connectDatabase());
        exportsInOrder(home, "custom", "Company",
                       QString::fromUtf8("陈静 丁伟 单雄信 解缙 谢娜 曾国藩 翟志刚 张伟").split(u' '));
    }

    // Codes are exported in the order a clerk counts them, on both engines.
    void commandLineExportSortsCodesByTheirNumbers()
    {
        TestHome home;
        for (const char *code : {"SP10000", "SP9999", "SP0001"})
            home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName) values (?, '戒指')"), {QString::fromLatin1(code)});
        QVERIFY(NameOrder::upgrade(home.data()->ADOConnection1()));   // the keys, as an opening makes them
        // Codes sort by their numbers: 9999 comes before 10000, although plain text order would
        // put SP10000 before SP9999.
        exportsInOrder(home, "goods", "GoodsCode", {"SP0001", "SP9999", "SP10000"});
    }

private:
    // `export KEY --sort SORT` writes the texts in this order.
    static void exportsInOrder(TestHome &home, const char *key, const char *sort, const QStringList &order)
    {
        // The file is written to a fixed name, so each call replaces the file from the call
        // before.
        const QString path = home.path() + QStringLiteral("sorted-export.csv");
        const CliResult r = runCli({QStringLiteral("export"), QString::fromLatin1(key), QStringLiteral("--out"), path,
                                    QStringLiteral("--sort"), QString::fromLatin1(sort)});
        QCOMPARE(r.code, 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Starting at -1 lets the first text be found at position 0.
        qsizetype last = -1;
        for (const QString &t : order) {
            // indexOf finds the first occurrence, so each text must appear after the previous one.
            // A missing text gives -1 and fails the check.
            const qsizetype at = text.indexOf(t);
            QVERIFY2(at > last, qPrintable(t + u'\n' + text));
            last = at;
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
