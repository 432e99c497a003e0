// Category codes: proposals for new nodes, the checks of a new code, the
// tree built from the rows, renaming and deleting.
#include "core/customers/CategoryTree.h"
#include "TestHome.h"

#include <QSqlQuery>
#include <QTest>

using CategoryTree::Placement;

namespace {

// Every row is named 类 followed by its code, which renameKeepsTheCode relies on when it checks
// that 01 kept its name.
void addRows(TestHome &home, const QStringList &codes)
{
    for (const QString &c : codes)
        home.exec(QStringLiteral("insert into Goods_Category (code, name) values (?, ?)"), {c, QStringLiteral("类") + c});
}

// Returns the parent and all 99 two-digit children; for example 01 gives 01, 0101, 0102 up to
// 0199, one hundred codes in all.
QStringList allChildren(const QString &parent)
{
    QStringList codes{parent};
    for (int n = 1; n <= 99; ++n)
        codes << parent + QString::number(n).rightJustified(2, u'0');
    return codes;
}

} // namespace

class TestCategoryTree : public QObject
{
    Q_OBJECT

private slots:
    void proposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("child");
        QTest::addColumn<QString>("proposed");
        const QStringList twoTop{"01", "02"};
        const QStringList level2{"01", "0101", "0102", "02", "0201"};
        // With nothing stored, the proposal is the first top code, 01, whatever is selected and
        // for either placement.
        QTest::newRow("empty table, child") << QStringList() << "0102" << true << "01";
        QTest::newRow("empty table, sibling") << QStringList() << "" << false << "01";
        // No selection, or the one-character 0 in the next row, proposes the next top code after
        // 01 and 02.
        QTest::newRow("child of nothing") << twoTop << "" << true << "03";
        QTest::newRow("child of the root") << twoTop << "0" << true << "03";
        QTest::newRow("first child") << twoTop << "01" << true << "0101";
        // A child is the selected code plus two digits, numbered after the highest existing child:
        // 01 with 0101 and 0102 gives 0103.
        QTest::newRow("next child") << QStringList{"01", "0101", "0102"} << "01" << true << "0103";
        // A sibling is a new child of the selected code's parent; 0102 is under 01, so the
        // proposal is 0103.
        QTest::newRow("sibling under the same parent") << level2 << "0102" << false << "0103";
        QTest::newRow("sibling of a top code") << level2 << "02" << false << "03";
        // A grandchild does not make 0101 taken, because only codes exactly one level down count.
        QTest::newRow("child with only grandchildren") << QStringList{"01", "010101"} << "01" << true << "0101";
        QStringList gap = allChildren("01");
        gap.removeAll("0150");
        // Once 0199 exists, no number is left after the highest, so the first unused one under the
        // parent, 0150, is proposed; the same holds for a sibling of 0199.
        QTest::newRow("past 99: first free under the parent") << gap << "01" << true << "0150";
        QTest::newRow("past 99, sibling") << gap << "0199" << false << "0150";
        // With 0101 to 0199 all stored, no code is left and the proposal is empty.
        QTest::newRow("all 99 used") << allChildren("01") << "01" << true << "";
        QStringList deep{"01", "0101", "010101", "01010101", "0101010101", "010101010101", "01010101010101",
                         "0101010101010101", "010101010101010101"};
        // Codes go down nine levels, 18 digits, and a sibling at that depth is still proposed.
        QTest::newRow("sibling at the ninth level") << deep << "010101010101010101" << false << "010101010101010102";
    }
    void proposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, selected);
        QFETCH(bool, child);
        QFETCH(QString, proposed);
        QCOMPARE(CategoryTree::proposeCode(codes, selected, child ? Placement::Child : Placement::Sibling), proposed);
    }

    void proposalFromTheTable()
    {
        TestHome home;
        const QSqlDatabase db = home.data()->ADOConnection1();
        // The table form returns a Proposal, and the empty table gives 01.
        QCOMPARE(CategoryTree::proposeCode(db, "Goods_Category", "", Placement::Child).code, QStringLiteral("01"));
        addRows(home, allChildren("01"));
        const CategoryTree::Proposal full = CategoryTree::proposeCode(db, "Goods_Category", "0105", Placement::Sibling);
        // A full level sets exhausted without an error, so a caller can tell it apart from a
        // failed query.
        QVERIFY(full.exhausted);
        QVERIFY(full.error.isEmpty());
        // A table name that is not a plain name gives an error instead of a code.
        QVERIFY(!CategoryTree::proposeCode(db, "Goods_Category; drop table Custom", "", Placement::Child).error.isEmpty());
    }

    void newCodeChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("check");
        using C = CategoryTree::CodeCheck;
        QTest::newRow("letters") << "01a2" << int(C::NotNumber);
        QTest::newRow("odd length") << "012" << int(C::BadRule);
        // 22 digits make eleven levels, past the nine allowed, so it is BadRule like an odd
        // length.
        QTest::newRow("deeper than nine levels") << "0101010101010101010101" << int(C::BadRule);
        QTest::newRow("duplicate") << "01" << int(C::Duplicate);
        // Blanks around a code are trimmed before the duplicate check, so the code matches the
        // stored 0101.
        QTest::newRow("duplicate with blanks") << " 0101 " << int(C::Duplicate);
        QTest::newRow("parent missing") << "0305" << int(C::NoParent);
        // An empty code gets NoParent rather than an outcome of its own.
        QTest::newRow("empty") << "" << int(C::NoParent);
        QTest::newRow("new top code") << "03" << int(C::Ok);
        // 0105 is new and its parent 01 is stored, so it passes; 0305 fails because no 03 exists.
        QTest::newRow("child of a stored code") << "0105" << int(C::Ok);
    }
    void newCodeChecks()
    {
        QFETCH(QString, code);
        QFETCH(int, check);
        TestHome home;
        addRows(home, {"01", "0101", "02"});
        // The enums are compared as ints because the data columns hold int.
        QCOMPARE(int(CategoryTree::checkNewCode(home.data()->ADOConnection1(), "Goods_Category", code)), check);
    }

    void addWritesOnlyWhenTheChecksPass()
    {
        TestHome home;
        addRows(home, {"01"});
        const QSqlDatabase db = home.data()->ADOConnection1();
        // A failing check writes nothing, so only 01 and the 0101 added next remain, two rows.
        QCOMPARE(CategoryTree::addCategory(db, "Goods_Category", "0305", "项链"), CategoryTree::CodeCheck::NoParent);
        // Both code and name are trimmed before they are stored, as the queries below show.
        QCOMPARE(CategoryTree::addCategory(db, "Goods_Category", " 0101 ", " 戒指 "), CategoryTree::CodeCheck::Ok);
        QCOMPARE(home.scalar("select count(*) from Goods_Category").toInt(), 2);
        QCOMPARE(home.scalar("select name from Goods_Category where code='0101'").toString(), QStringLiteral("戒指"));
    }

    void treeFromRows()
    {
        // In code order; 012 has no level, 020101 has no row 0201 above it.
        const QList<std::pair<QString, QString>> rows = {
            {"01", "钻石"}, {"0101", "戒指"}, {"010101", "女戒"}, {"0102", "吊坠"}, {"012", "坏码"},
            {"02", " 黄金 "}, {"020101", "足金"}, {"03", "铂金"}};
        // Rows come in code order, and the expected shape hangs 020101 under 02, the nearest code
        // above it that has a row.
        const QVector<CategoryTree::Node> nodes = CategoryTree::buildNodes(rows);
        QStringList shape;
        for (const CategoryTree::Node &n : nodes)
            shape << n.text() + u'<' + (n.parent < 0 ? QStringLiteral("root") : nodes[n.parent].code);
        // 012 is absent because a code of odd length has no level and is left out of the tree.
        QCOMPARE(shape, (QStringList{"01-钻石<root", "0101-戒指<01", "010101-女戒<0101", "0102-吊坠<01",
                                      "02-黄金<root", "020101-足金<02", "03-铂金<root"}));
    }

    void renameKeepsTheCode()
    {
        TestHome home;
        addRows(home, {"01", "0101"});
        const QSqlDatabase db = home.data()->ADOConnection1();
        using R = CategoryTree::RenameOutcome;
        // An empty code gives NoCode and an unknown one gives Missing, and neither writes
        // anything.
        QCOMPARE(CategoryTree::renameCategory(db, "Goods_Category", "", "x"), R::NoCode);
        QCOMPARE(CategoryTree::renameCategory(db, "Goods_Category", "09", "x"), R::Missing);
        QCOMPARE(CategoryTree::renameCategory(db, "Goods_Category", "0101", " 男戒 "), R::Ok);
        QCOMPARE(home.scalar("select name from Goods_Category where code='0101'").toString(), QStringLiteral("男戒"));
        // Only the named row changes; 01 keeps the name addRows gave it.
        QCOMPARE(home.scalar("select name from Goods_Category where code='01'").toString(), QStringLiteral("类01"));
    }

    // A category with children the tree shows, or with goods filed under
    // it, is not deleted (how many is said); a code of odd length below it
    // is not a child the tree shows. A category left empty is deleted, and
    // its code may be used again.
    void deleteRefusedWhileSomethingIsFiledUnder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("count");
        using D = CategoryTree::DeleteOutcome;
        // 01 has the two children 0101 and 0102, so said reports 2; 0201 has the two goods SP0001
        // and SP0002.
        QTest::newRow("children") << "01" << int(D::HasChildren) << 2;
        QTest::newRow("goods") << "0201" << int(D::HasGoods) << 2;
        // 03 has only the odd-length 031 below it, so it is deleted with a count of 0.
        QTest::newRow("only a child the tree does not show") << "03" << int(D::Ok) << 0;
        QTest::newRow("empty") << "0101" << int(D::Ok) << 0;
    }
    void deleteRefusedWhileSomethingIsFiledUnder()
    {
        QFETCH(QString, code);
        QFETCH(int, outcome);
        QFETCH(int, count);
        TestHome home;
        addRows(home, {"01", "0101", "0102", "02", "0201", "03", "031"});
        for (const char *goods : {"SP0001", "SP0002"})
            home.exec("insert into T_Goods (GoodsCode, GoodsName, Category) values (?, '戒指', '0201')", {goods});
        // said starts at -1, so a successful delete also proves a count of 0 is written.
        int said = -1;
        QString error;
        QCOMPARE(int(CategoryTree::deleteCategory(home.data()->ADOConnection1(), "Goods_Category", code, &error, &said)), outcome);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(said, count);
        const bool deleted = outcome == int(CategoryTree::DeleteOutcome::Ok);
        // A refused delete leaves the row in place, and a successful one removes it.
        QCOMPARE(home.scalar("select count(*) from Goods_Category where code=?", {code}).toInt(), deleted ? 0 : 1);
        // Goods are never deleted with a category, so the two filed under 0201 remain in every
        // case.
        QCOMPARE(home.scalar("select count(*) from T_Goods where Category='0201'").toInt(), 2);
    }

    // One code, one category: a second row of a code is refused by the
    // database as well, whoever writes it.
    void aCodeIsStoredOnce()
    {
        TestHome home;
        addRows(home, {"01"});
        const QSqlDatabase db = home.data()->ADOConnection1();
        QCOMPARE(CategoryTree::addCategory(db, "Goods_Category", "01", "x"), CategoryTree::CodeCheck::Duplicate);
        QSqlQuery q(db);
        // A raw insert that bypasses CategoryTree is expected to fail, and the row count to stay
        // at 1.
        QVERIFY(!q.exec("insert into Goods_Category (code, name) values ('01', 'y')"));
        QCOMPARE(home.scalar("select count(*) from Goods_Category").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCategoryTree)
#include "tst_categorytree.moc"
