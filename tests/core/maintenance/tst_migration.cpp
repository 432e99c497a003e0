// Moving a shop's SQLite database to a PostgreSQL server: every row and key
// kept, numbers drawn afterwards past the old ones, loose SQLite values
// counted rather than lost silently, and a server database with data refused.
// Runs in the PostgreSQL pass of the tests (it needs the test server).
#include "TestHome.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/ScopedConnection.h"
#include "core/maintenance/DatabaseMigration.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

namespace {

const QStringList kTables = {QStringLiteral("Custom"), QStringLiteral("T_Schedule"), QStringLiteral("T_SALE"),
                             QStringLiteral("T_SALEDetail"), QStringLiteral("admin"), QStringLiteral("T_other")};
const QStringList kKeys = {QStringLiteral("custid"), QStringLiteral("ScheduleID"), QStringLiteral("SaleID"),
                           QStringLiteral("BillDetailID"), QStringLiteral("UserID"), QStringLiteral("ID")};

void run(ScopedConnection &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db.db());
    QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : values)
        q.addBindValue(v);
    QVERIFY2(q.exec(), qPrintable(sql + u' ' + q.lastError().text()));
}

// A shop's file: the seed rows, customers, repairs, sales bills and users
// with keys that have gaps (rows deleted over the years), and values of the
// loose kind SQLite lets a column hold.
QString shopFile(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("shop.db"));
    QString error;
    if (!DatabaseSetup::createDatabase(file, &error))
        qFatal("%s", qPrintable(error));
    ScopedConnection db(file);
    for (int id : {3, 17, 250})
        run(db, QStringLiteral("insert into Custom (custid, CustCode, Company, number) values (?, ?, '张三', ?)"),
            {id, QStringLiteral("KH%1").arg(id, 4, 10, QChar(u'0')), id});
    run(db, QStringLiteral("update Custom set number = '' where custid = 17"));
    run(db, QStringLiteral("insert into T_Schedule (ScheduleID, CustCode, danhao, money, cs, Awoke) "
                           "values (40, 'KH0003', 'WX-2024-05-06-0001', 12.345, '2.5', 1)"));
    run(db, QStringLiteral("insert into T_Schedule (ScheduleID, CustCode, danhao, money, cs, Awoke) "
                           "values (41, 'KH0017', 'WX-2024-05-06-0002', '面议', 1, 'abc')"));
    run(db, QStringLiteral("insert into T_SALE (SaleID, BillCode, CustCode, CustName) values (9, 'XS202405060001', 'KH0003', '张三')"));
    for (int id : {20, 21})
        run(db, QStringLiteral("insert into T_SALEDetail (BillDetailID, BillCode, GoodsCode, Number, SaleMoney) "
                               "values (?, 'XS202405060001', 'SP01', 2, 1999.9)"),
            {id});
    run(db, QStringLiteral("insert into admin (UserID, UserName, Password, Permit) values (88, '李四', '', 1)"));
    return file;
}

int count(ScopedConnection &db, const QString &table, const QString &condition = QString())
{
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("select count(*) from ") + table + condition) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QVariant value(ScopedConnection &db, const QString &sql)
{
    QSqlQuery q(db.db());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

} // namespace

