// Goods: automatic codes, prices, adding with the duplicate check, the
// rename that moves bill lines, deleting, and the list statements.
#include "core/db/Dataset.h"
#include "core/db/ScopedConnection.h"
#include "core/sales/GoodsCodes.h"
#include "core/sales/Goods.h"
#include "TestHome.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

// Builds a complete record under category 0101 with the given code, so a later save can be checked
// by the name 钻石戒指 and price 12800.5. salePrice and inPrice hold free text rather than numbers;
// addChecksDuplicates checks that "0.3 ct" reaches the SalePrice column unchanged.
Goods::Record ring(const QString &code)
{
    Goods::Record r;
    r.category = QStringLiteral("0101");
    r.code = code;
    r.name = QStringLiteral("钻石戒指");
    r.unit = QStringLiteral("KS-7");
    r.salePrice = QStringLiteral("0.3 ct");
    r.inPrice = QStringLiteral("3.1 g");
    r.price = 12800.5;
    r.tm = QStringLiteral("6900001");
    return r;
}

// Opens Qry_Goods on all goods rows ordered by Goodsid, which leaves the lowest Goodsid as the
// current row. The rename tests insert SP0001 first, so update acts on SP0001: renaming it to
// SP0002 is a duplicate, and renaming it to SP0100 moves SP0001's bill lines.
void openGoods(TestHome &home)
{
    QVERIFY(home.data()->OpenSql(home.data()->Qry_Goods, QStringLiteral("select * from T_Goods order by Goodsid")));
}

// Lists the goods code of every bill line in insertion order (BillDetailID). A comparison
// therefore shows which lines were renamed, and also that no line was lost or added.
QStringList lineCodes(TestHome &home)
{
    return home.texts("select GoodsCode from T_SALEDetail order by BillDetailID");
}

} // namespace

