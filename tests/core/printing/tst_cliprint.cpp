// aftersales-cli capital and print.
#include "PdfText.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

// Runs the command-line tool as a child process. capital needs no database, while the print cases
// run against a fresh TestHome database filled by fixture(). Printed PDFs are read back as text
// through PdfText.
class TestCliPrint : public QObject
{
    Q_OBJECT

private slots:
    void capital_data();
    void capital();
    void print_data();
    void print();
    void printUsesTheTemplateFile();
    void printReplacesTheFileWhole();

private:
    // Puts --db with the home's connection string ahead of the arguments and trims both outputs.
    // Either output pointer may be null to ignore that stream.
    int cli(TestHome &home, const QStringList &args, QString *out, QString *err = nullptr);
};

namespace {
// Two customers and one sales bill. Its lines, 150 and 50, add up to the 200 that the printed bill
// must show as 贰佰元整.
void fixture(TestHome &h)
{
    h.exec(QStringLiteral("insert into Custom (CustCode, Company, Address, Tel) values "
                          "('C001', '张三', '杭州市', '88001'), ('C002', '李四', '上海市', '88002')"));
    h.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName) values ('XS202612120001', '2026-12-12', 'C002', '李四')"));
    h.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsName, Number, SaleMoney) values "
                          "('XS202612120001', '银耳钉', 2, 150), ('XS202612120001', '银链', 1, 50)"));
}
} // namespace

int TestCliPrint::cli(TestHome &home, const QStringList &args, QString *out, QString *err)
{
    const CliResult r = runCli(QStringList{QStringLiteral("--db"), home.connectionString()} + args);
    if (out)
        *out = r.out.trimmed();
    if (err)
        *err = r.err.trimmed();
    return r.code;
}

void TestCliPrint::capital_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("output");   // stdout, or a piece of stderr on failure
    // The rows use three exit codes: 0 for success, 1 for an amount out of range, and 2 for a
    // usage error, whose message carries 用法.
    QTest::newRow("every place") << QStringList{"200"} << 0 << "贰佰零拾零元零角零分";
    QTest::newRow("bill form") << QStringList{"200", "--bill"} << 0 << "贰佰元整";
    QTest::newRow("bill form with fen") << QStringList{"--bill", "1001.01"} << 0 << "壹仟零壹元零壹分";
    QTest::newRow("negative") << QStringList{"-12.5"} << 0 << "-壹拾贰元伍角零分";
    // 0.00499 is rounded once, straight to fen, giving 0.00. Rounding first to 1/10000 would give
    // 0.0050 and then one fen.
    QTest::newRow("rounded once, to fen") << QStringList{"0.00499", "--bill"} << 0 << "零元整";
    QTest::newRow("half a fen") << QStringList{"0.005"} << 0 << "零元零角壹分";
    QTest::newRow("largest") << QStringList{"999999999999.99", "--bill"} << 0
                             << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("10^12 refused") << QStringList{"1000000000000"} << 1 << "超出大写金额的范围";
    // Twenty-one digits are still reported as out of range rather than as a usage error.
    QTest::newRow("far too large") << QStringList{"123456789012345678901"} << 1 << "超出大写金额的范围";
    QTest::newRow("not a number") << QStringList{"12元"} << 2 << "用法";
    QTest::newRow("no amount") << QStringList{"--bill"} << 2 << "用法";
}

// capital is given no --db, so runCli is called directly rather than through cli().
void TestCliPrint::capital()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, output);
    const CliResult r = runCli(QStringList{QStringLiteral("capital")} + args);
    QCOMPARE(r.code, rc);
    if (rc == 0)
        QCOMPARE(r.out.trimmed(), output);
    else
        QVERIFY2(r.err.contains(output), qPrintable(r.err));
}

