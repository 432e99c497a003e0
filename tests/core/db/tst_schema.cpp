// The shipped database: tables, views, rights rows and grid column metadata.
#include "core/db/DatabaseSetup.h"
#include "core/db/PostgresAddress.h"
#include "TestHome.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Each slot makes its own TestHome and reaches the database through that home's data module, so no
// slot leaves state behind for another.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void everyTableAndViewIsSelectable()
    {
        TestHome home;
        // The engine's own tables are not listed; PostgreSQL names ours in
        // lower case.
        const QStringList all = home.data()->ADOConnection1().tables(QSql::AllTables);
        // Each wanted name is matched without regard to case, so "Custom" passes whether the
        // server lists it as Custom or custom; views are looked for in the same list as tables.
        for (const char *wanted : {"Custom", "Contact", "T_Schedule", "T_Bill", "T_Goods", "T_SALE", "T_SALEDetail",
                                   "Goods_Category", "T_other", "Dict_sc", "citytel", "T_FieldShow", "T_SoftInfo", "Info",
                                   "T_Import", "Dict_ClearData", "admin", "T_Part", "T_PartAuthority", "T_UserAuthority",
                                   "T_System", "T_Tempgy", "V_hf", "S_SaleDetail", "S_BillDetail", "view1", "view2", "view4"})
            QVERIFY2(all.contains(QString::fromLatin1(wanted), Qt::CaseInsensitive), wanted);
        // Every listed name, not only the wanted ones, must take a plain select, and the failure
        // text names the table or view that refused.
        for (const QString &name : all) {
            QSqlQuery q(home.data()->ADOConnection1());
            QVERIFY2(q.exec(QStringLiteral("select * from ") + name), qPrintable(name));
        }
    }

    void viewsCarryTheirCountsAndJoins()
    {
        TestHome home;
        // Customer C1 gets one repair and one contact; the views below read that customer's
        // columns through their joins.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, model, lianxi) values ('C1', '王芳', '浙江', '一号柜台')"));
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, danhao, repairdate) values ('C1', 'WX-2024-01-05-0001', '2024-01-05')"));
        home.exec(QStringLiteral("insert into Contact (CustCode, Name) values ('C1', '张三')"));
        QCOMPARE(home.scalar(QStringLiteral("select cs from T_Schedule")).toInt(), 1);
        // The cast turns cs into an integer before concatenation, so the text is 浙江1 and not a
        // decimal form of the number.
        QCOMPARE(home.scalar(QStringLiteral("select model || cast(cs as integer) from view2")).toString(), QStringLiteral("浙江1"));
        QCOMPARE(home.scalar(QStringLiteral("select lianxi from S_SaleDetail")).toString(), QStringLiteral("一号柜台"));
        QCOMPARE(home.scalar(QStringLiteral("select model from V_hf")).toString(), QStringLiteral("浙江"));
    }

    void rightsRowsSitAtTheirPositions()
    {
        TestHome home;
        // Returns (Code, Authority) pairs in the statement's order; prepare and exec results go
        // unchecked, so a failing query gives an empty list and the size checks below fail.
        auto rows = [&](const QString &sql, const QString &name) {
            QSqlQuery q(home.data()->ADOConnection1());
            q.prepare(sql);
            q.addBindValue(name);
            q.exec();
            QList<QPair<QString, bool>> list;
            while (q.next())
                list << qMakePair(q.value(0).toString(), q.value(1).toBool());
            return list;
        };
        const auto admin = rows(QStringLiteral("select Code, Authority from T_UserAuthority where UserName=? order by UserAuthorityID"),
                                QStringLiteral("Admin"));
        // Position 33 must exist for the index below, and at most seven rows may follow it.
        QVERIFY(admin.size() >= 33 && admin.size() <= 40);
        for (const auto &r : admin)
            QVERIFY(r.second);
        // Positions count from 1, so the 33rd row by UserAuthorityID is admin[32].
        QCOMPARE(admin[33 - 1].first, QStringLiteral("0508"));   // see-all
        QCOMPARE(admin[26 - 1].first, QStringLiteral("0501"));   // operators and rights
        // Group rows stand where nothing is gated; codes ascend with the positions.
        for (int position : {1, 7, 11, 20, 25})
            QCOMPARE(admin[position - 1].first.size(), 2);
        // Codes ascend strictly, and a four-character code must share its first two characters
        // with the row before it: 0501 after group 05 passes, while 0601 directly after 0508
        // fails, so a group row precedes its first right.
        for (int i = 1; i < admin.size(); ++i) {
            QVERIFY(admin[i - 1].first < admin[i].first);
            if (admin[i].first.size() == 4)
                QVERIFY(admin[i].first.startsWith(admin[i - 1].first.left(2)));
        }
        // 0813 is checked by presence only, at any position.
        QVERIFY(std::any_of(admin.begin(), admin.end(), [](const auto &r) { return r.first == u"0813"; }));

        const auto ordinary = rows(QStringLiteral("select Code, Authority from T_PartAuthority where PartName=? order by ID"),
                                   QStringLiteral("普通用户"));
        // With the same count, one position indexes both lists in the checks below.
        QCOMPARE(ordinary.size(), admin.size());
        // The ordinary part is denied at 4, 26, 27, 30 and 33 (see-all and operators and rights
        // among them) and granted at 2.
        for (int position : {4, 26, 27, 30, 33})
            QVERIFY2(!ordinary[position - 1].second, qPrintable(QString::number(position)));
        QVERIFY(ordinary[2 - 1].second);
    }

    void everyGridKeyShowsColumnsOfItsDataset_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("statement");
        const QList<QPair<const char *, const char *>> keys = {
            {"Custom", "select * from Custom"}, {"Contact", "select * from Contact"},
            {"Schedule", "select * from T_Schedule"}, {"Bill", "select * from T_Bill"},
            {"XS", "select * from T_SALE"}, {"hf", "select * from Contact"},
            {"Contact1", "select * from V_hf"}, {"Scheduletj", "select * from S_SaleDetail"},
            {"Goods", "select * from T_Goods"}, {"SelectGoods", "select * from T_Goods"},
            {"BillDetail", "select * from T_SALEDetail"}, {"R_SaleDetail", "select * from S_BillDetail"},
            {"import", "select * from T_Import"}, {"cptj", "select * from T_Tempcp"},
            {"hytj", "select * from T_Temphy"}, {"sftj", "select * from T_Tempsf"},
            {"gztj", "select * from T_Tempgzlb"}, {"gcstj", "select * from T_Tempgcstj"},
            {"wxf", "select * from T_Schedule"}, {"dqtj", "select * from T_Tempdiqu"},
            {"gytj", "select * from T_Tempgy"}, {"cpgz", "select * from T_Tempgy"},
            {"Other", "select * from Dict_sc"}, {"other", "select * from T_other"},
        };
        // k.second + 14 skips the 14 characters of "select * from ", so each row is named after
        // its table.
        for (const auto &k : keys)
            QTest::newRow(k.second + 14) << QString::fromLatin1(k.first) << QString::fromLatin1(k.second);
    }
    void everyGridKeyShowsColumnsOfItsDataset()
    {
        QFETCH(QString, key);
        QFETCH(QString, statement);
        TestHome home;
        // BillDetail opens in Qry_BillDetail; every other key reuses Qry_Temp, opened on that
        // row's statement.
        Dataset *ds = key == u"BillDetail" ? home.data()->Qry_BillDetail : home.data()->Qry_Temp;
        QVERIFY(home.data()->OpenSql(ds, statement));
        QSqlQuery q(home.data()->ADOConnection1());
        q.prepare(QStringLiteral("select Field, Name, Show from T_FieldShow where TableName=? order by ShowID"));
        q.addBindValue(key);
        QVERIFY(q.exec());
        int shown = 0;
        QSet<QString> captions;
        while (q.next()) {
            // Each metadata field must be a column of the opened dataset, and a caption may appear
            // only once per key; the failure text reads key.field.
            QVERIFY2(ds->hasField(q.value(0).toString()), qPrintable(key + u'.' + q.value(0).toString()));
            QVERIFY2(!captions.contains(q.value(1).toString()), qPrintable(q.value(1).toString()));
            captions.insert(q.value(1).toString());
            // Show is summed as an integer, so the check after the loop needs at least one row of
            // the key with a nonzero Show.
            shown += q.value(2).toInt();
        }
        QVERIFY(shown > 0);
        // Only Custom must also carry the caption 拼音码.
        if (key == u"Custom")
            QVERIFY(captions.contains(QStringLiteral("拼音码")));
    }

    void initDbRefusesToOverwrite()
    {
        // The file, or the server's database, stays as it was, rows and all.
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0001', '王芳')"));
        QString error;
        // The home's database already holds the schema, so createDatabase fails; its error must
        // quote the address as PostgresAddress::shown renders it, and the row inserted before is
        // still counted once.
        QVERIFY(!DatabaseSetup::createDatabase(home.connectionString(), &error));
        QVERIFY2(error.contains(PostgresAddress::shown(home.connectionString())), qPrintable(error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 1);
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
