// Which files the program connects to, and how: only a database of this
// system, never written before it is known to be one; a database that cannot
// be written is read; a database briefly locked by another copy is waited for.
#include "TestHome.h"
#include "cli/Cli.h"
#include "core/db/DatabaseFile.h"
#include "core/db/U_Data.h"
#include "core/maintenance/DataCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <sqlite3.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes an SQLite file with the statements given, in rollback mode.
void makeSqlite(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Runs the command-line tool in a process of its own; as an ordinary user
// when this test runs as root, for whom no file is read-only.
struct CliRun {
    int code = -1;
    QString out, err;
};
CliRun runCliProcess(const QStringList &args)
{
    QProcess p;
    QStringList all{QStringLiteral("--cli")};
    all += args;
    if (::geteuid() == 0) {
        // The tool runs as nobody, who must be able to read the operator's
        // password file, and it alone.
        const QByteArray password = qgetenv("AFTERSALES_PASSWORD_FILE");
        if (!password.isEmpty() && ::chown(password.constData(), 65534, 65534) != 0)
            qWarning("cannot hand the password file to nobody");
        p.setProgram(QStringLiteral("setpriv"));
        all.prepend(QCoreApplication::applicationFilePath());
        all = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")}
              + all;
    } else {
        p.setProgram(QCoreApplication::applicationFilePath());
    }
    p.setArguments(all);
    p.start();
    CliRun r;
    if (p.waitForFinished(60000)) {
        r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
    }
    return r;
}

} // namespace

