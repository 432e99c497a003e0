// Two workstations on one database: the list of one is older than what the
// other stored. A delete removes the customer the clerk selected and its
// records, nothing else; a save does not silently overwrite or resurrect
// what the other stored; customer numbers come from the database.
#include "TestHome.h"
#include "core/customers/CustomerDelete.h"
#include "core/customers/CustomerLists.h"
#include "core/customers/CustomerNumbers.h"
#include "core/db/Dataset.h"
#include "core/db/ScopedConnection.h"

#include <QDate>
#include <QTest>

namespace {

// Customers C01..C30, each with a visit, a repair, a complaint and a sales
// bill of one line.
void addCustomers(TestHome &home, int count)
{
    for (int i = 1; i <= count; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm) values (?, ?, '13800000000')"),
                  {code, QStringLiteral("客户") + code});
        for (const char *table : {"Contact", "T_Schedule", "T_Bill"})
            home.exec(QStringLiteral("insert into %1 (CustCode) values (?)").arg(QLatin1String(table)), {code});
        home.exec(QStringLiteral("insert into T_SALE (CustCode, BillCode) values (?, ?)"), {code, QStringLiteral("XS") + code});
        home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode) values (?, 'G1')"), {QStringLiteral("XS") + code});
    }
}

QString expectedAfterDeleting(int count, const QString &gone, const QString &added)
{
    QStringList out;
    for (int i = 1; i <= count; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        if (code != gone)
            out << code + QStringLiteral(":11111");
    }
    if (!added.isEmpty())
        out << added + QStringLiteral(":00000");
    return out.join(u' ');
}

// A dataset of every customer on a connection of its own: the other
// workstation.
void openOn(Dataset &ds, const ScopedConnection &connection)
{
    ds.setConnectionName(connection.db().connectionName());
    QVERIFY2(ds.open(QStringLiteral("select * from Custom order by custid")), qPrintable(ds.lastError()));
}

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT

