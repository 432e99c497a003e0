// A piece's story from one code: found by bar code, certificate or goods
// code, with its sale, every repair of it and no other piece's, and the
// warranty counted from the sale by its category's months.
#include "TestHome.h"
#include "core/sales/PieceHistory.h"

#include <QTest>

namespace {

// Two rings of one style: SP1 sold on 2025-03-10 and repaired twice, SP2
// never sold but repaired once. Gold keeps 24 months; its sub-category
// none of its own.
void seedPieces(TestHome &home)
{
    home.exec(QStringLiteral("insert into Goods_Category (code, name, Warranty) values ('01', '黄金', 24), ('0101', '戒指', NULL)"));
    home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName, GoodsUnit, Units, tm, Category, jg) values "
                             "('SP1', '金戒指', 'K-18', 'ZS-001', '690001', '0101', 1999), "
                             "('SP2', '金戒指', 'K-18', 'ZS-002', '690002', '0101', 1999)"));
    home.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName) values "
                             "('XS202503100001', '2025-03-10', 'C1', '王芳')"));
    home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, Units, tm, Number, SalePrice, SaleMoney) "
                             "values ('XS202503100001', 'SP1', '金戒指', 'ZS-001', '690001', 1, 1999, 1999)"));
    home.exec(QStringLiteral("insert into T_Schedule (danhao, repairdate, tm, code, Memo, money, zt) values "
                             "('WX-2026-01-05-0001', '2026-01-05', '690001', '戒圈变形', '整形', 0, '已修复'), "
                             "('WX-2025-06-01-0001', '2025-06-01', '690001', '掉钻', '补钻', 80, '已修复'), "
                             "('WX-2025-07-01-0001', '2025-07-01', '690002', '断裂', '焊接', 50, '待修复')"));
}

} // namespace

class TestPieceHistory : public QObject
{
    Q_OBJECT
private slots:
    void pieceIsFoundWithItsSaleAndRepairs_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("bar code") << QStringLiteral("690001");
        QTest::newRow("certificate") << QStringLiteral("ZS-001");
        QTest::newRow("goods code") << QStringLiteral(" SP1 ");
    }
    void pieceIsFoundWithItsSaleAndRepairs()
    {
        QFETCH(QString, code);
        TestHome home;
        seedPieces(home);
        PieceHistory::History h;
        QString error;
        QVERIFY2(PieceHistory::find(home.data()->ADOConnection1(), code, QDate(2026, 12, 13), &h, &error), qPrintable(error));
        QVERIFY(h.goods);
        QCOMPARE(h.goods->code, QStringLiteral("SP1"));
        QCOMPARE(h.sales.size(), 1);
        QCOMPARE(h.sales[0].custName, QStringLiteral("王芳"));
        QCOMPARE(h.sales[0].billDate, QDate(2025, 3, 10));
        QStringList repairs;
        for (const PieceHistory::Repair &r : h.repairs)
            repairs << r.number;
        QCOMPARE(repairs, (QStringList{QStringLiteral("WX-2025-06-01-0001"), QStringLiteral("WX-2026-01-05-0001")}));
        QCOMPARE(h.warrantyMonths, 24);
        QCOMPARE(h.warranty, QStringLiteral("保修期内（至 2027-03-10）"));
    }

    // The last day of the warranty is still inside it; the inherited and
    // the default months.
    void warranty()
    {
        const QDate sold(2025, 3, 10);
        QCOMPARE(PieceHistory::warrantyLine(sold, 12, QDate(2026, 3, 10)), QStringLiteral("保修期内（至 2026-03-10）"));
        QCOMPARE(PieceHistory::warrantyLine(sold, 12, QDate(2026, 3, 11)), QStringLiteral("已过保修期（2026-03-10 到期）"));
        QCOMPARE(PieceHistory::warrantyLine(std::nullopt, 12, QDate(2026, 3, 11)), QStringLiteral("本店无销售记录"));
        TestHome home;
        seedPieces(home);
        const QSqlDatabase db = home.data()->ADOConnection1();
        QCOMPARE(PieceHistory::warrantyMonths(db, QStringLiteral("0101")), 24);
        QCOMPARE(PieceHistory::warrantyMonths(db, QStringLiteral("02")), 12);
        home.exec(QStringLiteral("update T_SoftInfo set Warranty = 6"));
        QCOMPARE(PieceHistory::warrantyMonths(db, QString()), 6);
    }

    // A piece never sold here shows only its own repair; a code found
    // nowhere finds nothing, and the command line says so with exit 1.
    void otherPiecesStayApart()
    {
        TestHome home;
        seedPieces(home);
        PieceHistory::History h;
        QString error;
        QVERIFY(PieceHistory::find(home.data()->ADOConnection1(), QStringLiteral("690002"), QDate(2026, 12, 13), &h, &error));
        QCOMPARE(h.repairs.size(), 1);
        QCOMPARE(h.repairs[0].number, QStringLiteral("WX-2025-07-01-0001"));
        QVERIFY(h.sales.isEmpty());
        QCOMPARE(h.warranty, QStringLiteral("本店无销售记录"));
        QVERIFY(PieceHistory::find(home.data()->ADOConnection1(), QStringLiteral("690009"), QDate(2026, 12, 13), &h, &error));
        QVERIFY(!h.found());

        const CliResult found = runCli({QStringLiteral("piece"), QStringLiteral("ZS-001")});
        QVERIFY2(found.code == 0, qPrintable(found.err));
        QVERIFY2(found.out.contains(QStringLiteral("XS202503100001")) && found.out.contains(QStringLiteral("维修: 2 次"))
                         && found.out.contains(QStringLiteral("保修: 保修期内")),
                 qPrintable(found.out));
        const CliResult none = runCli({QStringLiteral("piece"), QStringLiteral("690009")});
        QCOMPARE(none.code, 1);
        QVERIFY2(none.err.contains(QStringLiteral("没有找到 690009")), qPrintable(none.err));
    }
};

QTEST_GUILESS_MAIN(TestPieceHistory)
#include "tst_piecehistory.moc"