void TestCliPrint::print_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The expected texts are column titles and values of both customers. Report names match in any
    // case, as the FRX_LABEL row shows.
    QTest::newRow("every customer") << QStringList{"frx_user"} << 0 << QStringList{"用户名称", "地址", "备注信息", "张三", "李四"}
                                    << QStringList{};
    QTest::newRow("one customer, name in any case") << QStringList{"FRX_LABEL", "--customer", "C002"} << 0
                                                    << QStringList{"李四", "上海市"} << QStringList{"张三"};
    QTest::newRow("sales bill") << QStringList{"frx_Bills", "--bill", "XS202612120001"} << 0
                                << QStringList{"银耳钉", "银链", "贰佰元整", "李四", "上海市"} << QStringList{"张三"};
    QTest::newRow("unknown customer") << QStringList{"frx_wx", "--customer", "C999"} << 1 << QStringList{"C999"} << QStringList{};
    QTest::newRow("unknown bill") << QStringList{"frx_Bills", "--bill", "XS0"} << 1 << QStringList{"XS0"} << QStringList{};
    // A bill report without --bill, or --bill given to a customer report, is a usage error. The
    // message names the option or the report that needs it.
    QTest::newRow("bill without its number") << QStringList{"frx_Bills"} << 2 << QStringList{"--bill"} << QStringList{};
    QTest::newRow("bill number for a customer report") << QStringList{"frx_user", "--bill", "XS202612120001"} << 2
                                                        << QStringList{"frx_Bills"} << QStringList{};
    // For an unknown name, stderr must mention a known report, here frx_user.
    QTest::newRow("unknown report") << QStringList{"frx_none"} << 2 << QStringList{"frx_user"} << QStringList{};
}

void TestCliPrint::print()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TestHome home;
    fixture(home);
    const QString pdf = home.path() + QStringLiteral("out.pdf");
    QString out, err;
    QCOMPARE(cli(home, QStringList{QStringLiteral("print")} + args + QStringList{QStringLiteral("--out"), pdf}, &out, &err), rc);
    // A failed run must leave no file at the output path, and its error must name each expected
    // piece, such as the unknown code.
    if (rc != 0) {
        QVERIFY(!QFile::exists(pdf));
        for (const QString &t : present)
            QVERIFY2(err.contains(t), qPrintable(err));
        return;
    }
    // On success, standard output names the file written.
    QVERIFY2(out.contains(QStringLiteral("out.pdf")), qPrintable(out));
    const QString text = PdfText::read(pdf);
    for (const QString &t : present)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in ") + text));
    for (const QString &t : absent)
        QVERIFY2(!text.contains(t), qPrintable(t));
}

// A template file in Reports takes the place of the built-in label layout. Its single 40 mm data
// band fits once on a 60 mm page, so the two customers give two pages. Each [S.field] is filled
// from that customer's row, and the built-in title does not appear.
void TestCliPrint::printUsesTheTemplateFile()
{
    TestHome home;
    fixture(home);
    QDir(home.path()).mkpath(QStringLiteral("Reports"));
    QFile file(home.path() + QStringLiteral("Reports/frx_label.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"page": {"width": 100, "height": 60}, "bands": [
        {"kind": "masterData", "height": 40, "dataSet": "s",
         "objects": [{"kind": "text", "rect": [0, 0, 80, 10], "text": "寄: [S.Company] [S.tel]"}]}]})");
    file.close();
    const QString pdf = home.path() + QStringLiteral("labels.pdf");
    QString out;
    QCOMPARE(cli(home, {QStringLiteral("print"), QStringLiteral("frx_label"), QStringLiteral("--out"), pdf}, &out), 0);
    QVERIFY2(out.contains(QStringLiteral("2 页")), qPrintable(out));   // one 40 mm label on each 60 mm page
    const QString text = PdfText::read(pdf);
    QVERIFY2(text.contains(QStringLiteral("寄:张三88001")) && text.contains(QStringLiteral("寄:李四88002")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("标签信封打印")));
}

void TestCliPrint::printReplacesTheFileWhole()
{
    TestHome home;
    fixture(home);
    // The file printed over has a second name: written in place, both
    // names would show the new report; replaced whole, the second keeps
    // the old one.
    const QString pdf = home.path() + QStringLiteral("list.pdf");
    const QString second = home.path() + QStringLiteral("list-before.pdf");
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("%PDF-1.4 the list printed yesterday");
    old.close();
    // POSIX link() gives the same file a second name and returns 0 on success.
    QCOMPARE(::link(QFile::encodeName(pdf).constData(), QFile::encodeName(second).constData()), 0);
    QCOMPARE(cli(home, {QStringLiteral("print"), QStringLiteral("frx_user"), QStringLiteral("--out"), pdf}, nullptr), 0);
    QVERIFY(PdfText::read(pdf).contains(QStringLiteral("张三")));
    QFile kept(second);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The second name still holds the old bytes, so printing put a new file in place under the
    // first name instead of writing into the shared one.
    QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 the list printed yesterday"));
    // Only the two names remain in the folder, so no temporary file is left behind.
    QCOMPARE(QDir(home.path()).entryList({QStringLiteral("list*")}), (QStringList{"list-before.pdf", "list.pdf"}));
}

QTEST_MAIN(TestCliPrint)
#include "tst_cliprint.moc"