private slots:
    // The browser's long list (read a page at a time) is older than the
    // database: the other workstation added a customer above the one
    // selected. The delete takes the selected customer and its records.
    void deleteTakesTheSelectedCustomerAfterAnotherAdded()
    {
        TestHome home;
        addCustomers(home, 30);
        Dataset *list = home.data()->Qry_Cust;
        list->setPageSize(10);
        QString error;
        QVERIFY2(CustomerLists::openBrowser(home.data(), {true, QString()}, &error), qPrintable(error));
        QVERIFY(!list->holdsAllRows());
        QVERIFY(list->moveTo(5));
        const CustomerToDelete selected{list->fieldValue(QStringLiteral("custid")), list->fieldText(QStringLiteral("CustCode")),
                                        QString(), QString()};
        QCOMPARE(selected.code, QStringLiteral("C25"));

        ScopedConnection other(home.connectionString());
        QVERIFY(other.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('NEW', '新客户')")));

        QVERIFY2(DeleteCustomer(selected, &error), qPrintable(error));
        QCOMPARE(home.customerRecords(), expectedAfterDeleting(30, QStringLiteral("C25"), QStringLiteral("NEW")));
        // The list shows what is stored now; finding a customer finds it.
        QCOMPARE(list->recordCount(), 30);
        QVERIFY(list->locate(QStringLiteral("CustCode"), QStringLiteral("C20")));
        QCOMPARE(list->fieldText(QStringLiteral("CustCode")), QStringLiteral("C20"));
        QCOMPARE(home.data()->Qry_Contact->fieldText(QStringLiteral("CustCode")), QStringLiteral("C20"));

        // A customer the other workstation deleted meanwhile is not there to
        // delete: nothing else goes.
        QVERIFY(list->locate(QStringLiteral("CustCode"), QStringLiteral("C10")));
        const CustomerToDelete gone{list->fieldValue(QStringLiteral("custid")), QStringLiteral("C10"), QString(), QString()};
        QVERIFY(other.exec(QStringLiteral("delete from Custom where CustCode='C10'")));
        QVERIFY(!DeleteCustomer(gone, &error));
        QCOMPARE(error, QStringLiteral("该记录已被其他工作站删除"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Contact where CustCode='C10'")).toInt(), 1);
    }

    // A locate after the other workstation added rows above lands on the row
    // sought, and so does the record the list then reports.
    void locateInAnOlderLongList()
    {
        TestHome home;
        addCustomers(home, 30);
        Dataset list;
        list.setConnectionName(home.data()->ADOConnection1().connectionName());
        list.setPageSize(10);
        QVERIFY(list.open(QStringLiteral("select * from Custom order by custid desc")));
        QVERIFY(list.moveTo(3));
        ScopedConnection other(home.connectionString());
        for (int i = 0; i < 3; ++i)
            QVERIFY(other.exec(QStringLiteral("insert into Custom (CustCode) values ('N%1')").arg(i)));
        for (const char *code : {"C28", "C25", "C05", "C30"}) {
            QVERIFY(list.locate(QStringLiteral("CustCode"), QString::fromLatin1(code)));
            QCOMPARE(list.fieldText(QStringLiteral("CustCode")), QString::fromLatin1(code));
        }
    }

    // The list's rows are read again around the current one after another
    // workstation added rows above it (the clerk scrolled away and back): the
    // current record stays the one selected, for reading, saving and
    // deleting alike.
    void theCurrentRecordStaysWhenTheListIsReadAgain()
    {
        TestHome home;
        addCustomers(home, 130);
        Dataset list;
        list.setConnectionName(home.data()->ADOConnection1().connectionName());
        list.setPageSize(10);
        QVERIFY(list.open(QStringLiteral("select * from Custom order by custid desc")));
        QVERIFY(list.moveTo(3));
        QCOMPARE(list.fieldText(QStringLiteral("CustCode")), QStringLiteral("C127"));
        ScopedConnection other(home.connectionString());
        for (int i = 0; i < 2; ++i)
            QVERIFY(other.exec(QStringLiteral("insert into Custom (CustCode) values ('N%1')").arg(i)));
        QCOMPARE(list.value(129, QStringLiteral("CustCode")).toString().isEmpty(), false);
        QCOMPARE(list.value(2, QStringLiteral("CustCode")).toString(), QStringLiteral("C130"));
        QCOMPARE(list.fieldText(QStringLiteral("CustCode")), QStringLiteral("C127"));
        QCOMPARE(list.value(3, QStringLiteral("CustCode")).toString(), QStringLiteral("C127"));
        QVERIFY(list.setFieldValue(QStringLiteral("Company"), QStringLiteral("改过")));
        QVERIFY2(list.post(), qPrintable(list.lastError()));
        QCOMPARE(home.scalar(QStringLiteral("select CustCode from Custom where Company='改过'")).toString(),
                 QStringLiteral("C127"));
        QVERIFY(list.deleteCurrent());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where CustCode='C127'")).toInt(), 0);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 131);
    }

    // The second save of one customer finds the first: the clerk's choice
    // decides, and a row deleted meanwhile is said so.
    void aSaveFindsAnotherWorkstationsSave()
    {
        TestHome home;
        addCustomers(home, 2);
        ScopedConnection other(home.connectionString());
        Dataset theirs, mine;
        openOn(theirs, other);
        mine.setConnectionName(home.data()->ADOConnection1().connectionName());
        QVERIFY(mine.open(QStringLiteral("select * from Custom order by custid")));

        QVERIFY(theirs.locate(QStringLiteral("CustCode"), QStringLiteral("C01")));
        QVERIFY(theirs.setFieldValue(QStringLiteral("tm"), QStringLiteral("13900000000")));
        QVERIFY2(theirs.post(), qPrintable(theirs.lastError()));

        // Mine still shows the old mobile and writes it back with the level.
        QVERIFY(mine.locate(QStringLiteral("CustCode"), QStringLiteral("C01")));
        QVERIFY(mine.setFieldValue(QStringLiteral("tm"), QStringLiteral("13800000000")));
        QVERIFY(mine.setFieldValue(QStringLiteral("Company1"), QStringLiteral("金卡")));
        QVERIFY(!mine.post());
        QCOMPARE(mine.lastConflict(), Dataset::Conflict::Changed);
        QCOMPARE(mine.lastError(), QStringLiteral("该记录已被其他工作站修改"));
        QVERIFY(mine.isEditing());
        const QString row = QStringLiteral("select tm || '/' || coalesce(Company1, '') from Custom where CustCode='C01'");
        QCOMPARE(home.scalar(row).toString(), QStringLiteral("13900000000/"));
        // 仍然保存
        QVERIFY2(mine.postOverwriting(), qPrintable(mine.lastError()));
        QCOMPARE(home.scalar(row).toString(), QStringLiteral("13800000000/金卡"));

        // Columns the other save did not touch are no conflict; neither are
        // my own saves one after another, whatever form their values had.
        QVERIFY(theirs.refresh() && theirs.locate(QStringLiteral("CustCode"), QStringLiteral("C01")));
        QVERIFY(theirs.setFieldValue(QStringLiteral("memo1"), QStringLiteral("他的备注")));
        QVERIFY2(theirs.post(), qPrintable(theirs.lastError()));
        QVERIFY(mine.setFieldValue(QStringLiteral("installdate"), QDate(1990, 10, 3)));
        QVERIFY(mine.setFieldValue(QStringLiteral("retail"), QStringLiteral("1500.5")));
        QVERIFY2(mine.post(), qPrintable(mine.lastError()));
        QVERIFY(mine.setFieldValue(QStringLiteral("installdate"), QDate(1990, 10, 4)));
        QVERIFY(mine.setFieldValue(QStringLiteral("retail"), 1600));
        QVERIFY2(mine.post(), qPrintable(mine.lastError()));
        QCOMPARE(home.scalar(QStringLiteral("select memo1 from Custom where CustCode='C01'")).toString(),
                 QStringLiteral("他的备注"));

        // The other workstation deleted C02: saving it stores nothing.
        QVERIFY(theirs.locate(QStringLiteral("CustCode"), QStringLiteral("C02")) && theirs.deleteCurrent());
        QVERIFY(mine.locate(QStringLiteral("CustCode"), QStringLiteral("C02")));
        QVERIFY(mine.setFieldValue(QStringLiteral("Company"), QStringLiteral("改名")));
        QVERIFY(!mine.post());
        QCOMPARE(mine.lastConflict(), Dataset::Conflict::Deleted);
        QCOMPARE(mine.lastError(), QStringLiteral("该记录已被其他工作站删除"));
        QVERIFY(!mine.postOverwriting());
        QCOMPARE(mine.lastConflict(), Dataset::Conflict::Deleted);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where CustCode='C02' or Company='改名'")).toInt(), 0);
    }

    // An automatic customer number is the database's next free one, whatever
    // the workstation proposed; one typed by hand is stored as typed or
    // refused.
    void automaticNumbersComeFromTheDatabase_data()
    {
        QTest::addColumn<QStringList>("codes");   // stored, oldest first
        QTest::addColumn<QString>("hint");        // this workstation's last proposal
        QTest::addColumn<QString>("proposed");
        QTest::newRow("new workstation") << QStringList{"KH0001", "KH0007"} << "" << "KH0008";
        QTest::newRow("proposal behind") << QStringList{"KH0007"} << "KH0003" << "KH0008";
        QTest::newRow("proposal ahead") << QStringList{"KH0007"} << "KH0020" << "KH0020";
        QTest::newRow("newest typed by hand") << QStringList{"KH0007", "VIP"} << "" << "KH0008";
        QTest::newRow("no customers") << QStringList() << "" << "KH0001";
        QTest::newRow("other series") << QStringList{"KH0007"} << "A0100" << "KH0008";
    }
    void automaticNumbersComeFromTheDatabase()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, hint);
        QFETCH(QString, proposed);
        TestHome home;
        for (const QString &code : codes)
            home.exec(QStringLiteral("insert into Custom (CustCode) values (?)"), {code});
        const QSqlDatabase db = home.data()->ADOConnection1();
        QCOMPARE(CustomerNumbers::nextFree(db, hint), proposed);

        // The other workstation stores the proposed number first: this one
        // stores the next, as told to the clerk.
        ScopedConnection other(home.connectionString());
        QVERIFY(other.exec(QStringLiteral("insert into Custom (CustCode) values ('%1')").arg(proposed)));
        Dataset *list = home.data()->Qry_Cust;
        QVERIFY(list->open(QStringLiteral("select * from Custom")));
        QString storedAs, error;
        bool duplicate = false;
        QVERIFY(list->append());
        QVERIFY2(CustomerNumbers::postNew(list, proposed, true, &storedAs, &duplicate, &error), qPrintable(error));
        QCOMPARE(storedAs, CustomerNumbers::nextNumber(proposed));
        QVERIFY(list->append());
        QVERIFY(!CustomerNumbers::postNew(list, proposed, false, &storedAs, &duplicate, &error));
        QVERIFY(duplicate);
        list->cancel();
    }
};

QTEST_GUILESS_MAIN(TestWorkstations)
#include "tst_workstations.moc"