class TestMigration : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!TestHome::onPostgres())
            QSKIP("needs a PostgreSQL server: runs in the PostgreSQL pass");
    }

    // Every row and key arrives, the loose values are counted, the next
    // number drawn is past the old keys, and the program opens the database.
    void copiesEveryRowWithItsKey()
    {
        QTemporaryDir dir;
        const QString file = shopFile(dir);
        ScratchDatabase target(false);   // the migration makes the database
        QList<int> percents;
        const DatabaseMigration::Result r =
            DatabaseMigration::migrate(file, target.address(), [&](int p) { percents << p; });
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(percents.last(), 100);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));

        ScopedConnection source(file), copy(target.address());
        QVERIFY2(copy.isOpen(), qPrintable(copy.error()));
        for (int i = 0; i < kTables.size(); ++i) {
            const QString keys = QStringLiteral("select string_agg(cast(%1 as text), ',' order by %1) from %2");
            QCOMPARE(count(copy, kTables[i]), count(source, kTables[i]));
            QCOMPARE(value(copy, keys.arg(kKeys[i], kTables[i])).toString(),
                     value(source, QStringLiteral("select group_concat(%1) from (select %1 from %2 order by %1)")
                                       .arg(kKeys[i], kTables[i]))
                         .toString());
        }
        QCOMPARE(r.rows, [&] {
            qint64 n = 0;
            for (const auto &t : r.tables)
                n += count(source, t.table);
            return n;
        }());

        // Money exact, text in a number column kept when it is a number, the
        // others stored as NULL and counted: '' in number, '面议' in money, 'abc' in Awoke.
        QCOMPARE(value(copy, QStringLiteral("select cast(money as text) from T_Schedule where ScheduleID = 40")).toString(),
                 QStringLiteral("12.3450"));
        QCOMPARE(value(copy, QStringLiteral("select cs from T_Schedule where ScheduleID = 40")).toDouble(), 2.5);
        QVERIFY(value(copy, QStringLiteral("select money from T_Schedule where ScheduleID = 41")).isNull());
        QVERIFY(value(copy, QStringLiteral("select Awoke from T_Schedule where ScheduleID = 41")).isNull());
        QVERIFY(value(copy, QStringLiteral("select number from Custom where custid = 17")).isNull());
        QCOMPARE(r.valuesNotKept, qint64(3));
        QVERIFY2(r.notes.join(u'\n').contains(QStringLiteral("面议")), qPrintable(r.notes.join(u'\n')));

        // A new customer gets a number past the copied ones.
        run(copy, QStringLiteral("insert into Custom (CustCode, Company) values ('KH9999', '新客户')"));
        QCOMPARE(value(copy, QStringLiteral("select custid from Custom where CustCode = 'KH9999'")).toInt(), 251);
        run(copy, QStringLiteral("insert into admin (UserName) values ('王五')"));
        QCOMPARE(value(copy, QStringLiteral("select UserID from admin where UserName = '王五'")).toInt(), 89);

        // The program opens it with every row.
        TestHome home(false);
        QString error;
        QVERIFY2(home.data()->connectTo(target.address(), &error), qPrintable(error));
        QVERIFY(home.data()->OpenSql(home.data()->Qry_Cust, QStringLiteral("select * from Custom order by custid")));
        QCOMPARE(columnValues(home.data()->Qry_Cust, QStringLiteral("CustCode")),
                 (QStringList{QStringLiteral("KH0003"), QStringLiteral("KH0017"), QStringLiteral("KH0250"),
                              QStringLiteral("KH9999")}));
    }

    // A server database whose tables of this system hold rows is refused,
    // by name of the table, and is left as it was; so is one the command
    // line is pointed at.
    void refusesATargetWithData()
    {
        QTemporaryDir dir;
        const QString file = shopFile(dir);
        TestHome home;   // a server database made with the seed rows
        home.exec(QStringLiteral("delete from T_other"));
        home.exec(QStringLiteral("delete from Dict_leibie"));
        const int people = home.scalar(QStringLiteral("select count(*) from Dict_people")).toInt();

        const DatabaseMigration::Result r = DatabaseMigration::migrate(file, home.connectionString());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("的表 Dict_modle 中已有")), qPrintable(r.error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Dict_people")).toInt(), people);

        const CliResult refused = runCli({QStringLiteral("migrate"), QStringLiteral("--from"), file, QStringLiteral("--to"), home.connectionString()});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("已有")), qPrintable(refused.err));
    }

    // A column of the file the server's table lacks would lose its values:
    // the migration stops and the new database holds no table of ours.
    void refusesAColumnItCannotCarry()
    {
        QTemporaryDir dir;
        const QString file = shopFile(dir);
        {
            ScopedConnection db(file);
            run(db, QStringLiteral("alter table T_SALE add column Remark2 text"));
        }
        ScratchDatabase target;
        const DatabaseMigration::Result r = DatabaseMigration::migrate(file, target.address());
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("T_SALE")) && r.error.contains(QStringLiteral("Remark2")), qPrintable(r.error));
        ScopedConnection copy(target.address());
        QCOMPARE(value(copy, QStringLiteral("select count(*) from information_schema.tables where table_schema = 'public'")).toInt(), 0);
    }

    // The command line: counts per table and the values not kept; wrong
    // arguments show the usage.
    void commandLine()
    {
        QTemporaryDir dir;
        const QString file = shopFile(dir);
        ScratchDatabase target;   // exists, empty: the schema is made in it
        // The file's operator Admin, with his empty password.
        QFile password(dir.filePath(QStringLiteral("pw")));
        QVERIFY(password.open(QIODevice::WriteOnly) && password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        password.close();
        const QStringList as{QStringLiteral("--user"), QStringLiteral("Admin"), QStringLiteral("--password-file"), password.fileName()};
        const CliResult r = runCli(as + QStringList{QStringLiteral("migrate"), QStringLiteral("--from"), file,
                                                    QStringLiteral("--to"), target.address()});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("各表行数已核对")), qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(QStringLiteral("3 个值未能原样保留")), qPrintable(r.out));
        QCOMPARE(runCli(as + QStringList{QStringLiteral("migrate"), QStringLiteral("--from"), file}).code, 2);
        QCOMPARE(runCli(as + QStringList{QStringLiteral("migrate"), QStringLiteral("--from"), file, QStringLiteral("--to"), file}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestMigration)
#include "tst_migration.moc"
