// A PostgreSQL server that restarts, or ends the program's session, while
// the program runs: the data module opens its connection again, a read is
// run once more, a write that may have reached the server is reported in
// Chinese and not repeated, and the datasets open before carry on. The
// server is a cluster of this test's own (scripts/pg-cluster), as a restart
// would end every other test's sessions too.
#include "TestHome.h"
#include "core/db/DatabaseSetup.h"
#include "core/customers/CustomerLists.h"
#include "core/db/Dataset.h"
#include "core/db/PostgresAddress.h"
#include "core/db/Reconnect.h"
#include "core/db/U_Data.h"
#include "core/service/RepairNumbers.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kLost = QStringLiteral("与数据库服务器的连接中断了");

QString script()
{
    return QStringLiteral(AFTERSALES_SOURCE_DIR "/scripts/pg-cluster");
}

bool cluster(const QString &action, const QString &dir, QString *out = nullptr)
{
    QProcess p;
    p.start(script(), {action, dir});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (!ok)
        qWarning("pg-cluster %s: %s", qPrintable(action), p.readAllStandardError().constData());
    return ok;
}

} // namespace

class TestReconnect : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QString m_clusterDir;
    QString m_address;
    int m_databases = 0;

    // Ends the session of the data module as the server would: by restarting
    // (every session ends), or by ending that one session.
    void loseConnection(const QString &how, TFrm_Data &data)
    {
        if (how == u"restart") {
            QVERIFY(cluster(QStringLiteral("restart"), m_clusterDir));
            return;
        }
        QSqlQuery pid(data.ADOConnection1());
        QVERIFY(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("terminator"));
            PostgresAddress::configure(other, data.connectionString());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.prepare(QStringLiteral("select pg_terminate_backend(?)")));
            q.addBindValue(pid.value(0));
            QVERIFY(q.exec());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("terminator"));
    }

    // A new database of the shipped schema on the cluster, with customers.
    void connectNew(TFrm_Data &data, int customers)
    {
        const QString address = PostgresAddress::withDatabase(m_address, QStringLiteral("shop%1").arg(++m_databases));
        QString error;
        QVERIFY2(DatabaseSetup::createDatabase(address, &error), qPrintable(error));
        QVERIFY2(data.connectTo(address, &error), qPrintable(error));
        for (int i = 1; i <= customers; ++i)
            QVERIFY(data.ExecSql(QStringLiteral("insert into Custom (CustCode, Company) values (?, ?)"),
                                 {QStringLiteral("KH%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("c%1").arg(i)}));
    }

private slots:
    void initTestCase()
    {
        if (!TestHome::onPostgres())
            QSKIP("a SQLite file has no server to lose");
        qputenv("AFTERSALES_HOME", m_home.path().toUtf8());
        // Run as root, the server runs as the postgres user: it must reach
        // its folder.
        QFile::setPermissions(m_home.path(), QFile::permissions(m_home.path()) | QFile::ExeOther | QFile::ReadOther);
        m_clusterDir = m_home.filePath(QStringLiteral("cluster"));
        if (!cluster(QStringLiteral("start"), m_clusterDir, &m_address))
            QSKIP("no PostgreSQL server programs to start a cluster with");
    }
    void cleanupTestCase()
    {
        if (!m_address.isEmpty())
            cluster(QStringLiteral("stop"), m_clusterDir);
    }

    void ways_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("server restarted") << QStringLiteral("restart");
        QTest::newRow("session ended") << QStringLiteral("terminate");
    }

    // The next read and write work without a word: the read runs again on
    // the new connection, a list open before reads its other rows through
    // it, and a unit of work opens it before anything of the unit ran.
    void readAndWriteCarryOn_data() { ways_data(); }
    void readAndWriteCarryOn()
    {
        QFETCH(QString, how);
        TFrm_Data data;
        connectNew(data, 30);
        Dataset *list = data.Qry_Cust;
        list->setPageSize(5);
        QVERIFY(data.OpenSql(list, QStringLiteral("select * from Custom order by CustCode")));
        QVERIFY(!list->holdsAllRows());
        loseConnection(how, data);

        QVERIFY2(list->last(), qPrintable(list->lastError()));
        QCOMPARE(list->fieldText(QStringLiteral("CustCode")), QStringLiteral("KH0030"));
        QVERIFY2(data.OpenSql(data.Qry_Count, QStringLiteral("select count(*) as n from Custom")),
                 qPrintable(data.lastError()));
        QCOMPARE(data.Qry_Count->fieldValue(QStringLiteral("n")).toInt(), 30);

        loseConnection(how, data);
        Dataset *repairs = data.Qry_Schedule;
        QVERIFY(data.OpenSql(repairs, QStringLiteral("select * from T_Schedule")));
        loseConnection(how, data);
        QVERIFY(repairs->append());
        QVERIFY(repairs->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("KH0001")));
        QString error;
        const QDate day(2026, 3, 14);
        QCOMPARE(RepairNumbers::postNew(repairs, day, QString(), QString(), &error), QStringLiteral("WX-2026-03-14-0001"));
        QVERIFY(data.OpenSql(data.Qry_Count, QStringLiteral("select count(*) as n from T_Schedule")));
        QCOMPARE(data.Qry_Count->fieldValue(QStringLiteral("n")).toInt(), 1);
    }

    // A write that fails on the lost connection is not run again behind the
    // clerk's back: it is reported in Chinese, and the next one goes through
    // the new connection. A dataset's save starts its unit first (the row
    // and its line in the operations log): a unit that could not even begin
    // sent nothing, so it begins again on the new connection and the row is
    // stored once.
    void lostWriteIsReportedInChinese_data() { ways_data(); }
    void lostWriteIsReportedInChinese()
    {
        QFETCH(QString, how);
        TFrm_Data data;
        connectNew(data, 1);
        const QString insert = QStringLiteral("insert into Dict_people (name) values (?)");
        loseConnection(how, data);
        QVERIFY(!data.ExecSql(insert, {QStringLiteral("a")}));
        QVERIFY2(data.lastError().startsWith(kLost), qPrintable(data.lastError()));
        QVERIFY2(data.ExecSql(insert, {QStringLiteral("a")}), qPrintable(data.lastError()));

        Dataset *people = data.Qry_Other;
        QVERIFY(data.OpenSql(people, QStringLiteral("select * from Dict_people")));
        loseConnection(how, data);
        QVERIFY(people->append());
        QVERIFY(people->setFieldValue(QStringLiteral("name"), QStringLiteral("b")));
        QVERIFY2(people->post(), qPrintable(people->lastError()));

        QVERIFY(data.OpenSql(data.Qry_Count, QStringLiteral("select count(*) as n from Dict_people where name in ('a', 'b')")));
        QCOMPARE(data.Qry_Count->fieldValue(QStringLiteral("n")).toInt(), 2);
    }

    // A statement of a window's own, not run through a dataset, works again
    // once the next command has checked the connection.
    void ownStatementsCarryOnAfterTheCheck_data() { ways_data(); }
    void ownStatementsCarryOnAfterTheCheck()
    {
        QFETCH(QString, how);
        TFrm_Data data;
        connectNew(data, 3);
        loseConnection(how, data);
        QSqlQuery before(data.ADOConnection1());
        QVERIFY(!before.exec(QStringLiteral("select count(*) from Custom")));
        QVERIFY(Reconnect::ensureAlive(data.ADOConnection1()));
        QSqlQuery after(data.ADOConnection1());
        QVERIFY2(after.exec(QStringLiteral("select count(*) from Custom")) && after.next(), qPrintable(after.lastError().text()));
        QCOMPARE(after.value(0).toInt(), 3);
        // A live connection is left as it is.
        QVERIFY(Reconnect::ensureAlive(data.ADOConnection1()));
        QVERIFY(after.exec(QStringLiteral("select count(*) from Custom")));
    }

    // The customer list's search reads its column from the metadata first:
    // after a lost connection that read runs again, and the search finds.
    void customerSearchCarriesOn_data() { ways_data(); }
    void customerSearchCarriesOn()
    {
        QFETCH(QString, how);
        TFrm_Data data;
        connectNew(data, 12);
        loseConnection(how, data);
        QString error;
        QVERIFY2(CustomerLists::filter(&data, {true, QString()}, QStringLiteral("客户姓名"), QStringLiteral("c1"), &error),
                 qPrintable(error));
        QCOMPARE(data.Qry_Cust->recordCount(), 4);
    }

    // A connection the server refuses says why in Chinese.
    void refusedConnectionIsExplained_data()
    {
        QTest::addColumn<QString>("user");       // empty: the cluster's own user
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("no such database") << QString() << "no_such_shop" << "数据库服务器上没有这个数据库";
        QTest::newRow("wrong password") << "password_checked:wrong" << "postgres" << "数据库用户名或密码不对";
    }
    void refusedConnectionIsExplained()
    {
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, meaning);
        // The cluster asks this role, and only it, for its password.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        PostgresAddress::configure(admin, PostgresAddress::withDatabase(m_address, QStringLiteral("postgres")));
        QVERIFY(admin.open());
        QSqlQuery(admin).exec(QStringLiteral("create role password_checked login password 'right'"));
        admin.close();
        admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));

        QString address = PostgresAddress::withDatabase(m_address, database);
        if (!user.isEmpty())
            address.replace(QStringLiteral("//postgres@"), QStringLiteral("//%1@").arg(user));
        TFrm_Data data;
        QString error;
        QVERIFY(!data.connectTo(address, &error));
        QVERIFY2(error.startsWith(meaning), qPrintable(error));
        QVERIFY(!data.DbConnected);
    }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"
