// Start-up: configuration file, single instance, connection, MONEY.
#include "core/base/SingleInstance.h"
#include "ui/shell/EntrySequence.h"
#include "core/base/IniFile.h"
#include "core/base/Money.h"
#include "TestSupport.h"
#include "core/base/TextCodec.h"
#include "core/db/PostgresAddress.h"
#include "core/db/SqlDialect.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Two IniFile objects on one path share only the file, so a write must reach disk at once for
    // b to see it; section and key names match regardless of case, so other/AWOKE and Other/Awoke
    // are one entry.
    void iniFileIgnoresCaseAndWritesAtOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        IniFile a(path), b(path);
        QCOMPARE(a.readInteger(QStringLiteral("Other"), QStringLiteral("awoke"), -1), -1);   // no file yet
        // Reading a missing file must not create it; only the write below does.
        QVERIFY(!QFile::exists(path));
        QVERIFY(a.writeInteger(QStringLiteral("other"), QStringLiteral("AWOKE"), 0));
        QCOMPARE(b.readInteger(QStringLiteral("Other"), QStringLiteral("awoke"), -1), 0);     // another object sees it
        a.writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("/data/x.db"));
        a.writeString(QStringLiteral("OTHER"), QStringLiteral("custcode"), QStringLiteral("KH0010"));
        a.writeInteger(QStringLiteral("Other"), QStringLiteral("Awoke"), 1);                  // replaces, no second key
        QCOMPARE(b.readString(QStringLiteral("config"), QStringLiteral("dbconn")), QStringLiteral("/data/x.db"));
        QCOMPARE(b.readInteger(QStringLiteral("other"), QStringLiteral("awoke"), -1), 1);
        QCOMPARE(b.readString(QStringLiteral("Other"), QStringLiteral("CustCode")), QStringLiteral("KH0010"));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        // After writes to three casings of Awoke the file holds that key once, and the sections
        // Other, other, Config and OTHER collapse into two headers.
        QCOMPARE(text.count(QStringLiteral("woke="), Qt::CaseInsensitive), 1);
        QCOMPARE(text.count(u'['), 2);
        QCOMPARE(b.readInteger(QStringLiteral("Other"), QStringLiteral("custcode"), -7), -7);  // not a number
    }

    void iniFileReadsOlderGbkFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // The file is written through the GBK encoder with CRLF line ends and a lower-case
        // section; the backslash and the non-ASCII folder name must both survive decoding.
        f.write(TextCodec::toGbk(QStringLiteral("[config]\r\nDirectoryList=D:\\备份\r\n")));
        f.close();
        QCOMPARE(IniFile(path).readString(QStringLiteral("Config"), QStringLiteral("directorylist")),
                 QStringLiteral("D:\\备份"));
    }

    // TMPDIR is where Qt's temporary directory points on Unix; a fresh folder keeps this run apart
    // from any other, and it is unset at the end.
    void secondCopyIsRefusedBeforeAnyConnection()
    {
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toUtf8());
        ScriptedMessages messages;
        auto first = SingleInstance::acquire();
        QVERIFY(first);
        // While first is held, any further acquire fails.
        QVERIFY(!SingleInstance::acquire());
        // The full start sequence then returns 0 after one warning, and the connection name check
        // shows no database was opened.
        QCOMPARE(EntrySequence::run(*qobject_cast<QApplication *>(qApp)), 0);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("售后管理软件正在运行")});
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告!"));
        QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(TFrm_Data::ConnectionName)));
        // Releasing the held handle frees the lock, so a new acquire succeeds.
        first.reset();
        QVERIFY(SingleInstance::acquire());
        qunsetenv("TMPDIR");
    }

    void connectionFailureAsksAndMayResetDBConn_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("dbConnAfter");
        // Yes clears DBConn so a later start uses the local database; No leaves the unreachable
        // path in place.
        QTest::newRow("Yes empties DBConn") << int(Messages::Yes) << QString();
        QTest::newRow("No keeps it") << int(Messages::No) << QStringLiteral("/nowhere/server.db");
    }
    void connectionFailureAsksAndMayResetDBConn()
    {
        QFETCH(int, answer);
        QFETCH(QString, dbConnAfter);
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toUtf8());
        TestHome home(false);
        // A path under a folder that does not exist makes the connection fail.
        home.data()->config().writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("/nowhere/server.db"));
        ScriptedMessages messages;
        // ScriptedMessages answers each question from this queue in order.
        messages.answers << answer;
        QVERIFY(!home.data()->startUp(EntrySequence::askUseLocalDatabase));
        QVERIFY(!home.data()->DbConnected);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("连接数据库失败,您要连接本机数据库吗! ")});
        QCOMPARE(messages.shown[0].title, QStringLiteral("售后服务管理系统"));
        QCOMPARE(home.data()->config().readString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("absent")),
                 dbConnAfter);

        // The whole start ends there: one message, no login.
        messages.shown.clear();
        // The first answer was used up by startUp, so the same one is queued again; DBConn is
        // written back because Yes emptied it.
        messages.answers << answer;
        home.data()->config().writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("/nowhere/server.db"));
        QCOMPARE(EntrySequence::run(*qobject_cast<QApplication *>(qApp)), 0);
        QCOMPARE(messages.shown.size(), 1);
        qunsetenv("TMPDIR");
    }

    // A first start in an empty data folder offers to create the default
    // database; declined, nothing is written and the start ends.
    void firstStartOffersToCreateTheDefaultDatabase_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes creates and connects") << int(Messages::Yes);
        QTest::newRow("No leaves the folder empty") << int(Messages::No);
    }
    void firstStartOffersToCreateTheDefaultDatabase()
    {
        SKIP_ON_POSTGRES("about the default SQLite file");
        QFETCH(int, answer);
        QTemporaryDir empty;
        const QByteArray oldHome = qgetenv("AFTERSALES_HOME");
        // AFTERSALES_HOME points the data folder at an empty directory; the old value is restored
        // after the block so later tests see the real one.
        qputenv("AFTERSALES_HOME", empty.path().toUtf8());
        ScriptedMessages messages;
        messages.answers << answer;
        bool connected = false;
        {
            // The block disconnects and destroys data before the environment is restored.
            TFrm_Data data;
            connected = data.startUp(EntrySequence::askUseLocalDatabase, EntrySequence::createMissingDatabase);
            data.disconnectDatabase();
        }
        qputenv("AFTERSALES_HOME", oldHome);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("没有找到数据库,要建立新的数据库吗?")));
        QCOMPARE(connected, answer == Messages::Yes);
        // The default file DataBase/server.db exists only when the question was answered Yes.
        QCOMPARE(QFile::exists(empty.filePath(QStringLiteral("DataBase/server.db"))), answer == Messages::Yes);
    }

    void connectsWithWalToTheDefaultOrNamedFile()
    {
        TestHome home(false);
        QString error;
        QVERIFY2(home.data()->connectDatabase(&error), qPrintable(error));
        // Under PostgreSQL, DBConn holds a connection string rather than a file, so the SQLite
        // checks below do not apply.
        if (TestHome::onPostgres()) {
            // DBConn names the server's database: connected to it, no file.
            QVERIFY(home.data()->DbConnected);
            QVERIFY(SqlDialect::isPostgres(home.data()->ADOConnection1()));
            QCOMPARE(home.data()->databaseFile(), QString());
            QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_SoftInfo")).toInt(), 1);
            // A database the server lacks is a failed connection.
            home.data()->config().writeString(QStringLiteral("Config"), QStringLiteral("DBConn"),
                                              PostgresAddress::withDatabase(home.connectionString(), QStringLiteral("no_such_db")));
            QVERIFY(!home.data()->connectDatabase(&error));
            // A failed connect must report its reason through the error pointer.
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(home.data()->databaseFile(), home.dbPath());
        QSqlQuery q(home.data()->ADOConnection1());
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        // A file that is not a database is a failed connection, not an empty database.
        QFile junk(home.path() + QStringLiteral("junk.db"));
        junk.open(QIODevice::WriteOnly);
        // 4096 bytes of 'x' carry no SQLite header, so opening must fail rather than treat the
        // file as a new empty database.
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        home.data()->config().writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), junk.fileName());
        QVERIFY(!home.data()->connectDatabase(&error));
    }

    void lineMoneyRoundsTiesToEven_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("number");
        QTest::addColumn<double>("discount");
        QTest::addColumn<qlonglong>("units");
        // Units are ten-thousandths: 10.5 x 3 x 0.9 = 28.35, which is 283500 units.
        QTest::newRow("10.5 x 3 x 0.9") << 10.5 << 3.0 << 0.9 << 283500LL;
        // 0.03125 is 312.5 units, an exact tie, so it goes to the even 312.
        QTest::newRow("exact half goes to even") << 0.03125 << 1.0 << 1.0 << 312LL;
        // 12.5 x 3 x 0.9 = 33.75, that is 337500 units.
        QTest::newRow("12.5 x 3 x 0.9") << 12.5 << 3.0 << 0.9 << 337500LL;
        // 1.23456 is 12345.6 units, which rounds up to 12346.
        QTest::newRow("four decimals") << 1.23456 << 1.0 << 1.0 << 12346LL;
        // A zero quantity gives zero whatever the price.
        QTest::newRow("picked line, no quantity") << 99.0 << 0.0 << 1.0 << 0LL;
    }
    void lineMoneyRoundsTiesToEven()
    {
        QFETCH(double, price);
        QFETCH(double, number);
        QFETCH(double, discount);
        QFETCH(qlonglong, units);
        TestHome home;
        Dataset *lines = home.data()->Qry_BillDetail;
        // The detail dataset is opened on the sale-line table so SalePrice, Number, Discount and
        // MONEY exist for the appended row.
        QVERIFY(lines->open(QStringLiteral("select * from T_SALEDetail where BillCode=:BillCode")));
        lines->append();
        lines->setFieldValue(QStringLiteral("SalePrice"), price);
        lines->setFieldValue(QStringLiteral("Number"), number);
        lines->setFieldValue(QStringLiteral("Discount"), discount);
        lines->post();
        // No bill editor: no MONEY.
        QVERIFY(lines->fieldValue(QStringLiteral("MONEY")).isNull());
        // Once a bill editor counts as open the line's MONEY is filled; it is read as money, so
        // field names match regardless of case.
        home.data()->setBillEditorOpen(true);
        QCOMPARE(qlonglong(Money::fromVariant(lines->fieldValue(QStringLiteral("money"))).units()), units);
        // Money::lineAmount on its own must give the same units, so the field and the helper
        // agree.
        QCOMPARE(Money::lineAmount(price, number, discount).units(), units);
    }

    void moneyText()
    {
        // With no precision, 283500 units print as 28.35.
        QCOMPARE(Money::fromUnits(283500).toString(), QStringLiteral("28.35"));
        QCOMPARE(Money::fromUnits(312).toString(4), QStringLiteral("0.0312"));
        // -1.2345 at two places gives -1.23 with the sign kept.
        QCOMPARE(Money::fromUnits(-12345).toString(2), QStringLiteral("-1.23"));
        QCOMPARE(Money::fromUnits(99950).toString(2), QStringLiteral("10.00"));   // 9.995 -> even
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
