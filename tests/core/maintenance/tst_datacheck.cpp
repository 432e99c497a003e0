// The data check: a whole and consistent database passes; duplicated numbers
// and rows whose customer or bill is gone are named; the command-line tool
// exits non-zero when something is wrong.
#include "TestHome.h"
#include "core/db/ScopedConnection.h"
#include "core/maintenance/DataCheck.h"

#include <QFile>
#include <QTest>
#include <memory>

// Checks the database check against a fresh home, against one seeded fault per data row and
// against lost structure, a foreign database and a damaged file, both through DataCheck and
// through the command-line tool.
class TestDataCheck : public QObject
{
    Q_OBJECT
private slots:
    void freshDatabasePasses()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0001', 'a')"));
        // The contact with an empty CustCode must not count as a row whose customer is gone, since
        // the report is expected to pass.
        home.exec(QStringLiteral("insert into Contact (CustCode) values ('KH0001'), ('')"));
        const DataCheckReport report = DataCheck::run(home.data()->ADOConnection1());
        QVERIFY2(report.ok(), qPrintable(report.text()));
        // The file itself is checked only where there is one.
        if (!TestHome::onPostgres()) {
            // These lines come from the check of the SQLite file, so they are looked for only when
            // the test is not running on the server.
            QVERIFY(report.text().contains(QStringLiteral("数据库文件完好")));
            QVERIFY(report.text().contains(QStringLiteral("本系统的数据库，结构版本 1")));
        }