class TestDatabaseFile : public QObject
{
    Q_OBJECT
private slots:
    // Files that are not a database of this system are refused with their
    // name and the reason, and left exactly as they were.
    void foreignFilesAreRefusedUnchanged_data()
    {
        QTest::addColumn<QByteArray>("sql");      // empty: the file gets text
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << QByteArray() << QByteArray() << QStringLiteral("空文件");
        QTest::newRow("text file") << QByteArray() << QByteArray("[Config]\nDBConn=x\n") << QStringLiteral("不是数据库文件");
        QTest::newRow("another program's database")
                << QByteArray("PRAGMA application_id = 1234; create table notes (id integer primary key, body text);")
                << QByteArray() << QStringLiteral("其他程序的数据库");
        QTest::newRow("unmarked database without our tables")
                << QByteArray("create table Custom (custid integer primary key); create table notes (body text);")
                << QByteArray() << QStringLiteral("缺少数据表");
    }
    void foreignFilesAreRefusedUnchanged()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        TestHome home(false);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("other.db"));
        if (sql.isEmpty()) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        } else {
            makeSqlite(file, sql.constData());
        }
        const QByteArray before = contents(file);
        const QStringList filesBefore = filesIn(folder.path());

        QString error;
        QVERIFY(!home.data()->connectTo(file, &error));
        QVERIFY2(error.contains(file) && error.contains(reason), qPrintable(error));
        QVERIFY(!home.data()->DbConnected);
        QCOMPARE(contents(file), before);
        QCOMPARE(filesIn(folder.path()), filesBefore);

        // The command-line tool's --db refuses it the same way.
        const CliResult r = runCli({QStringLiteral("--db"), file, QStringLiteral("reminders")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QCOMPARE(contents(file), before);
    }

    // An older database of ours, made before databases were marked, is
    // opened and marked, and gets the indexes added since; one with
    // duplicated numbers opens without the unique index the duplicates stop,
    // and the data check names them.
    void olderDatabaseOfOursOpens()
    {
        SKIP_ON_POSTGRES("the mark and version of an SQLite file");
        TestHome home;
        home.exec(QStringLiteral("drop index UX_Custom_CustCode"));
        home.exec(QStringLiteral("drop index IX_Sale_BillDate"));
        home.exec(QStringLiteral("drop index IX_SaleDetail_BillCode"));
        home.exec(QStringLiteral("PRAGMA application_id = 0"));
        home.exec(QStringLiteral("PRAGMA user_version = 0"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0007', 'a'), ('KH0007', 'b'), ('', 'c'), ('', 'd')"));

        QString error;
        QVERIFY2(home.data()->connectTo(home.dbPath(), &error), qPrintable(error));
        QCOMPARE(home.scalar(QStringLiteral("PRAGMA application_id")).toInt(), DatabaseFile::kApplicationId);
        QCOMPARE(home.scalar(QStringLiteral("PRAGMA user_version")).toInt(), DatabaseFile::kSchemaVersion);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from sqlite_master where name='UX_Custom_CustCode'")).toInt(), 0);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from sqlite_master where name='UX_Schedule_danhao'")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("select sql from sqlite_master where name='IX_Sale_BillDate'")).toString(),
                 QStringLiteral("CREATE INDEX IX_Sale_BillDate ON T_SALE (BillDate, BillCode)"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from sqlite_master where name='IX_SaleDetail_BillCode'")).toInt(), 1);

        const DataCheckReport report = DataCheck::run(home.data()->ADOConnection1());
        QVERIFY(!report.ok());
        QVERIFY2(report.text().contains(QStringLiteral("客户编号有重复")) && report.text().contains(QStringLiteral("KH0007（2 行）")),
                 qPrintable(report.text()));

        // Once the duplicate is mended, the next connection adds the index.
        home.exec(QStringLiteral("update Custom set CustCode='KH0008' where Company='b'"));
        QVERIFY(home.data()->connectTo(home.dbPath(), &error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from sqlite_master where name='UX_Custom_CustCode'")).toInt(), 1);
    }

    // The saved queries hold one row per visit, repair and sale line, also
    // where several customers have no number; a database whose views an
    // earlier version made gets them mended, a view the shop changed
    // itself is kept.
    void savedQueriesHoldEachRecordOnce()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('', 'a'), ('', 'b'), ('KH1', 'c')"));
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, danhao) values ('', 'X1'), ('KH1', 'X2')"));
        home.exec(QStringLiteral("insert into Contact (CustCode, Name) values ('', 'v1'), ('KH1', 'v2')"));
        home.exec(QStringLiteral("insert into T_SALE (BillCode, CustCode) values ('XS1', ''), ('XS2', 'KH1')"));
        home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsName) values ('XS1', 'g1'), ('XS2', 'g2')"));
        auto rows = [&](const char *view) {
            return home.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(view))).toInt();
        };
        QCOMPARE(rows("S_SaleDetail"), 2);
        QCOMPARE(rows("V_hf"), 2);
        QCOMPARE(rows("view2"), 2);
        QCOMPARE(rows("view1"), 1);   // an installation is a customer's
        if (TestHome::onPostgres())
            return;   // a server database is made by this version

        // As an earlier version made them: the repair repeated per customer
        // without a number. A visit view of the shop's own stays.
        home.exec(QStringLiteral("drop view S_SaleDetail"));
        home.exec(QStringLiteral("CREATE VIEW S_SaleDetail AS\nSELECT s.*, u.lianxi\n"
                                 "  FROM T_Schedule s LEFT JOIN Custom u ON u.CustCode = s.CustCode"));
        home.exec(QStringLiteral("drop view V_hf"));
        const QString own = QStringLiteral("CREATE VIEW V_hf AS SELECT c.*, 'own' AS lianxi FROM Contact c");
        home.exec(own);
        QCOMPARE(rows("S_SaleDetail"), 3);
        QString error;
        QVERIFY2(home.data()->connectTo(home.dbPath(), &error), qPrintable(error));
        QCOMPARE(rows("S_SaleDetail"), 2);
        QCOMPARE(home.scalar(QStringLiteral("select sql from sqlite_master where name='V_hf'")).toString(), own);
    }

    // A database that cannot be written is opened read-only: the reading
    // commands work, and the tool says once that it is read-only.
    void readOnlyDatabaseIsRead()
    {
        SKIP_ON_POSTGRES("an SQLite file without write permission");
        TestHome home;
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, tel, txDate, tx) values "
                                 "('C1', '王芳', '13800001111', '2026-05-06', '回访')"));
        home.data()->disconnectDatabase();
        // The folder stays open to all (the test may run the tool as another
        // user); the file alone is read-only.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QFile::setPermissions(home.path(), all);
        QFile::setPermissions(home.path() + QStringLiteral("DataBase"), all);
        QFile::setPermissions(home.dbPath(), QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup);
        const QByteArray before = contents(home.dbPath());

        const CliRun r = runCliProcess({QStringLiteral("--db"), home.dbPath(), QStringLiteral("reminders"), QStringLiteral("--date"),
                                        QStringLiteral("2026-05-06")});
        QFile::setPermissions(home.dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        QVERIFY2(r.out.contains(QStringLiteral("王芳")), qPrintable(r.out + r.err));
        QCOMPARE(r.err.count(QStringLiteral("只读")), 1);
        QCOMPARE(contents(home.dbPath()), before);
    }

    // A copy starting up holds the database for a moment; connecting waits
    // for it within the busy timeout instead of failing.
    void briefLockIsWaitedFor()
    {
        SKIP_ON_POSTGRES("a lock on the SQLite file");
        TestHome home(false);
        QProcess holder;
        holder.setProgram(QCoreApplication::applicationFilePath());
        holder.setArguments({QStringLiteral("--hold"), home.dbPath(), QStringLiteral("1500")});
        holder.start();
        QVERIFY(holder.waitForReadyRead(10000));
        QString error;
        QVERIFY2(home.data()->connectTo(home.dbPath(), &error), qPrintable(error));
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from admin")).toInt() > 0, true);
    }
};

// Helper modes: --cli ARGS runs the command-line tool; --hold FILE MS keeps
// an exclusive lock on FILE for MS milliseconds, as a copy starting up does.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--cli") == 0) {
        QTextStream out(stdout), err(stderr);
        return Cli::run(app.arguments().mid(2), out, err);
    }
    if (argc > 3 && qstrcmp(argv[1], "--hold") == 0) {
        sqlite3 *db = nullptr;
        sqlite3_open(argv[2], &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; PRAGMA application_id = 1095128147;",
                     nullptr, nullptr, nullptr);
        std::printf("locked\n");
        std::fflush(stdout);
        QThread::msleep(QByteArray(argv[3]).toInt());
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    }
    TestDatabaseFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasefile.moc"
