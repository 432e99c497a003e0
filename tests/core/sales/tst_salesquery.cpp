// The sales query: which lines each combination of filled boxes lists, and
// the period report with its sums row.
#include "core/db/Dataset.h"
#include "core/sales/SalesQuery.h"
#include "core/sales/SalesReport.h"
#include "TestHome.h"

#include <QTest>

namespace {

// Bills and lines: line 4 has no barcode, bill 3 no member number, bill 4 a
// date with a time of day.
void addSales(TestHome &home)
{
    // Bill 4's 18:30 time checks that a to-date of 2024-03-31 still takes it. The April bill lies
    // outside every March range. A null member number is passed as an empty QVariant, not as an
    // empty string.
    const char *bills[][4] = {{"XS202403010001", "2024-03-01", "王芳", "138"},
                              {"XS202403150001", "2024-03-15", "李强", "139"},
                              {"XS202403310001", "2024-03-31", "王芳", nullptr},
                              {"XS202403310002", "2024-03-31 18:30:00", "赵敏", "137"},
                              {"XS202404010001", "2024-04-01", "王芳", "138"}};
    for (const auto &b : bills)
        home.exec("insert into T_SALE (BillCode, BillDate, CustName, oldbill) values (?, ?, ?, ?)",
                  {b[0], b[1], QString::fromUtf8(b[2]), b[3] ? QVariant(b[3]) : QVariant()});
    // tm, the barcode, is what filledBoxes compares. The March lines' SaleMoney sums to 100 +
    // 200.5 + 300 + 50.25 + 10 + 1 = 661.75, the total the report's sums row must show.
    const char *lines[][5] = {{"XS202403010001", "SP0001", "戒指", "6901", "100"},
                              {"XS202403010001", "SP0002", "项链", "6902", "200.5"},
                              {"XS202403150001", "SP0001", "戒指", "6903", "300"},
                              {"XS202403150001", "SP0003", "手链", nullptr, "50.25"},
                              {"XS202403310001", "SP0004", "戒指", "6905", "10"},
                              {"XS202403310002", "SP0005", "吊坠", "6906", "1"},
                              {"XS202404010001", "SP0001", "戒指", "6907", "1000"}};
    for (const auto &l : lines)
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, tm, Number, SaleMoney) values (?, ?, ?, ?, 1, ?)",
                  {l[0], l[1], QString::fromUtf8(l[2]), l[3] ? QVariant(l[3]) : QVariant(), l[4]});
}

} // namespace

class TestSalesQuery : public QObject
{
    Q_OBJECT

private slots:
    void filledBoxes_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("boxes");   // member, barcode, customer, goods code, goods name
        QTest::addColumn<QStringList>("found");   // barcodes, "-" for none
        const QStringList none{"", "", "", "", ""};
        QTest::newRow("whole month, nothing filled") << "2024-03-01" << "2024-03-31" << none
                                                     << QStringList{"6901", "6902", "6903", "-", "6905", "6906"};
        QTest::newRow("to-date counts whole") << "2024-03-31" << "2024-03-31" << none << QStringList{"6905", "6906"};
        QTest::newRow("from after to") << "2024-03-31" << "2024-03-01" << none << QStringList{};
        QTest::newRow("member number") << "2024-03-01" << "2024-04-30" << QStringList{"138", "", "", "", ""}
                                       << QStringList{"6901", "6902", "6907"};
        QTest::newRow("barcode") << "2024-03-01" << "2024-03-31" << QStringList{"", "6903", "", "", ""}
                                 << QStringList{"6903"};
        QTest::newRow("customer and goods name") << "2024-03-01" << "2024-03-31"
                                                 << QStringList{"", "", "王芳", "", "戒指"} << QStringList{"6901", "6905"};
        QTest::newRow("goods code exact") << "2024-03-01" << "2024-04-30" << QStringList{"", "", "", "SP0001", ""}
                                          << QStringList{"6901", "6903", "6907"};
        QTest::newRow("partial goods code") << "2024-03-01" << "2024-04-30" << QStringList{"", "", "", "SP000", ""}
                                            << QStringList{};
        QTest::newRow("typed quote") << "2024-03-01" << "2024-04-30" << QStringList{"", "", "王'芳", "", ""}
                                     << QStringList{};
    }
    // Each box feeds one Input field, and the statement comes back with its parameters. Ordering
    // by BillDetailID makes the result follow the insertion order in addSales.
    void filledBoxes()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, found);
        TestHome home;
        addSales(home);
        SalesQuery::Input in;
        in.from = QDate::fromString(from, Qt::ISODate);
        in.to = QDate::fromString(to, Qt::ISODate);
        in.member = boxes[0];
        in.barcode = boxes[1];
        in.customer = boxes[2];
        in.goodsCode = boxes[3];
        in.goodsName = boxes[4];
        QVariantMap params;
        const QString sql = SalesQuery::statement(in, &params) + QStringLiteral(" order by BillDetailID");
        Dataset *result = home.data()->Qry_Count;
        QVERIFY2(home.data()->OpenSql(result, sql, params), qPrintable(home.data()->lastError()));
        QStringList codes = columnValues(result, "tm");
        // The line without a barcode reads as an empty string, which becomes "-" so the expected
        // list shows where it falls.
        codes.replaceInStrings(QRegularExpression("^$"), "-");
        QCOMPARE(codes, found);
    }

    // The March report lists its six lines and then a sums row labelled 合计 in the first column.
    // Money sums to 661.75 and quantity to 6, since every line has Number 1. lineCount counts only
    // the lines, not the sums row.
    void reportEndsWithTheSums()
    {
        TestHome home;
        addSales(home);
        SalesReport report(home.data()->Qry_Temp);
        QString error;
        QVERIFY2(report.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error), qPrintable(error));
        SpreadsheetFile::Source &source = report.source();
        QVERIFY(source.headers.contains(QStringLiteral("金额")));
        const int money = int(source.headers.indexOf(QStringLiteral("金额")));
        const int number = int(source.headers.indexOf(QStringLiteral("数量")));
        QList<QVariantList> rows;
        QVariantList cells;
        // cells is cleared after each row so the next call does not add to the previous row's
        // values.
        while (source.next(cells)) {
            rows << cells;
            cells.clear();
        }
        QCOMPARE(rows.size(), 7);   // six lines and the sums
        QCOMPARE(report.lineCount(), 6);
        QCOMPARE(rows.last().value(0).toString(), QStringLiteral("合计"));
        QCOMPARE(rows.last().value(money).toDouble(), 661.75);
        QCOMPARE(rows.last().value(number).toDouble(), 6.0);
        // The first row is the earliest line, and its first cell comes back as a date value,
        // 2024-03-01.
        QCOMPARE(rows.first().value(0).toDate(), QDate(2024, 3, 1));
    }
};

QTEST_GUILESS_MAIN(TestSalesQuery)
#include "tst_salesquery.moc"