        // The same database is then checked by the separate command-line process, which must exit
        // with 0 and print the pass line.
        const CliResult r = runCli({QStringLiteral("--db"), home.connectionString(), QStringLiteral("check")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("数据检查通过")), qPrintable(r.out + r.err));
    }

    // Each row holds the statements that bring in one fault and the text that fault must produce
    // in the report.
    void faultsAreNamed_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("named");
        // The unique index is dropped first so that the duplicate can be stored; 'KH0001' and
        // 'kh0001' are reported as one number on 2 rows, so the comparison ignores case.
        QTest::newRow("customer numbers")
                << QStringList{"drop index UX_Custom_CustCode",
                               "insert into Custom (CustCode, Company) values ('KH0001', 'a'), ('kh0001', 'b')"}
                << QStringLiteral("客户编号有重复: 1 个编号重复: KH0001（2 行）");
        QTest::newRow("repair numbers")
                << QStringList{"drop index UX_Schedule_danhao",
                               "insert into T_Schedule (danhao) values ('WX-2026-03-14-0001'), ('WX-2026-03-14-0001')"}
                << QStringLiteral("维修单号有重复");
        // Contact 41 points at KH0404, which has no Custom row, so the report names the row's key
        // with the missing code in brackets.
        QTest::newRow("visit without customer")
                << QStringList{"insert into Contact (ContactID, CustCode) values (41, 'KH0404')"}
                << QStringLiteral("回访记录 1 行的客户已不存在: 41（KH0404）");
        QTest::newRow("repair without customer")
                << QStringList{"insert into T_Schedule (ScheduleID, CustCode) values (7, 'GONE')"}
                << QStringLiteral("维修记录 1 行的客户已不存在: 7（GONE）");
        QTest::newRow("complaint without customer")
                << QStringList{"insert into T_Bill (lD, CustCode) values (3, 'GONE')"}
                << QStringLiteral("投诉记录 1 行的客户已不存在: 3（GONE）");
        QTest::newRow("sales bill without customer")
                << QStringList{"insert into T_SALE (SaleID, BillCode, CustCode) values (9, 'XS202603140001', 'GONE')"}
                << QStringLiteral("销售单 1 行的客户已不存在: 9（GONE）");
        // The detail line's BillCode has no T_SALE row, so here the missing parent is the bill
        // rather than the customer.
        QTest::newRow("bill line without bill")
                << QStringList{"insert into T_SALEDetail (BillDetailID, BillCode) values (5, 'XS202603140001')"}
                << QStringLiteral("销售单明细 1 行的销售单已不存在: 5（XS202603140001）");
    }
    // Every row starts from a new TestHome, and the command-line tool must exit with 1 and print
    // the same text as the report.
    void faultsAreNamed()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, named);
        TestHome home;
        for (const QString &s : statements)
            home.exec(s);
        const DataCheckReport report = DataCheck::run(home.data()->ADOConnection1());
        QVERIFY(!report.ok());
        QVERIFY2(report.faults.join(u'\n').contains(named), qPrintable(report.text()));

        const CliResult r = runCli({QStringLiteral("--db"), home.connectionString(), QStringLiteral("check")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(named), qPrintable(r.out + r.err));
    }

    // Lost structure is a fault on either engine, through the open
    // connection and through the command line.
    void lostStructureIsFound_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("named");
        // The server keeps no view over a table that goes.
        QTest::newRow("table") << QString::fromLatin1(TestHome::onPostgres() ? "drop table T_SALE cascade" : "drop table T_SALE")
                               << QStringLiteral("T_SALE");
        // A lost column is named as table.column.
        QTest::newRow("column") << QStringLiteral("alter table Info drop column fax") << QStringLiteral("Info.fax");
    }
    void lostStructureIsFound()
    {
        QFETCH(QString, statement);
        QFETCH(QString, named);
        TestHome home;
        home.exec(statement);
        const DataCheckReport report = DataCheck::run(home.data()->ADOConnection1());
        QVERIFY2(!report.ok() && report.faults.join(u'\n').contains(named), qPrintable(report.text()));
        // The test's own connection is closed before the command-line process opens the same
        // database.
        home.data()->disconnectDatabase();
        const CliResult r = runCli({QStringLiteral("--db"), home.connectionString(), QStringLiteral("check")});
        // The name may appear on either standard output or standard error.
        QVERIFY2(r.code == 1 && (r.out + r.err).contains(named), qPrintable(r.out + r.err));
    }

    // A database of another program with a table of our name is not ours.
    void foreignDatabaseFails()
    {
        TestHome home;
        // On the server the foreign database is a scratch database; otherwise it is a file in the
        // home folder.
        std::unique_ptr<ScratchDatabase> scratch;
        QString foreign = home.path() + QStringLiteral("foreign.db");
        if (TestHome::onPostgres()) {
            scratch = std::make_unique<ScratchDatabase>();
            foreign = scratch->address();
        }
        {
            // The block closes this connection before the command line reads the database.
            ScopedConnection other(foreign);
            // A table named custom exists, but the database is still expected to be rejected as
            // not belonging to this system.
            QVERIFY(other.exec(QStringLiteral("create table custom (id integer, secret text)")));
            QVERIFY(other.exec(QStringLiteral("insert into custom values (1, 'pin 0000')")));
        }
        const CliResult r = runCli({QStringLiteral("--db"), foreign, QStringLiteral("check")});
        QCOMPARE(r.code, 1);
        QVERIFY2(!r.out.contains(QStringLiteral("数据检查通过")), qPrintable(r.out));
        QVERIFY2(r.err.contains(QStringLiteral("不是本系统的数据库")), qPrintable(r.err));
    }

    // A damaged file is found by the engine's own check.
    void damagedFileIsFound()
    {
        SKIP_ON_POSTGRES("the engine's check of the SQLite file");
        TestHome home;
        // 200 rows make the file grow beyond a single page, so the last 4096 bytes are not the
        // start of the file.
        for (int i = 0; i < 200; ++i)
            home.exec(QStringLiteral("insert into Custom (CustCode, Company) values (?, 'x')"), {QStringLiteral("K%1").arg(i)});
        // The connection is closed so that nothing else has the file open while its bytes are
        // overwritten.
        home.data()->disconnectDatabase();
        // Garbage over the page header of the file's last page.
        QFile file(home.dbPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // This seeks to the start of the last 4096 bytes of the file.
        QVERIFY(file.seek(file.size() - 4096));
        // 64 bytes of 0xff are written over the start of that page.
        file.write(QByteArray(64, '\xff'));
        file.close();
        // runOnFile takes a path rather than an open connection.
        const DataCheckReport report = DataCheck::runOnFile(home.dbPath());
        QVERIFY2(!report.ok() && report.faults.join(u'\n').contains(QStringLiteral("数据库文件")), qPrintable(report.text()));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestDataCheck)
#include "tst_datacheck.moc"
