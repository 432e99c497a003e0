// Sales bills: numbers, line money, saving new and edited bills with their
// lines in one transaction, and deleting a bill with its lines.
#include "core/db/Dataset.h"
#include "core/sales/BillNumbers.h"
#include "core/sales/Bills.h"
#include "TestHome.h"

#include <QTest>

namespace {

// Fixed bill day used by every header and by BillNumbers::next, so every expected number carries
// the 20240105 date part; the "first of the day" row stores only a 20240104 code and still expects
// sequence 0001.
const QDate Day(2024, 1, 5);

// Builds a goods record whose unit, units and tm are derived from the code, so each stored line
// can be traced to its item; the row comparison later shows salePrice landing in zsz, inPrice in
// zzl and price in SalePrice.
Goods::Record goods(const QString &code, double price)
{
    Goods::Record g;
    g.code = code;
    g.name = QStringLiteral("钻石戒指");
    g.unit = QStringLiteral("KS-") + code;
    g.units = QStringLiteral("ZS-") + code;
    g.salePrice = QStringLiteral("0.3ct");
    g.inPrice = QStringLiteral("3g");
    g.tm = QStringLiteral("69") + code;
    g.price = price;
    return g;
}

// Fills every header field so the saved T_SALE row can be compared column by column; user is
// stored as F_User and oldbill as oldbill.
Bills::Header header(const QString &code)
{
    Bills::Header h;
    h.billCode = code;
    h.billDate = Day;
    h.custCode = QStringLiteral("C1");
    h.custName = QStringLiteral("王芳");
    h.memo = QStringLiteral("生日礼物");
    h.user = QStringLiteral("小王");
    h.oldbill = QStringLiteral("13800001111");
    return h;
}

// The shared line dataset, open on the lines of a bill.
Dataset *openLines(TestHome &home, const QString &billCode)
{
    // The line dataset lives on the shared data object, so each test reopens it: new-bill tests
    // pass a null code, while edit tests pass the stored code and expect that bill's lines.
    Dataset *lines = home.data()->Qry_BillDetail;
    lines->clearMaster();
    // A failed open is only logged, and the dataset is still returned, so the test fails on its
    // later checks instead of here.
    if (!lines->open(Bills::linesStatement(), {{QStringLiteral("BillCode"), billCode}}))
        qWarning() << lines->lastError();
    return lines;
}

// Sets quantity and discount of the current line.
void setLine(Dataset *lines, double number, double discount)
{
    // QVERIFY returns from this helper, not from the calling test, so the caller keeps running
    // after a failed step even though the failure is recorded.
    QVERIFY(lines->edit());
    QVERIFY(lines->setFieldValue("Number", number));
    QVERIFY(lines->setFieldValue("Discount", discount));
    QVERIFY(lines->post());
}

// Returns rows in insert order, each as its columns joined by spaces, for example "XS202401050001
// SP0001 3 33.75".
QStringList storedLines(TestHome &home)
{
    return rowsAsText(home, QStringLiteral("select BillCode, GoodsCode, Number, SaleMoney from T_SALEDetail order by BillDetailID"));
}

} // namespace

