#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "core/base/Pinyin.h"
#include "core/db/NameOrder.h"
#include "TestHome.h"
#include "core/db/Transaction.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTest>

class TestDataset : public QObject
{
    Q_OBJECT

private:
    // Customers A1..An with two visits for A1 and one for A2.
    void addCustomers(TestHome &home, int n)
    {
        home.exec(QStringLiteral("BEGIN"));
        for (int i = 1; i <= n; ++i)
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values (?, ?, 'Admin')"),
                      {QStringLiteral("A%1").arg(i), QStringLiteral("客户%1").arg(i)});
        home.exec(QStringLiteral("COMMIT"));
        for (const char *code : {"A1", "A1", "A2"})
            home.exec(QStringLiteral("insert into Contact (CustCode, Name) values (?, '张三')"), {QString::fromLatin1(code)});
        QString error;
        QVERIFY2(NameOrder::upgrade(home.data()->ADOConnection1(), &error), qPrintable(error));   // the keys, as an opening makes them
    }

private slots:
    void masterDetailReopensOnEveryMasterMove()
    {
        TestHome home;
        addCustomers(home, 3);
        TFrm_Data *d = home.data();
        QVERIFY(d->Qry_Cust->open(QStringLiteral("select * from Custom order by custid")));
        QVERIFY(d->Qry_Contact->open(QStringLiteral("Select * From Contact where CustCode=:CustCode")));
        QCOMPARE(d->Qry_Contact->recordCount(), 2);

        QSignalSpy reopened(d->Qry_Contact, &Dataset::reset);
        d->Qry_Cust->next();
        QCOMPARE(d->Qry_Contact->recordCount(), 1);
        QCOMPARE(d->Qry_Contact->fieldText(QStringLiteral("custcode")), QStringLiteral("A2"));
        d->Qry_Cust->next();
        QCOMPARE(d->Qry_Contact->recordCount(), 0);
        QCOMPARE(reopened.count(), 2);

        // A visit added elsewhere shows when the master comes back to its row.
        home.exec(QStringLiteral("insert into Contact (CustCode, Name) values ('A1', '李四')"));
        d->Qry_Cust->first();
        QCOMPARE(d->Qry_Contact->recordCount(), 3);
    }

    void postAndDeleteWriteByKeyWithBoundValues()
    {
        TestHome home;
        addCustomers(home, 2);
        Dataset *cust = home.data()->Qry_Cust;
        QVERIFY(cust->open(QStringLiteral("select * from Custom order by custid desc")));
        QCOMPARE(cust->tableName(), QStringLiteral("Custom"));

        QVERIFY(cust->append());
        cust->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("O'Neil"));
        cust->setFieldValue(QStringLiteral("Company"), QStringLiteral("奥'尼尔"));
        cust->setFieldValue(QStringLiteral("installdate"), QDate(1990, 2, 28));
        QVERIFY2(cust->post(), qPrintable(cust->lastError()));
        const QVariant key = cust->fieldValue(QStringLiteral("custid"));
        QVERIFY(key.toInt() > 0);
        // Defaults of the table are read back.
        QCOMPARE(cust->fieldValue(QStringLiteral("gathering")).toString(), QStringLiteral("0"));
        QCOMPARE(home.scalar(QStringLiteral("select installdate from Custom where CustCode='O''Neil'")).toString(),
                 QStringLiteral("1990-02-28"));
        QCOMPARE(cust->recordCount(), 3);

        // Editing writes only the changed column of that row.
        home.exec(QStringLiteral("update Custom set memo1='elsewhere' where custid=?"), {key});
        QVERIFY(cust->edit());
        cust->setFieldValue(QStringLiteral("Company"), QStringLiteral("新名字"));
        QVERIFY(cust->post());
        QCOMPARE(home.scalar(QStringLiteral("select Company || '/' || memo1 from Custom where custid=?"), {key}).toString(),
                 QStringLiteral("新名字/elsewhere"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company='新名字'")).toInt(), 1);

        QVERIFY(cust->locate(QStringLiteral("CustCode"), QStringLiteral("A1")));
        QVERIFY(cust->deleteCurrent());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where CustCode='A1'")).toInt(), 0);
        QCOMPARE(cust->recordCount(), 2);

        // Cancelling an append leaves nothing behind.
        cust->append();
        cust->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("X"));
        cust->cancel();
        QCOMPARE(cust->recordCount(), 2);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 2);
    }

    // What an edit box gives a number column is text: a number in it is
    // stored as the number, an emptied box as no value, on both engines.
    void textTypedIntoNumberColumnsIsStored()
    {
        // NULL, or on SQLite the empty text it keeps.
        auto noValue = [](const QVariant &v) { return v.isNull() || v.toString().isEmpty(); };
        TestHome home;
        Dataset *cust = home.data()->Qry_Cust;
        QVERIFY(cust->open(QStringLiteral("select * from Custom order by custid")));
        QVERIFY(cust->append());
        cust->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("A1"));
        cust->setFieldValue(QStringLiteral("number"), QStringLiteral("3"));
        cust->setFieldValue(QStringLiteral("retail"), QStringLiteral("12.5"));
        cust->setFieldValue(QStringLiteral("numberB"), QString());
        QVERIFY2(cust->post(), qPrintable(cust->lastError()));
        const QString sql = QStringLiteral("select number, retail, numberB from Custom where CustCode='A1'");
        QVariantMap row = home.row(sql);
        QCOMPARE(row.value(QStringLiteral("number")).toInt(), 3);
        QCOMPARE(row.value(QStringLiteral("retail")).toDouble(), 12.5);
        QVERIFY(noValue(row.value(QStringLiteral("numberB"))));

        QVERIFY(cust->edit());
        cust->setFieldValue(QStringLiteral("retail"), QStringLiteral(""));
        cust->setFieldValue(QStringLiteral("number"), QStringLiteral(" 4 "));
        QVERIFY2(cust->post(), qPrintable(cust->lastError()));
        row = home.row(sql);
        QVERIFY(noValue(row.value(QStringLiteral("retail"))));
        QCOMPARE(row.value(QStringLiteral("number")).toInt(), 4);
    }

    void cachedUpdatesFollowTheTransaction()
    {
        TestHome home;
        Dataset *lines = home.data()->Qry_BillDetail;
        QVERIFY(lines->open(QStringLiteral("select * from T_SALEDetail where BillCode=:BillCode"),
                            {{QStringLiteral("BillCode"), QStringLiteral("XS202401050001")}}));
        for (int i = 0; i < 2; ++i) {
            lines->append();
            lines->setFieldValue(QStringLiteral("BillCode"), QStringLiteral("XS202401050001"));
            lines->setFieldValue(QStringLiteral("GoodsCode"), QStringLiteral("G%1").arg(i));
            QVERIFY(lines->post());
        }
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail")).toInt(), 0);
        QVERIFY(lines->hasPendingUpdates());

        {
            Transaction t(home.data()->ADOConnection1());
            QVERIFY(lines->applyUpdates());
            QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail")).toInt(), 2);
            // no commit: the guard rolls back
        }
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail")).toInt(), 0);
        QVERIFY(lines->hasPendingUpdates());   // still there to retry

        {
            Transaction t(home.data()->ADOConnection1());
            QVERIFY(lines->applyUpdates());
            QVERIFY(t.commit());
        }
        lines->commitUpdates();
        QVERIFY(!lines->hasPendingUpdates());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail")).toInt(), 2);
        QVERIFY(lines->value(0, QStringLiteral("BillDetailID")).toInt() > 0);

        // A cached delete reaches the table only when applied; cancel restores.
        lines->first();
        lines->deleteCurrent();
        QCOMPARE(lines->recordCount(), 1);
        lines->cancelUpdates();
        QCOMPARE(lines->recordCount(), 2);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail")).toInt(), 2);
    }

    void lazyFetchKeepsAnExactCount()
    {
        TestHome home;
        addCustomers(home, 1000);
        Dataset *cust = home.data()->Qry_Cust;
        cust->setPageSize(100);
        QVERIFY(cust->open(QStringLiteral("Select  * from Custom order by custid  desc")));
        QCOMPARE(cust->heldCount(), 100);
        QCOMPARE(cust->recordCount(), 1000);
        QCOMPARE(cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("A1000"));

        // Deleting a fetched row neither skips nor repeats rows of later pages.
        cust->moveTo(10);
        QVERIFY(cust->deleteCurrent());
        // Appending a row that the statement would put first is not met twice.
        cust->append();
        cust->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("NEW"));
        QVERIFY(cust->post());
        QCOMPARE(cust->recordCount(), 1000);
        QVERIFY(cust->last());
        QCOMPARE(cust->fetchedCount(), 1000);
        QCOMPARE(cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("A1"));
        QSet<QString> codes;
        for (int r = 0; r < cust->fetchedCount(); ++r)
            codes.insert(cust->value(r, QStringLiteral("CustCode")).toString());
        QCOMPARE(codes.size(), 1000);
        QVERIFY(codes.contains(QStringLiteral("NEW")) && !codes.contains(QStringLiteral("A990")));
    }

    void valuesComeBackAsTheDatabaseGaveThem()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, retail, memo1) values ('A1', '王芳 O''Neil', 12.5, NULL)"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, retail, memo1) values ('', '', 0, '')"));
        const QString sql = QStringLiteral("select *, x'00ff41' as raw, -9007199254740993 as big, 2.5e-7 as tiny from Custom order by custid");
        Dataset *cust = home.data()->Qry_Cust;
        QVERIFY(cust->open(sql));
        QSqlQuery q(home.data()->ADOConnection1());
        QVERIFY(q.exec(sql));
        for (int row = 0; q.next(); ++row)
            for (int c = 0; c < q.record().count(); ++c) {
                const QVariant want = q.value(c), got = cust->value(row, c);
                QVERIFY2(got == want && got.metaType() == want.metaType() && got.isNull() == want.isNull(),
                         qPrintable(QStringLiteral("row %1, %2").arg(row).arg(q.record().fieldName(c))));
            }
    }

    void reopeningOnAnotherStatementKeepsEveryRow()
    {
        TestHome home;
        addCustomers(home, 3);
        home.exec(QStringLiteral("update Custom set Company='同名'"));
        Dataset *temp = home.data()->Qry_Temp;
        QVERIFY(temp->open(QStringLiteral("select custid, CustCode from Custom")));
        QCOMPARE(temp->keyField().toLower(), QStringLiteral("custid"));
        // The first column of the new statement repeats; it is not a key.
        QVERIFY(temp->open(QStringLiteral("select Company, CustCode from Custom order by CustCode")));
        QCOMPARE(temp->fetchedCount(), 3);
        QCOMPARE(temp->value(2, QStringLiteral("CustCode")).toString(), QStringLiteral("A3"));
    }

    void orderingKeepsCachedChangesAndTakesCalculatedFields()
    {
        TestHome home;
        Dataset *lines = home.data()->Qry_BillDetail;
        QVERIFY(lines->open(QStringLiteral("select * from T_SALEDetail where BillCode=:BillCode"),
                            {{QStringLiteral("BillCode"), QStringLiteral("XS1")}}));
        for (const char *code : {"G2", "G3", "G1"}) {
            lines->append();
            lines->setFieldValue(QStringLiteral("BillCode"), QStringLiteral("XS1"));
            lines->setFieldValue(QStringLiteral("GoodsCode"), QString::fromLatin1(code));
        }
        lines->moveTo(0);   // posts the last line; G2 is current
        QVERIFY2(lines->setSort(QStringLiteral("  GoodsCode DESC")), qPrintable(lines->lastError()));
        QCOMPARE(lines->recordCount(), 3);
        QCOMPARE(lines->value(0, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G3"));
        QCOMPARE(lines->value(2, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G1"));
        QCOMPARE(lines->fieldText(QStringLiteral("GoodsCode")), QStringLiteral("G2"));
        {
            Transaction t(home.data()->ADOConnection1());
            QVERIFY(lines->applyUpdates());
            QVERIFY(t.commit());
        }
        lines->commitUpdates();
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SALEDetail where BillCode='XS1'")).toInt(), 3);

        // A calculated field orders the rows held, without asking the database.
        addCustomers(home, 3);
        Dataset cust;
        cust.setConnectionName(home.data()->Qry_Cust->connectionName());
        cust.addCalculatedField(QStringLiteral("back"), [](const Dataset &ds, int row) {
            return -ds.value(row, QStringLiteral("custid")).toInt();
        });
        cust.setPageSize(1);
        DatasetModel model(&cust);
        QVERIFY(cust.open(QStringLiteral("select * from Custom order by custid")));
        QVERIFY2(cust.setSort(QStringLiteral("  back")), qPrintable(cust.lastError()));
        QCOMPARE(cust.value(0, QStringLiteral("CustCode")).toString(), QStringLiteral("A3"));
        // The order holds after a reopen; the rows read page by page to
        // order them are announced once, by the reset.
        QStringList events;
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { events << QStringLiteral("reset"); });
        connect(&model, &QAbstractItemModel::modelReset, this, [&] { events << QStringLiteral("done"); });
        connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, [&] { events << QStringLiteral("insert"); });
        QVERIFY(cust.refresh());
        QCOMPARE(events, (QStringList{QStringLiteral("reset"), QStringLiteral("done")}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(cust.value(0, QStringLiteral("CustCode")).toString(), QStringLiteral("A3"));
    }

    // Text in the order a Chinese reader expects, the same whether the
    // database orders it or a cached dataset orders it in memory.
    void textSortsInPinyinOrder_data()
    {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("by the database") << false;
        QTest::newRow("in memory") << true;
    }
    void textSortsInPinyinOrder()
    {
        QFETCH(bool, inMemory);
        TestHome home;
        const QStringList names = {QStringLiteral("曾伟"), QStringLiteral("欧阳修"), QStringLiteral("Bob"),
                                   QStringLiteral("阿明"), QStringLiteral("10号"), QStringLiteral("覃丽"),
                                   QStringLiteral("单田"), QStringLiteral("alice"), QStringLiteral("2号"), QString(),
                                   QStringLiteral("张三"), QStringLiteral("SP10000"), QStringLiteral("SP9999"),
                                   QStringLiteral("SP0001")};
        for (const QString &n : names)
            home.exec(QStringLiteral("insert into Custom (CustCode, memo) values ('K' || (select count(*) from Custom), ?)"), {n});
        Dataset ds;
        ds.setConnectionName(home.data()->Qry_Cust->connectionName());
        ds.setCachedUpdates(inMemory);
        QVERIFY(ds.open(QStringLiteral("select * from Custom order by custid")));
        QVERIFY2(ds.setSort(QStringLiteral("  memo")), qPrintable(ds.lastError()));
        QCOMPARE(ds.ordersInMemory(), inMemory);
        QStringList got;
        for (int r = 0; r < ds.recordCount(); ++r)
            got << ds.value(r, QStringLiteral("memo")).toString();
        // Empty first, runs of digits by their value, Han characters by
        // pinyin (曾 céng, 单 dān, 欧 ōu, 覃 qín), then Latin letters without
        // regard to case.
        const QStringList expected = {QString(), QStringLiteral("2号"), QStringLiteral("10号"), QStringLiteral("阿明"),
                                      QStringLiteral("曾伟"), QStringLiteral("单田"), QStringLiteral("欧阳修"),
                                      QStringLiteral("覃丽"), QStringLiteral("张三"), QStringLiteral("alice"),
                                      QStringLiteral("Bob"), QStringLiteral("SP0001"), QStringLiteral("SP9999"),
                                      QStringLiteral("SP10000")};
        QCOMPARE(got, expected);
    }

    // The customer's name on visits, repairs, complaints and bills sorts as
    // the customer list does, by its reading with the surname read as a
    // surname; keys missing in an older database are made when it is opened.
    void recordNamesSortBySurnameReading_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("visits") << "Contact" << "Company";
        QTest::newRow("repairs") << "T_Schedule" << "Company";
        QTest::newRow("complaints") << "T_Bill" << "CustName";
        QTest::newRow("sales bills") << "T_SALE" << "CustName";
    }
    void recordNamesSortBySurnameReading()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestHome home;
        for (const QString &name : QString::fromUtf8("曾国藩 陈静 单雄信 翟志刚 丁伟 解缙 谢娜 张伟").split(u' '))
            home.exec(QStringLiteral("insert into %1 (CustCode, %2) values ('C1', ?)").arg(table, column), {name});
        home.data()->disconnectDatabase();
        QVERIFY(home.data()->connectDatabase());
        Dataset ds;
        ds.setConnectionName(home.data()->Qry_Cust->connectionName());
        QVERIFY(ds.open(QStringLiteral("select * from %1").arg(table)));
        QVERIFY2(ds.setSort(QStringLiteral("  ") + column), qPrintable(ds.lastError()));
        QCOMPARE(columnValues(&ds, column).join(u' '), QString::fromUtf8("陈静 丁伟 单雄信 解缙 谢娜 曾国藩 翟志刚 张伟"));
    }

    // A dataset writes a name's or a code's order key with it; rows another
    // program wrote (no key, or a key of an earlier version) sort first until
    // `check --repair-keys` makes their keys again, and a second repair finds
    // nothing left to do.
    void orderKeysFollowTheirColumns()
    {
        TestHome home;
        Dataset ds;
        ds.setConnectionName(home.data()->Qry_Cust->connectionName());
        QVERIFY(ds.open(QStringLiteral("select * from Custom order by custid")));
        for (const char *row : {"KH10 曾国藩", "KH9 陈静", "kh2 单雄信"}) {
            const QStringList v = QString::fromUtf8(row).split(u' ');
            QVERIFY(ds.append() && ds.setFieldValue(QStringLiteral("CustCode"), v[0])
                    && ds.setFieldValue(QStringLiteral("Company"), v[1]) && ds.post());
        }
        QVERIFY(ds.setSort(QStringLiteral("CustCode")));
        QCOMPARE(columnValues(&ds, QStringLiteral("CustCode")).join(u' '), QStringLiteral("kh2 KH9 KH10"));
        QVERIFY(ds.setSort(QStringLiteral("Company DESC")));
        QCOMPARE(columnValues(&ds, QStringLiteral("Company")).join(u' '), QString::fromUtf8("曾国藩 单雄信 陈静"));

        // Another program renames one customer (its key now wrong) and adds
        // one without keys.
        home.exec(QStringLiteral("update Custom set Company = ? where CustCode = 'KH9'"), {QString::fromUtf8("丁伟")});
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH1', ?)"), {QString::fromUtf8("张伟")});
        QVERIFY(ds.setSort(QStringLiteral("CustCode")));
        QCOMPARE(columnValues(&ds, QStringLiteral("CustCode")).first(), QStringLiteral("KH1"));
        const CliResult repaired = runCli({QStringLiteral("check"), QStringLiteral("--repair-keys")});
        QVERIFY2(repaired.out.contains(QString::fromUtf8("已重建排序键: 3 条")), qPrintable(repaired.out + repaired.err));
        QVERIFY(ds.setSort(QStringLiteral("CustCode")));
        QCOMPARE(columnValues(&ds, QStringLiteral("CustCode")).join(u' '), QStringLiteral("KH1 kh2 KH9 KH10"));
        QVERIFY(ds.setSort(QStringLiteral("Company")));
        QCOMPARE(columnValues(&ds, QStringLiteral("Company")).join(u' '), QString::fromUtf8("丁伟 单雄信 曾国藩 张伟"));
        int changed = -1;
        QVERIFY(NameOrder::repair(home.data()->ADOConnection1(), &changed));
        QCOMPARE(changed, 0);
    }

    // A file whose keys an earlier version made (the pinyin text itself, or
    // the sort keys of another ICU: its index bears another version) has
    // them made again when it is opened, and its index replaced.
    void keysOfAnEarlierVersionAreMadeAgain()
    {
        SKIP_ON_POSTGRES("the keys of a SQLite file");
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, CompanySort) values ('C1', ?, ?), ('C2', ?, ?)"),
                  {QString::fromUtf8("曾国藩"), PinyinOrderKey(QString::fromUtf8("曾国藩")), QString::fromUtf8("陈静"),
                   PinyinOrderKey(QString::fromUtf8("陈静"))});
        const QString index = home.scalar(QStringLiteral("select name from sqlite_master where type='index' and "
                                                         "name glob 'IX_Custom_CompanySort_*'"))
                                      .toString();
        QVERIFY(!index.isEmpty());
        home.exec(QStringLiteral("drop index ") + index);
        home.exec(QStringLiteral("create index IX_Custom_CompanySort_00000000 on Custom (CompanySort)"));
        home.data()->disconnectDatabase();
        QVERIFY(home.data()->connectDatabase());
        QCOMPARE(home.texts(QStringLiteral("select typeof(CompanySort) from Custom")), QStringList({"blob", "blob"}));
        QCOMPARE(home.texts(QStringLiteral("select name from sqlite_master where name glob 'IX_Custom_CompanySort_*'")),
                 QStringList{index});
        QCOMPARE(home.texts(QStringLiteral("select Company from Custom order by CompanySort")),
                 QString::fromUtf8("陈静 曾国藩").split(u' '));
    }

    // Sums of values whose floating-point sum is off in the last places.
    void sumsAreExact_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tenths") << QStringList{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.3")}
                                << QStringLiteral("0.6000");
        QTest::newRow("large and small") << QStringList{QStringLiteral("8036212848.69"), QStringLiteral("0.01"),
                                                        QStringLiteral("1e-4")}
                                         << QStringLiteral("8036212848.7001");
        QTest::newRow("negative") << QStringList{QStringLiteral("-1.1"), QStringLiteral("3.3")} << QStringLiteral("2.2000");
    }
    void sumsAreExact()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        TestHome home;
        // Many rows, so the sum of a list not held whole comes from the database.
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
                                 "insert into Custom (CustCode, retail) select 'Z' || i, 0 from n"));
        for (const QString &v : values)
            home.exec(QStringLiteral("insert into Custom (CustCode, retail) values ('V' || (select count(*) from Custom), ?)"), {v.toDouble()});
        // Held whole, from the database, and read with the count.
        for (const int way : {0, 1, 2}) {
            Dataset ds;
            ds.setConnectionName(home.data()->Qry_Cust->connectionName());
            ds.setPageSize(way == 0 ? 1000 : 50);
            if (way == 2)
                ds.setSummedFields({QStringLiteral("retail")});
            QVERIFY(ds.open(QStringLiteral("select * from Custom order by custid")));
            QCOMPARE(ds.holdsAllRows(), way == 0);
            QCOMPARE(ds.sum(QStringLiteral("retail")).toString(4), expected);
        }
    }

    // Sums read with the count follow a change of the rows: a post, a
    // delete and a refresh after another workstation's change.
    void sumsReadWithTheCountFollowChanges()
    {
        TestHome home;
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
                                 "insert into Custom (CustCode, retail) select 'Z' || i, 1 from n"));
        Dataset ds;
        ds.setConnectionName(home.data()->Qry_Cust->connectionName());
        ds.setPageSize(20);
        ds.setSummedFields({QStringLiteral("retail"), QStringLiteral("money")});
        QVERIFY(ds.open(QStringLiteral("select * from Custom order by custid")));
        QCOMPARE(ds.sum(QStringLiteral("retail")).toString(0), QStringLiteral("100"));
        QVERIFY(ds.moveTo(0) && ds.edit() && ds.setFieldValue(QStringLiteral("retail"), 11) && ds.post());
        QCOMPARE(ds.sum(QStringLiteral("retail")).toString(0), QStringLiteral("110"));
        QVERIFY(ds.moveTo(1) && ds.deleteCurrent());
        QCOMPARE(ds.sum(QStringLiteral("retail")).toString(0), QStringLiteral("109"));
        home.exec(QStringLiteral("update Custom set retail = 2 where CustCode = 'Z50'"));
        QVERIFY(ds.refresh());
        QCOMPARE(ds.sum(QStringLiteral("retail")).toString(0), QStringLiteral("110"));
    }

    // A page near the end of a long list is read from the end, in the
    // reversed order; the rows are those read from the start, ties and
    // empty values included.
    void pagesFromTheEndMatchTheStart_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("descending, then the key") << QStringLiteral("Company desc, custid");
        QTest::newRow("key named in capitals, descending") << QStringLiteral("Company, CustID DESC");
    }
    void pagesFromTheEndMatchTheStart()
    {
        QFETCH(QString, order);
        TestHome home;
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                                 "insert into Custom (CustCode, Company) select 'C' || i, "
                                 "case when i % 7 = 0 then null else 'k' || (i % 5) end from n"));
        const QString sql = QStringLiteral("select * from Custom order by ") + order;
        Dataset whole, paged;
        for (Dataset *ds : {&whole, &paged})
            ds->setConnectionName(home.data()->Qry_Cust->connectionName());
        whole.setPageSize(100000);
        paged.setPageSize(20);
        QVERIFY(whole.open(sql));
        QVERIFY(paged.open(sql));
        QVERIFY(whole.holdsAllRows() && !paged.holdsAllRows());
        QVERIFY(paged.last());
        QCOMPARE(paged.fieldText(QStringLiteral("CustCode")), whole.value(599, QStringLiteral("CustCode")).toString());
        for (int r = 599; r >= 0; --r)
            QCOMPARE(paged.value(r, QStringLiteral("CustCode")).toString(), whole.value(r, QStringLiteral("CustCode")).toString());
    }

    // A long list read in pages shows every row once, also where the sort
    // leaves ties or the statement has no order: the key ends the order, of
    // a table or of the table a saved query's rows stand for.
    void pagedListHoldsEveryRowOnce_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("id");       // tells the rows apart
        QTest::addColumn<QString>("sort");     // a column of three values
        const QString customers = QStringLiteral("select * from Custom");
        const QString visits = QStringLiteral("select * from V_hf");
        QTest::newRow("sorted on a column of ties") << customers << "CustCode" << "Company";
        QTest::newRow("sorted descending on ties") << customers << "CustCode" << "Company DESC";
        QTest::newRow("no order") << customers << "CustCode" << QString();
        QTest::newRow("saved query sorted on ties") << visits << "ContactID" << "Name";
        QTest::newRow("saved query, no order") << visits << "ContactID" << QString();
    }
    void pagedListHoldsEveryRowOnce()
    {
        QFETCH(QString, statement);
        QFETCH(QString, id);
        QFETCH(QString, sort);
        TestHome home;
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                                 "insert into Custom (CustCode, Company) select 'C' || i, 'k' || (i % 3) from n"));
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                                 "insert into Contact (CustCode, Name) select 'C' || i, 'k' || (i % 3) from n"));
        QVERIFY(NameOrder::upgrade(home.data()->ADOConnection1()));   // the keys, as an opening makes them
        Dataset paged;
        paged.setConnectionName(home.data()->Qry_Cust->connectionName());
        paged.setPageSize(20);
        QVERIFY(paged.open(statement));
        if (!sort.isEmpty())
            QVERIFY(paged.setSort(sort));
        QVERIFY(!paged.holdsAllRows());
        const QString sorted = sort.section(u' ', 0, 0);
        QSet<QString> seen;
        QStringList values;
        for (int r = 0; r < paged.recordCount(); ++r) {
            seen.insert(paged.value(r, id).toString());
            if (!sorted.isEmpty())
                values << paged.value(r, sorted).toString();
        }
        QCOMPARE(seen.size(), 600);
        if (!sort.isEmpty() && !sort.endsWith(QStringLiteral("DESC")))
            QVERIFY(std::is_sorted(values.begin(), values.end()));
    }

    // Every way to the end of a long list reaches its true last row at once,
    // holding only a window of rows; the rows in between read on demand.
    void longListReachesItsLastRow_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("statement's order") << QString();
        QTest::newRow("sorted by the database") << QStringLiteral("  CustCode DESC");
    }
    void longListReachesItsLastRow()
    {
        QFETCH(QString, order);
        TestHome home;
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                                 "insert into Custom (CustCode, Company) select 'C' || substr(cast(100000 + i as text), 2), '客户' from n"));
        QVERIFY(NameOrder::upgrade(home.data()->ADOConnection1()));   // the keys, as an opening makes them
        Dataset *ds = home.data()->Qry_Cust;
        QVERIFY(ds->open(QStringLiteral("select * from Custom order by custid")));
        if (!order.isEmpty())
            QVERIFY(ds->setSort(order));
        const QString first = order.isEmpty() ? QStringLiteral("C00001") : QStringLiteral("C20000");
        const QString last = order.isEmpty() ? QStringLiteral("C20000") : QStringLiteral("C00001");
        QCOMPARE(ds->recordCount(), 20000);
        QVERIFY(ds->last());
        QCOMPARE(ds->currentRow(), 19999);
        QCOMPARE(ds->fieldText(QStringLiteral("CustCode")), last);
        QVERIFY(ds->heldCount() <= 1000);
        // A row in the middle, then reading on across the window's edges.
        QVERIFY(ds->moveTo(10000));
        for (int r = 10000; r < 10500; ++r)
            QCOMPARE(ds->value(r, QStringLiteral("CustCode")).toString(),
                     QStringLiteral("C%1").arg(order.isEmpty() ? r + 1 : 20000 - r, 5, 10, QLatin1Char('0')));
        QCOMPARE(ds->value(0, QStringLiteral("CustCode")).toString(), first);
        // Reading every row one after the other keeps memory bounded.
        QSet<QString> codes;
        for (int r = 0; r < ds->recordCount(); ++r)
            codes.insert(ds->value(r, QStringLiteral("CustCode")).toString());
        QCOMPARE(codes.size(), 20000);
        QVERIFY(ds->heldCount() <= 10000);
        // Deleting the last row and appending one keep the count and the rows.
        QVERIFY(ds->last());
        QVERIFY(ds->deleteCurrent());
        QCOMPARE(ds->recordCount(), 19999);
        QVERIFY(ds->moveTo(500));
        QVERIFY(ds->append());
        QVERIFY(ds->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("C99999")));
        QVERIFY(ds->post());
        QCOMPARE(ds->recordCount(), 20000);
        QCOMPARE(ds->fieldText(QStringLiteral("CustCode")), QStringLiteral("C99999"));
        QVERIFY(ds->locate(QStringLiteral("CustCode"), QStringLiteral("c00002")));
        QCOMPARE(ds->fieldText(QStringLiteral("CustCode")), QStringLiteral("C00002"));
    }

    void sortText_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("firstCode");
        QTest::newRow("descending then ascending") << QStringLiteral("  Company DESC , CustCode") << true << QStringLiteral("A3");
        QTest::newRow("a field whose name has a 1") << QStringLiteral("  lianxi1") << true << QStringLiteral("A3");
        QTest::newRow("empty text clears") << QString() << true << QStringLiteral("A1");
        QTest::newRow("unknown field") << QStringLiteral("  nosuch") << false << QStringLiteral("A1");
        QTest::newRow("not a field at all") << QStringLiteral("  1; drop table Custom") << false << QStringLiteral("A1");
    }
    void sortText()
    {
        QFETCH(QString, sort);
        QFETCH(bool, accepted);
        QFETCH(QString, firstCode);
        TestHome home;
        addCustomers(home, 3);
        home.exec(QStringLiteral("update Custom set lianxi1 = CASE CustCode WHEN 'A3' THEN 'a' ELSE 'b' END"));
        Dataset *cust = home.data()->Qry_Cust;
        QVERIFY(cust->open(QStringLiteral("select * from Custom order by custid")));
        cust->moveTo(1);
        QCOMPARE(cust->setSort(sort), accepted);
        QCOMPARE(cust->value(0, QStringLiteral("CustCode")).toString(), firstCode);
        // The current customer stays current under the new order.
        QCOMPARE(cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("A2"));
        QCOMPARE(cust->recordCount(), 3);
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