class TestGoods : public QObject
{
    Q_OBJECT

private slots:
    // The numeric tail is incremented. It keeps its width and grows a digit on overflow: SP9999
    // gives SP10000, not SP0000. A tail shorter than four digits comes back as four ("12" gives
    // "0013"). A code that does not end in digits, or an empty code, gives an empty string.
    void nextCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("next");
        QTest::newRow("carry into tens") << "SP0009" << "SP0010";
        QTest::newRow("past four digits") << "SP9999" << "SP10000";
        QTest::newRow("five digits go on") << "SP10000" << "SP10001";
        QTest::newRow("short code") << "12" << "0013";
        QTest::newRow("four characters") << "0012" << "0013";
        QTest::newRow("one letter prefix") << "X9999" << "X10000";
        QTest::newRow("no number tail") << "SPX1A" << "";
        QTest::newRow("empty") << "" << "";
    }
    // Also ties hasNumberTail to next: a code has a number tail exactly when next produces a
    // non-empty code, so the two functions must agree on every row.
    void nextCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, next);
        QCOMPARE(GoodsCodes::next(code), next);
        QCOMPARE(GoodsCodes::hasNumberTail(code), !next.isEmpty());
    }

    // Blanks around the number are trimmed. Empty or blank text, any non-numeric character such as
    // 元, or a value beyond double range such as 1e400 gives no value instead of zero or infinity.
    void price_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << "12800.5" << true << 12800.5;
        QTest::newRow("blanks around") << " 30 " << true << 30.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << "  " << false << 0.0;
        QTest::newRow("letters") << "12元" << false << 0.0;
        QTest::newRow("too large") << "1e400" << false << 0.0;
    }
    // The value column is compared only when parsing succeeds, so rows expected to fail are
    // checked on has_value alone.
    void price()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> p = Goods::parsePrice(text);
        QCOMPARE(p.has_value(), isNumber);
        if (p)
            QCOMPARE(*p, value);
    }

    // The duplicate check ignores case: sp0001 is refused after SP0001. The stored row keeps the
    // first code's case, the price in column jg and the sale-price text. The count of 1 shows that
    // the refused add wrote nothing.
    void addChecksDuplicates()
    {
        TestHome home;
        Dataset *goods = home.data()->Qry_Goods;
        // A closed list is opened to take the new row.
        QCOMPARE(Goods::add(goods, ring("SP0001")).outcome, Goods::Outcome::Saved);
        QCOMPARE(Goods::add(goods, ring("sp0001")).outcome, Goods::Outcome::Duplicate);
        const QVariantMap row = home.row("select * from T_Goods");
        QCOMPARE(row.value("GoodsCode").toString(), QStringLiteral("SP0001"));
        QCOMPARE(row.value("jg").toDouble(), 12800.5);
        QCOMPARE(row.value("SalePrice").toString(), QStringLiteral("0.3 ct"));
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 1);
    }

    // Goes around Goods::add with a raw query on the same connection. The refusal therefore comes
    // from the database itself, and a second SP0001 is stopped even when the duplicate check in
    // add is not run.
    void uniqueIndexGuardsTheCode()
    {
        TestHome home;
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', 'a')");
        QSqlQuery q(home.data()->ADOConnection1());
        QVERIFY(!q.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', 'b')"));
    }

    // Bill lines follow the item by its code. Renaming SP0001 rewrites both of its lines and
    // leaves SP0002's line alone. A refused rename writes neither the lines nor the item's other
    // fields.
    void renameMovesBillLines()
    {
        TestHome home;
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', '戒指')");
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0002', '项链')");
        // The first and third bill lines belong to SP0001 and the second to SP0002, so the
        // expected lists also show that the line order is kept.
        for (const char *code : {"SP0001", "SP0002", "SP0001"})
            home.exec("insert into T_SALEDetail (BillCode, GoodsCode) values ('XS202401050001', ?)", {code});
        openGoods(home);
        Dataset *goods = home.data()->Qry_Goods;

        // Onto an existing code: refused before anything is written.
        QCOMPARE(Goods::update(goods, ring("SP0002")).outcome, Goods::Outcome::Duplicate);
        QCOMPARE(lineCodes(home), (QStringList{"SP0001", "SP0002", "SP0001"}));
        QCOMPARE(home.scalar("select GoodsName from T_Goods where GoodsCode='SP0001'").toString(), QStringLiteral("戒指"));

        // A rename to a free code also writes the rest of the record, which is why the name
        // becomes 钻石戒指 alongside the moved lines.
        QCOMPARE(Goods::update(goods, ring("SP0100")).outcome, Goods::Outcome::Saved);
        QCOMPARE(lineCodes(home), (QStringList{"SP0100", "SP0002", "SP0100"}));
        QCOMPARE(home.scalar("select GoodsName from T_Goods where GoodsCode='SP0100'").toString(), QStringLiteral("钻石戒指"));

        // A change of case is a rename of the item itself, not a duplicate.
        QCOMPARE(Goods::update(goods, ring("sp0100")).outcome, Goods::Outcome::Saved);
        // Exactly one row answers to sp0100, so the case-only rename did not add a second item.
        QCOMPARE(home.scalar("select count(*) from T_Goods where GoodsCode='sp0100'").toInt(), 1);
    }

    // refuseChange makes updates of T_SALEDetail fail with "locked", so the bill-line step of the
    // rename fails. The stored item, the open dataset's current row and the bill line must all
    // still show SP0001, so no part of the rename is kept.
    void failedRenameChangesNothing()
    {
        TestHome home;
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', '戒指')");
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode) values ('XS202401050001', 'SP0001')");
        home.refuseChange("update", "T_SALEDetail", QString(), "locked");
        openGoods(home);
        const Goods::Result r = Goods::update(home.data()->Qry_Goods, ring("SP0009"));
        QCOMPARE(r.outcome, Goods::Outcome::Failed);
        // Said in Chinese, with the database's words as the detail.
        QVERIFY2(r.error.contains(QRegularExpression(QStringLiteral("^\\p{Han}.*\n详细信息: .*locked"))), qPrintable(r.error));
        QCOMPARE(home.scalar("select GoodsCode from T_Goods").toString(), QStringLiteral("SP0001"));
        QCOMPARE(home.scalar("select GoodsName from T_Goods").toString(), QStringLiteral("戒指"));
        // The open dataset is checked too: its GoodsCode must read SP0001 again, not the SP0009
        // that was being saved.
        QCOMPARE(home.data()->Qry_Goods->fieldText("GoodsCode"), QStringLiteral("SP0001"));
        QCOMPARE(lineCodes(home), QStringList{"SP0001"});
    }

    // An item another workstation deleted is not saved (and its bill lines
    // are not renamed); one it changed is saved only over its change when
    // asked to.
    void anItemChangedOrDeletedElsewhere()
    {
        TestHome home;
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', '戒指')");
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0002', '项链')");
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode) values ('XS202401050001', 'SP0001')");
        openGoods(home);
        Dataset *goods = home.data()->Qry_Goods;
        // A second connection plays the other workstation. Its change to SP0001 after the list was
        // opened is what update must detect.
        ScopedConnection other(home.connectionString());
        QVERIFY(other.exec("update T_Goods set GoodsName='别人改的' where GoodsCode='SP0001'"));
        // Without the overwrite flag, a row changed since it was read is refused, lastConflict
        // reports Changed, and the other workstation's name stays in place.
        QCOMPARE(Goods::update(goods, ring("SP0001")).outcome, Goods::Outcome::Failed);
        QCOMPARE(goods->lastConflict(), Dataset::Conflict::Changed);
        QCOMPARE(home.scalar("select GoodsName from T_Goods where GoodsCode='SP0001'").toString(), QStringLiteral("别人改的"));
        // The third argument true saves over the other change, so the name becomes 钻石戒指.
        QCOMPARE(Goods::update(goods, ring("SP0001"), true).outcome, Goods::Outcome::Saved);
        QCOMPARE(home.scalar("select GoodsName from T_Goods where GoodsCode='SP0001'").toString(), QStringLiteral("钻石戒指"));

        // Once the row is deleted elsewhere, even a rename to the free code SP0009 is refused with
        // the deleted message. The bill line keeps SP0001, so the lines are not renamed for a row
        // that is gone. The count of 1 is SP0002.
        QVERIFY(other.exec("delete from T_Goods where GoodsCode='SP0001'"));
        const Goods::Result r = Goods::update(goods, ring("SP0009"));
        QCOMPARE(r.outcome, Goods::Outcome::Failed);
        QCOMPARE(r.error, QStringLiteral("该记录已被其他工作站删除"));
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 1);
        QCOMPARE(lineCodes(home), QStringList{"SP0001"});
    }

    // Removing an item leaves its sold bill lines as they are: T_Goods ends empty, but the line
    // still carries SaleMoney 99.
    void deleteKeepsSoldLines()
    {
        TestHome home;
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', '戒指')");
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode, SaleMoney) values ('XS202401050001', 'SP0001', 99)");
        openGoods(home);
        QCOMPARE(Goods::remove(home.data()->Qry_Goods).outcome, Goods::Outcome::Saved);
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 0);
        QCOMPARE(home.scalar("select SaleMoney from T_SALEDetail").toDouble(), 99.0);
    }

    // The rows below are A_1 and A%2 under category 01 (0101 and 0102), and B03 and C04 under 02.
    // A typed % or _ matches only itself, not as a LIKE wildcard. Letters match in either case (b
    // finds B03, k1 matches K1). Filled boxes must all match. A category finds its own code and
    // every code beginning with it: 01 finds A_1 and A%2, and 0102 finds A%2 only.
    void listStatements_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("nothing typed") << "" << "" << "" << "" << QStringList{"A_1", "A%2", "B03", "C04"};
        QTest::newRow("code contains") << "0" << "" << "" << "" << QStringList{"B03", "C04"};
        QTest::newRow("percent as typed") << "%" << "" << "" << "" << QStringList{"A%2"};
        QTest::newRow("underscore as typed") << "_" << "" << "" << "" << QStringList{"A_1"};
        QTest::newRow("letters in either case") << "b" << "" << "k1" << "" << QStringList{"B03"};
        QTest::newRow("boxes together") << "" << "戒" << "K1" << "" << QStringList{"A_1"};
        QTest::newRow("category and below") << "" << "" << "" << "01" << QStringList{"A_1", "A%2"};
        QTest::newRow("sub-category") << "" << "" << "" << "0102" << QStringList{"A%2"};
    }
    // An empty category uses searchStatement over the three boxes; otherwise only
    // categoryStatement is used and the boxes are ignored. Each returns SQL plus the parameters
    // OpenSql binds. The test appends an order by clause, so each statement must end where one can
    // follow.
    void listStatements()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, category);
        QFETCH(QStringList, found);
        TestHome home;
        // Codes A_1 and A%2 contain the LIKE wildcards, so a statement that matched typed % or _
        // as wildcards would find more rows than expected.
        const char *rows[][4] = {{"A_1", "钻戒", "K1", "0101"}, {"A%2", "钻戒", "K2", "0102"},
                                 {"B03", "项链", "K1", "02"}, {"C04", "手链", "K3", "0201"}};
        for (const auto &r : rows)
            home.exec("insert into T_Goods (GoodsCode, GoodsName, GoodsUnit, Category) values (?, ?, ?, ?)",
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
        QVariantMap params;
        const QString sql = category.isEmpty() ? Goods::searchStatement(code, name, unit, &params)
                                               : Goods::categoryStatement(category, &params);
        Dataset *goods = home.data()->Qry_Goods;
        QVERIFY2(home.data()->OpenSql(goods, sql + QStringLiteral(" order by Goodsid"), params),
                 qPrintable(home.data()->lastError()));
        QCOMPARE(columnValues(goods, "GoodsCode"), found);
    }
};

QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
