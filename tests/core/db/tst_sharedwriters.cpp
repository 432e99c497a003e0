// Two copies of the program on one database: numbers taken at once never
// repeat, and a restore while another copy writes loses nothing that copy
// was told it saved. The other copy is this test program started again with
// --writer (see writerMain).
#include "TestHome.h"
#include "core/customers/CustomerNumbers.h"
#include "core/db/DatabaseError.h"
#include "core/db/DatabaseFile.h"
#include "core/db/Dataset.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/sales/BillNumbers.h"
#include "core/sales/Bills.h"
#include "core/service/RepairNumbers.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

const QDate kReportDay(2026, 3, 14);

// One line per outcome: a message's detail lines stay on it.
void say(QString line)
{
    line.replace(u'\n', QStringLiteral(" / "));
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Adds repairs of one day as the repair editor does: the number proposed
// after the last save, then the row stored under a number taken inside the
// write transaction.
int addRepairs(TFrm_Data &data, int count)
{
    Dataset *ds = data.Qry_Schedule;
    if (!data.OpenSql(ds, QStringLiteral("select * from T_Schedule where CustCode=:CustCode"),
                      {{QStringLiteral("CustCode"), QStringLiteral("KH0001")}}))
        return 1;
    for (int i = 0; i < count; ++i) {
        QString error;
        const QString proposed = RepairNumbers::NextRepairNo(data.ADOConnection1(), kReportDay, &error);
        if (!ds->append() || !ds->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("KH0001"))
            || !ds->setFieldValue(QStringLiteral("repairdate"), kReportDay))
            return 1;
        const QString stored = RepairNumbers::postNew(ds, kReportDay, proposed, proposed, &error);
        if (stored.isEmpty()) {
            say(QStringLiteral("failed ") + error);
            ds->cancel();
            continue;
        }
        say(QStringLiteral("saved ") + stored);
    }
    return 0;
}

// Adds customers with automatic numbers as the customer editor does: each
// copy proposes the number after its own last one.
int addCustomers(TFrm_Data &data, int count)
{
    Dataset *ds = data.Qry_Cust;
    if (!data.OpenSql(ds, QStringLiteral("select * from Custom")))
        return 1;
    QString proposed = QStringLiteral("KH0001");
    for (int i = 0; i < count; ++i) {
        QString error;
        bool duplicate = false;
        if (!ds->append() || !ds->setFieldValue(QStringLiteral("Company"), QStringLiteral("c%1").arg(i)))
            return 1;
        QString stored;
        if (!CustomerNumbers::postNew(ds, proposed, true, &stored, &duplicate, &error)) {
            say(QStringLiteral("failed ") + error);
            ds->cancel();
            continue;
        }
        say(QStringLiteral("saved ") + stored);
        proposed = CustomerNumbers::nextNumber(stored);
    }
    return 0;
}

// Adds bills of today as the sales bill editor does: a line of goods, the
// number proposed when the editor opens, and a new proposal when the number
// was stored by another copy before the save.
int addBills(TFrm_Data &data, int count)
{
    const QSqlDatabase db = data.ADOConnection1();
    Dataset *lines = data.Qry_BillDetail;
    for (int i = 0; i < count; ++i) {
        if (!data.OpenSql(lines, Bills::linesStatement(), {{QStringLiteral("BillCode"), QString()}}) || !lines->append()
            || !lines->setFieldValue(QStringLiteral("GoodsName"), QStringLiteral("g%1").arg(i))
            || !lines->setFieldValue(QStringLiteral("Number"), 1) || !lines->setFieldValue(QStringLiteral("SalePrice"), 10)
            || !lines->setFieldValue(QStringLiteral("Discount"), 1) || !lines->post())
            return 1;
        Bills::Header h;
        h.billDate = QDate::currentDate();
        h.custName = QStringLiteral("c%1").arg(i);
        h.user = QStringLiteral("Admin");
        Bills::SaveResult r;
        for (int proposal = 0; proposal < 20; ++proposal) {
            h.billCode = BillNumbers::next(db, h.billDate);
            r = Bills::saveNew(db, h, lines);
            if (r.outcome != Bills::Outcome::Duplicate)
                break;
        }
        say(r.outcome == Bills::Outcome::Saved ? QStringLiteral("saved ") + r.billCode : QStringLiteral("failed ") + r.error);
    }
    return 0;
}