class TestBills : public QObject
{
    Q_OBJECT

private slots:
    // Each row seeds T_SALE and expects the next number for Day. Codes are compared by numeric
    // sequence: 0009 beats 0002 and gives 0010, 9999 becomes 10000 rather than wrapping, a longer
    // suffix counts higher, and codes with non-digit tails are ignored.
    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("first of the day") << QStringList{"XS202401040007"} << "XS202401050001";
        QTest::newRow("after 0009") << QStringList{"XS202401050009", "XS202401050002"} << "XS202401050010";
        QTest::newRow("past 9999") << QStringList{"XS202401059999"} << "XS2024010510000";
        QTest::newRow("more digits count higher") << QStringList{"XS2024010510000", "XS202401059999"}
                                                 << "XS2024010510001";
        QTest::newRow("foreign shapes ignored") << QStringList{"XS20240105ABCD", "XS202401050003"} << "XS202401050004";
    }
    void nextNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        TestHome home;
        for (const QString &code : stored)
            home.exec("insert into T_SALE (BillCode) values (?)", {code});
        // following is checked on a fixed code in every row, independent of the stored codes.
        QCOMPARE(BillNumbers::next(home.data()->ADOConnection1(), Day), next);
        QCOMPARE(BillNumbers::following("XS202401050009"), QStringLiteral("XS202401050010"));
    }

    // Money is price × number × discount rounded to four decimals: 12.5 × 3 × 0.9 = 33.75, 1.23456
    // rounds to 1.2346, and 1234567.89 × 2 × 0.85 = 2098765.413. A picked line with no quantity
    // gives 0.
    void lineMoney_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("number");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("money");
        QTest::newRow("discounted") << 12.5 << 3.0 << 0.9 << 33.75;
        QTest::newRow("rounded to four decimals") << 1.23456 << 1.0 << 1.0 << 1.2346;
        QTest::newRow("picked, no quantity yet") << 880.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("large") << 1234567.89 << 2.0 << 0.85 << 2098765.413;
    }
    void lineMoney()
    {
        QFETCH(double, price);
        QFETCH(double, number);
        QFETCH(double, discount);
        QFETCH(double, money);
        TestHome home;
        Dataset *lines = openLines(home, QString());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0001", price), "XS202401050001"));
        setLine(lines, number, discount);
        // Only a bill editor shows line money.
        QVERIFY(lines->fieldValue("MONEY").isNull());
        // MONEY reads null until the editor flag is set, so the flag has to be set before the
        // computed value is compared.
        home.data()->setBillEditorOpen(true);
        QCOMPARE(lines->fieldValue("MONEY").toDouble(), money);
        QVERIFY(Bills::saveNew(home.data()->ADOConnection1(), header("XS202401050001"), lines).outcome
                == Bills::Outcome::Saved);
        // The stored SaleMoney equals the same rounded amount that the editor shows as MONEY.
        QCOMPARE(home.scalar("select SaleMoney from T_SALEDetail").toDouble(), money);
        home.data()->setBillEditorOpen(false);
    }

    // Mixes a picked line, which starts at Number 0, with a typed one, which fillTypedLine sets to
    // Number 1. Both are saved through a bill list dataset, then both tables and the list's
    // current row are checked.
    void newBillWithPickedAndTypedLines()
    {
        TestHome home;
        Dataset *lines = openLines(home, QString());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0001", 12.5), "XS202401050001"));
        QCOMPARE(lines->fieldValue("Number").toDouble(), 0.0);
        setLine(lines, 3, 0.9);
        // A line whose code was typed, then filled from the goods item.
        QVERIFY(lines->append());
        QVERIFY(lines->setFieldValue("GoodsCode", "SP0002"));
        QVERIFY(lines->post());
        // The typed code is posted first, and fillTypedLine then completes the current line from
        // the goods item; price 100 at Number 1 is stored as 100.
        QVERIFY(Bills::fillTypedLine(lines, goods("SP0002", 100), "XS202401050001"));
        QCOMPARE(lines->fieldValue("Number").toDouble(), 1.0);

        Dataset *bills = home.data()->Qry_xs;
        QVERIFY(home.data()->OpenSql(bills, "select * from T_SALE where CustCode='C1'"));
        // The header code has surrounding spaces but the stored BillCode has none, so the code is
        // trimmed before it is written.
        const Bills::SaveResult r = Bills::saveNew(home.data()->ADOConnection1(), header(" XS202401050001 "), lines, bills);
        QCOMPARE(r.outcome, Bills::Outcome::Saved);
        QCOMPARE(storedLines(home), (QStringList{"XS202401050001 SP0001 3 33.75", "XS202401050001 SP0002 1 100"}));
        compareRow(home.row("select * from T_SALE"),
                   {{"BillCode", "XS202401050001"}, {"BillDate", "2024-01-05"}, {"CustCode", "C1"},
                    {"CustName", QStringLiteral("王芳")}, {"memo", QStringLiteral("生日礼物")},
                    {"F_User", QStringLiteral("小王")}, {"oldbill", "13800001111"}});
        const QVariantMap picked = home.row("select * from T_SALEDetail where GoodsCode='SP0001'");
        compareRow(picked, {{"GoodsUnit", "KS-SP0001"}, {"Units", "ZS-SP0001"}, {"zsz", "0.3ct"}, {"zzl", "3g"},
                            {"tm", "69SP0001"}, {"Discount", 0.9}, {"SalePrice", 12.5}});
        // The bill list shows the new bill as its current row.
        QCOMPARE(bills->fieldText("BillCode"), QStringLiteral("XS202401050001"));
        // A successful save leaves no pending updates on the lines; the duplicate case below
        // leaves them pending.
        QVERIFY(!lines->hasPendingUpdates());
    }

    // The stored code is upper case and the header code is lower case, yet the result is
    // Duplicate, so the number check ignores case. Nothing is written, and the lines keep their
    // pending updates for another attempt.
    void duplicateNumberWritesNothing()
    {
        TestHome home;
        home.exec("insert into T_SALE (BillCode) values ('XS202401050001')");
        Dataset *lines = openLines(home, QString());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0001", 5), "XS202401050001"));
        const Bills::SaveResult r = Bills::saveNew(home.data()->ADOConnection1(), header("xs202401050001"), lines);
        QCOMPARE(r.outcome, Bills::Outcome::Duplicate);
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 1);
        QVERIFY(storedLines(home).isEmpty());
        QVERIFY(lines->hasPendingUpdates());
    }

    // refuseChange fails only the T_SALE insert for 0001, with a unique-constraint message and
    // SQLSTATE 23505. saveNew then moves to 0002, returns it in billCode and stores both lines
    // under it; the lines show 0 quantity and 0 money because they were never set.
    void numberTakenMeanwhileMovesOnWithTheLines()
    {
        TestHome home;
        // Another workstation stores 0001 between the check and the insert.
        home.refuseChange("insert", "T_SALE", "new.BillCode='XS202401050001'",
                          "UNIQUE constraint failed: T_SALE.BillCode", "23505");
        Dataset *lines = openLines(home, QString());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0001", 5), "XS202401050001"));
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0002", 6), "XS202401050001"));
        const Bills::SaveResult r = Bills::saveNew(home.data()->ADOConnection1(), header("XS202401050001"), lines);
        QCOMPARE(r.outcome, Bills::Outcome::Saved);
        QCOMPARE(r.billCode, QStringLiteral("XS202401050002"));
        QCOMPARE(home.scalar("select BillCode from T_SALE").toString(), QStringLiteral("XS202401050002"));
        QCOMPARE(storedLines(home), (QStringList{"XS202401050002 SP0001 0 0", "XS202401050002 SP0002 0 0"}));
    }

    // The second line's insert fails, yet the header and the first line are absent too, so the
    // whole save is undone and the driver message is passed through in error.
    void failureInTheMiddleStoresNothing()
    {
        TestHome home;
        home.refuseChange("insert", "T_SALEDetail", "new.GoodsCode='BAD'", "disk full");
        Dataset *lines = openLines(home, QString());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0001", 5), "XS202401050001"));
        QVERIFY(Bills::appendPickedLine(lines, goods("BAD", 6), "XS202401050001"));
        const Bills::SaveResult r = Bills::saveNew(home.data()->ADOConnection1(), header("XS202401050001"), lines);
        QCOMPARE(r.outcome, Bills::Outcome::Failed);
        QVERIFY(r.error.contains("disk full"));
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 0);
        QVERIFY(storedLines(home).isEmpty());
    }

    // Edits a stored bill: the first line becomes 2 × 0.5 at price 10, giving 10; the second line
    // is deleted; SP0003 is added at 7 × 2, giving 14. The date and memo are updated, but F_User
    // keeps the stored maker even though h.user differs.
    void editedBillKeepsItsMaker()
    {
        TestHome home;
        home.exec("insert into T_SALE (BillCode, BillDate, CustCode, F_User) values ('XS202401050001', '2024-01-05', 'C1', '老李')");
        for (const char *code : {"SP0001", "SP0002"})
            home.exec("insert into T_SALEDetail (BillCode, GoodsCode, Number, SalePrice, Discount, SaleMoney) "
                      "values ('XS202401050001', ?, 1, 10, 1, 10)", {code});
        Dataset *lines = openLines(home, "XS202401050001");
        QCOMPARE(lines->recordCount(), 2);
        QVERIFY(lines->first());
        setLine(lines, 2, 0.5);           // 10 x 2 x 0.5
        QVERIFY(lines->last());
        QVERIFY(lines->deleteCurrent());
        QVERIFY(Bills::appendPickedLine(lines, goods("SP0003", 7), "XS202401050001"));
        setLine(lines, 2, 1);
        Bills::Header h = header("XS202401050001");
        h.billDate = QDate(2024, 1, 6);
        h.user = QStringLiteral("小王");
        QCOMPARE(Bills::saveEdited(home.data()->ADOConnection1(), h, lines).outcome, Bills::Outcome::Saved);
        QCOMPARE(storedLines(home), (QStringList{"XS202401050001 SP0001 2 10", "XS202401050001 SP0003 2 14"}));
        compareRow(home.row("select * from T_SALE"),
                   {{"BillDate", "2024-01-06"}, {"F_User", QStringLiteral("老李")}, {"memo", QStringLiteral("生日礼物")}});
        // The operations log has the header's change and each line's.
        QCOMPARE(home.texts("select Action || ' ' || TableName from T_Log order by LogID"),
                 (QStringList{QStringLiteral("删除 T_SALEDetail"), QStringLiteral("修改 T_SALEDetail"),
                              QStringLiteral("新增 T_SALEDetail"), QStringLiteral("修改 T_SALE")}));
        // The header's log Detail starts with the changed field and its old → new value; the full
        // text is printed if the check fails.
        QVERIFY2(home.scalar("select Detail from T_Log where TableName='T_SALE'").toString().startsWith(
                         QStringLiteral("BillDate: 2024-01-05 → 2024-01-06")),
                 qPrintable(home.scalar("select Detail from T_Log where TableName='T_SALE'").toString()));
    }

    // remove deletes only the current bill, the first by SaleID, together with its lines. The
    // other bill and its line remain, and the open dataset drops to one row.
    void deleteBillWithItsLines()
    {
        TestHome home;
        for (const char *code : {"XS202401050001", "XS202401050002"}) {
            home.exec("insert into T_SALE (BillCode, CustCode) values (?, 'C1')", {code});
            home.exec("insert into T_SALEDetail (BillCode, GoodsCode) values (?, 'SP0001')", {code});
        }
        Dataset *bills = home.data()->Qry_xs;
        QVERIFY(home.data()->OpenSql(bills, "select * from T_SALE order by SaleID"));
        QVERIFY(bills->first());
        QVERIFY(Bills::remove(bills));
        QCOMPARE(home.texts("select BillCode from T_SALE"), QStringList{QStringLiteral("XS202401050002")});
        QCOMPARE(home.texts("select BillCode from T_SALEDetail"), QStringList{QStringLiteral("XS202401050002")});
        QCOMPARE(bills->recordCount(), 1);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBills)
#include "tst_bills.moc"