// Saves rows one by one and says, for each, whether the restored data was
// already in the database when it was saved (the customer "restored-mark").
int writeMarked(TFrm_Data &data, int count)
{
    const QSqlDatabase db = data.ADOConnection1();
    for (int i = 0; i < count; ++i) {
        bool saved = false;
        int mark = 0;
        {
            Transaction t(db, Transaction::Mode::Immediate);
            QSqlQuery q(db);
            saved = t.isActive() && q.prepare(QStringLiteral("insert into Dict_people (name) values (?)"));
            q.addBindValue(QStringLiteral("w%1").arg(i));
            saved = saved && q.exec()
                    && q.exec(QStringLiteral("select count(*) from Custom where Company='restored-mark'")) && q.next();
            mark = saved ? q.value(0).toInt() : 0;
            saved = saved && t.commit();
        }
        say(saved ? QStringLiteral("saved w%1 %2").arg(i).arg(mark) : QStringLiteral("failed w%1").arg(i));
        QThread::msleep(3);
    }
    return 0;
}

// Holds the write lock for ms milliseconds.
int holdWriteLock(TFrm_Data &data, int ms)
{
    Transaction t(data.ADOConnection1(), Transaction::Mode::Immediate);
    if (!t.isActive())
        return 1;
    QSqlQuery(data.ADOConnection1()).exec(QStringLiteral("insert into Dict_people (name) values ('holder')"));
    say(QStringLiteral("locked"));
    QThread::msleep(ms);
    return t.commit() ? 0 : 1;
}

int writerMain(const QStringList &args)
{
    if (args.size() != 3)
        return 2;
    TFrm_Data data;
    QString error;
    if (!data.connectTo(args[1], &error)) {
        say(QStringLiteral("no connection ") + error);
        return 1;
    }
    const int n = args[2].toInt();
    if (args[0] == u"repairs")
        return addRepairs(data, n);
    if (args[0] == u"customers")
        return addCustomers(data, n);
    if (args[0] == u"bills")
        return addBills(data, n);
    if (args[0] == u"marked")
        return writeMarked(data, n);
    if (args[0] == u"hold")
        return holdWriteLock(data, n);
    return 2;
}

// Another copy of the program, working on the test database.
class Writer
{
public:
    Writer(const QString &mode, const QString &db, int n)
    {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments({QStringLiteral("--writer"), mode, db, QString::number(n)});
        m_process.start();
    }
    ~Writer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool finish()
    {
        const bool ok = m_process.waitForFinished(120000) && m_process.exitCode() == 0;
        readLines();
        return ok;
    }
    // Waits until the writer has said at least n lines.
    bool waitForLines(int n)
    {
        QElapsedTimer t;
        t.start();
        while (readLines().size() < n && t.elapsed() < 30000)
            m_process.waitForReadyRead(100);
        return m_lines.size() >= n;
    }
    const QStringList &readLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
        return m_lines;
    }
    QStringList failed() const { return said(QStringLiteral("failed ")); }
    QStringList saved() const { return said(QStringLiteral("saved ")); }
    // What the writer said after the word opening its lines.
    QStringList said(const QString &word) const
    {
        QStringList s;
        for (const QString &l : m_lines)
            if (l.startsWith(word))
                s << l.mid(word.size());
        return s;
    }

private:
    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

// A backup holding the customer "restored-mark", which the database then no
// longer has; empty, with the reason in *error, when the backup fails.
QString backupWithMark(TestHome &home, const QTemporaryDir &folder, QString *error)
{
    home.exec(QStringLiteral("insert into Custom (Company) values ('restored-mark')"));
    const QString backup = DatabaseBackup::backupToFolder(home.dbPath(), folder.path(), kReportDay, error);
    home.exec(QStringLiteral("delete from Custom where Company='restored-mark'"));
    return backup;
}

} // namespace

class TestSharedWriters : public QObject
{
    Q_OBJECT
private slots:
    void numbersTakenAtOnceNeverRepeat_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("repairs") << "repairs" << "T_Schedule" << "danhao";
        QTest::newRow("customers") << "customers" << "Custom" << "CustCode";
        QTest::newRow("bills") << "bills" << "T_SALE" << "BillCode";
    }
    void numbersTakenAtOnceNeverRepeat()
    {
        QFETCH(QString, mode);
        QFETCH(QString, table);
        QFETCH(QString, column);
        TestHome home;
        constexpr int perCopy = 150;
        Writer a(mode, home.connectionString(), perCopy);
        Writer b(mode, home.connectionString(), perCopy);
        QVERIFY(a.finish());
        QVERIFY(b.finish());
        const QStringList saved = a.saved() + b.saved();
        const QStringList failed = a.failed() + b.failed();
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(u'\n')));
        QCOMPARE(saved.size(), 2 * perCopy);
        QCOMPARE(QSet<QString>(saved.cbegin(), saved.cend()).size(), 2 * perCopy);
        QCOMPARE(home.scalar(QStringLiteral("select count(distinct %1) from %2").arg(column, table)).toInt(), 2 * perCopy);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2 * perCopy);
    }

    // PostgreSQL rolls a unit back on a serialization failure or deadlock;
    // the unit is run again a few times, and only a failure that persists
    // reaches the clerk, in Chinese, with nothing stored.
    void refusedUnitRunsAgain_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sqlState");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("message");   // empty: saved
        for (const char *mode : {"repairs", "bills"}) {
            const QString table = QLatin1String(mode) == u"repairs" ? QStringLiteral("T_Schedule") : QStringLiteral("T_SALE");
            QTest::addRow("%s, serialization failure twice", mode) << mode << table << "40001" << 2 << QString();
            QTest::addRow("%s, deadlock once", mode) << mode << table << "40P01" << 1 << QString();
            QTest::addRow("%s, deadlock every time", mode)
                << mode << table << "40P01" << 1000 << QStringLiteral("与另一个工作站的操作互相等待（死锁）");
        }
    }
    void refusedUnitRunsAgain()
    {
        QFETCH(QString, mode);
        QFETCH(QString, table);
        QFETCH(QString, sqlState);
        QFETCH(int, refusals);
        QFETCH(QString, message);
        if (!TestHome::onPostgres())
            QSKIP("serialization failures and deadlocks are the server's");
        TestHome home;
        // The server refuses the first inserts as it would refuse a unit
        // that collided with another workstation's (a sequence is not rolled
        // back, so it counts the refusals).
        home.exec(QStringLiteral("create sequence refusals"));
        home.exec(QStringLiteral("create function refuse_first() returns trigger language plpgsql as $body$ begin "
                                 "if nextval('refusals') <= %1 then raise exception using message = 'collided', "
                                 "errcode = '%2'; end if; return new; end $body$")
                      .arg(refusals)
                      .arg(sqlState));
        home.exec(QStringLiteral("create trigger refuse_first before insert on %1 for each row execute function refuse_first()")
                      .arg(table));
        TFrm_Data &data = *home.data();
        QString stored, error;
        if (mode == u"repairs") {
            Dataset *ds = data.Qry_Schedule;
            QVERIFY(data.OpenSql(ds, QStringLiteral("select * from T_Schedule")));
            QVERIFY(ds->append());
            stored = RepairNumbers::postNew(ds, kReportDay, QString(), QString(), &error);
        } else {
            Dataset *lines = data.Qry_BillDetail;
            QVERIFY(data.OpenSql(lines, Bills::linesStatement(), {{QStringLiteral("BillCode"), QString()}}));
            QVERIFY(lines->append() && lines->setFieldValue(QStringLiteral("GoodsName"), QStringLiteral("g"))
                    && lines->post());
            Bills::Header h;
            h.billCode = QStringLiteral("XS202603140001");
            h.billDate = kReportDay;
            const Bills::SaveResult r = Bills::saveNew(data.ADOConnection1(), h, lines);
            stored = r.outcome == Bills::Outcome::Saved ? r.billCode : QString();
            error = DatabaseError::userText(r.error);
        }
        const int rows = home.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        if (message.isEmpty()) {
            QVERIFY2(!stored.isEmpty(), qPrintable(error));
            QCOMPARE(rows, 1);
        } else {
            QVERIFY(stored.isEmpty());
            QVERIFY2(error.startsWith(message), qPrintable(error));
            QCOMPARE(rows, 0);
        }
    }

    // Numbering waits for another copy's write unit, as long as the busy
    // timeout and no longer: then the clerk is told the database is in use,
    // and nothing is stored.
    void numberingGivesUpOnALongWriteOfAnotherCopy()
    {
        TestHome home;
        Writer holder(QStringLiteral("hold"), home.connectionString(), 7000);
        QVERIFY(holder.waitForLines(1));
        TFrm_Data &data = *home.data();
        Dataset *ds = data.Qry_Cust;
        QVERIFY(data.OpenSql(ds, QStringLiteral("select * from Custom")));
        QVERIFY(ds->append() && ds->setFieldValue(QStringLiteral("Company"), QStringLiteral("waiting")));
        QString stored, error;
        bool duplicate = false;
        QElapsedTimer t;
        t.start();
        QVERIFY(!CustomerNumbers::postNew(ds, QStringLiteral("KH0001"), true, &stored, &duplicate, &error));
        QVERIFY(t.elapsed() >= 4000);
        QVERIFY2(DatabaseError::userText(error).startsWith(QStringLiteral("数据库正被其他工作站占用")), qPrintable(error));
        ds->cancel();
        QVERIFY(holder.finish());
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company='waiting'")).toInt(), 0);
    }

    // The unique index stops a duplicate from any writer, also one that
    // does not take the write lock first.
    void storedNumbersAreUnique()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0001', 'a')"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('', 'b')"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('', 'c')"));
        home.exec(QStringLiteral("insert into T_Schedule (danhao) values ('WX-2026-03-14-0001')"));
        QSqlQuery q(home.data()->ADOConnection1());
        QVERIFY(!q.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('kh0001', 'd')")));
        QVERIFY(!q.exec(QStringLiteral("insert into T_Schedule (danhao) values ('WX-2026-03-14-0001')")));
    }

    // Rows the other copy saved after the restore are in the restored
    // database: it writes into the same database, not into a replaced file.
    void restoreWhileAnotherCopyWrites()
    {
        SKIP_ON_POSTGRES("restores a SQLite file");
        TestHome home;
        QTemporaryDir folder;
        QString error;
        const QString backup = backupWithMark(home, folder, &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));

        Writer writer(QStringLiteral("marked"), home.dbPath(), 600);
        QVERIFY(writer.waitForLines(50));
        QCOMPARE(DatabaseBackup::restore(home.data(), backup, &error), DatabaseBackup::Outcome::Restored);
        QVERIFY(writer.finish());

        int afterRestore = 0;
        for (const QString &s : writer.saved()) {
            const QStringList parts = s.split(u' ');
            if (parts.value(1) != u"1")
                continue;
            ++afterRestore;
            QVERIFY2(home.scalar(QStringLiteral("select count(*) from Dict_people where name=?"), {parts[0]}).toInt() == 1,
                     qPrintable(parts[0] + QStringLiteral(" was reported saved and is gone")));
        }
        QVERIFY2(afterRestore > 0, "the other copy never saw the restored data");
    }

    // A restore that cannot get the database within the busy timeout
    // reports so and leaves the database as it was.
    void restoreWaitsForALongWriteThenGivesUp()
    {
        SKIP_ON_POSTGRES("restores a SQLite file");
        TestHome home;
        QTemporaryDir folder;
        QString error;
        const QString backup = backupWithMark(home, folder, &error);
        QVERIFY(!backup.isEmpty());

        Writer holder(QStringLiteral("hold"), home.dbPath(), 9000);
        QVERIFY(holder.waitForLines(1));
        QElapsedTimer t;
        t.start();
        QCOMPARE(DatabaseBackup::restore(home.data(), backup, &error), DatabaseBackup::Outcome::Failed);
        QVERIFY(t.elapsed() >= 4000);
        QVERIFY(!error.isEmpty());
        QVERIFY(home.data()->DbConnected);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company='restored-mark'")).toInt(), 0);
    }

    // The command-line restore refuses a database another copy has open,
    // unless forced; forced, it waits for that copy's write and restores.
    void commandLineRestoreOfADatabaseInUse()
    {
        SKIP_ON_POSTGRES("restores a SQLite file");
        TestHome home;
        QTemporaryDir folder;
        QString error;
        const QString backup = backupWithMark(home, folder, &error);
        QVERIFY(!backup.isEmpty());
        home.data()->disconnectDatabase();

        // Held past the login's wait for the write lock (its line in the
        // operations log waits as any write does).
        Writer holder(QStringLiteral("hold"), home.dbPath(), 9000);
        QVERIFY(holder.waitForLines(1));
        const QStringList args{QStringLiteral("--db"), home.dbPath(), QStringLiteral("restore"), backup};
        const CliResult refused = runCli(args);
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("正被其他程序使用")), qPrintable(refused.err));
        QCOMPARE(runCli(args + QStringList{QStringLiteral("--force")}).code, 0);
        QVERIFY(holder.finish());
        QVERIFY(home.data()->connectTo(home.dbPath()));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom where Company='restored-mark'")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Dict_people where name='holder'")).toInt(), 0);
    }

    // The other copy's connection is seen on a database in WAL mode.
    void anotherCopyHasTheDatabaseOpen()
    {
        SKIP_ON_POSTGRES("reads the SQLite file's shared-memory lock");
        TestHome home;
        QCOMPARE(DatabaseFile::openElsewhere(home.dbPath()), DatabaseFile::InUse::No);
        Writer holder(QStringLiteral("hold"), home.dbPath(), 3000);
        QVERIFY(holder.waitForLines(1));
        QCOMPARE(DatabaseFile::openElsewhere(home.dbPath()), DatabaseFile::InUse::Yes);
        QVERIFY(holder.finish());
        QCOMPARE(DatabaseFile::openElsewhere(home.dbPath()), DatabaseFile::InUse::No);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--writer") == 0)
        return writerMain(app.arguments().mid(2));
    TestSharedWriters test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedwriters.moc"
