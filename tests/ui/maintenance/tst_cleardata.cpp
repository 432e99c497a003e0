// Data initialisation: the offered entries, one transaction for the ticked
// statements, the shipped entries, and the copy made before anything is
// cleared.
#include "TestSupport.h"
#include "core/maintenance/DatabaseBackup.h"
#include "ui/maintenance/U_ClearData.h"
#include "core/maintenance/ClearData.h"
#include "core/maintenance/ServerBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include "core/db/PostgresAddress.h"

namespace {

const QString kQuestion = QStringLiteral("提醒,执行本操作您将丢失所有的数据,您确定要数据初始化吗?");
const QString kFailed = QStringLiteral("数据初始化失败!");
const QString kCustomers = QStringLiteral("清除客户资料(含回访、维修、投诉记录和销售单据)");
const QString kSales = QStringLiteral("清除销售单据(含销售明细)");
const QStringList kBusinessTables = {QStringLiteral("Custom"), QStringLiteral("Contact"), QStringLiteral("T_Schedule"),
                                     QStringLiteral("T_Bill"),  QStringLiteral("T_SALE"),  QStringLiteral("T_SALEDetail"),
                                     QStringLiteral("T_Goods")};

// A shop with one customer, one return visit and one goods item.
void fillShop(TestHome &home)
{
    home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0001', '张三')"));
    home.exec(QStringLiteral("insert into Contact (CustCode, Company) values ('KH0001', '张三')"));
    home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName) values ('SP01', '金戒指')"));
}

// Two customers, each with a return visit, a repair, a complaint and a sales
// bill of two lines, and two goods items.
void fillServiceHistory(TestHome &home)
{
    for (const QString &code : {QStringLiteral("KH0001"), QStringLiteral("KH0002")}) {
        const QString bill = QStringLiteral("XS20240506") + code.right(4);
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values (?, '客户')"), {code});
        home.exec(QStringLiteral("insert into Contact (CustCode, Company) values (?, '客户')"), {code});
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Company) values (?, '客户')"), {code});
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName) values (?, '客户')"), {code});
        home.exec(QStringLiteral("insert into T_SALE (BillCode, CustCode, CustName) values (?, ?, '客户')"), {bill, code});
        for (const QString &goods : {QStringLiteral("SP01"), QStringLiteral("SP02")})
            home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode) values (?, ?)"), {bill, goods});
    }
    home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName) values ('SP01', '金戒指')"));
    home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName) values ('SP02', '银手镯')"));
}

int rows(TestHome &home, const QString &table)
{
    return home.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

// Service rows whose customer is gone and sales lines whose bill is gone.
int orphans(TestHome &home)
{
    int n = 0;
    for (const QString &table : {QStringLiteral("Contact"), QStringLiteral("T_Schedule"), QStringLiteral("T_Bill"),
                                QStringLiteral("T_SALE")})
        n += home.scalar(QStringLiteral("select count(*) from %1 r where not exists "
                                        "(select 1 from Custom c where c.CustCode = r.CustCode)").arg(table)).toInt();
    n += home.scalar(QStringLiteral("select count(*) from T_SALEDetail d where not exists "
                                    "(select 1 from T_SALE s where s.BillCode = d.BillCode)")).toInt();
    return n;
}

// The data module names a PostgreSQL server that does not answer, while the
// shared connection is opened on the test database again under its usual
// name: the copy before clearing is attempted on that server.
void useServerThatDoesNotAnswer(TestHome &home)
{
    const QString connection = home.connectionString();
    QVERIFY(!home.data()->connectTo(QStringLiteral("postgresql://aftersales@127.0.0.1:1/none")));
    if (TestHome::onPostgres()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QString::fromLatin1(TFrm_Data::ConnectionName));
        PostgresAddress::configure(db, connection);
        QVERIFY(db.open());
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(TFrm_Data::ConnectionName));
        db.setDatabaseName(connection);
        QVERIFY(db.open());
    }
}

// The name of the copy made before clearing, for the engine of this run.
QString safetyName(const QDateTime &when)
{
    return TestHome::onPostgres() ? ServerBackup::safetyFileName(when) : DatabaseBackup::safetyFileName(when);
}

QString firstLine(const QString &text)
{
    return text.section(u'\n', 0, 0);
}

QStringList filesIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
}

void untick(TFrm_ClearData &dlg, const QString &action)
{
    const auto items = dlg.CheckListBox1->findItems(action, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    items.first()->setCheckState(Qt::Unchecked);
}

QStringList listed(const TFrm_ClearData &dlg)
{
    QStringList texts;
    for (int i = 0; i < dlg.CheckListBox1->count(); ++i)
        texts << dlg.CheckListBox1->item(i)->text();
    return texts;
}

// The customers in a copy: a SQLite file read directly, a server's dump
// restored into a database of its own.
int customersIn(const QString &file)
{
    int n = -1;
    if (TestHome::onPostgres()) {
        TestHome restored;
        QString error;
        if (DatabaseBackup::restore(restored.data(), file, &error) != DatabaseBackup::Outcome::Restored)
            qWarning("%s", qPrintable(error));
        else
            n = restored.scalar(QStringLiteral("select count(*) from Custom")).toInt();
        return n;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("safety"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from Custom")) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("safety"));
    return n;
}

} // namespace

class TestClearData : public QObject
{
    Q_OBJECT

private slots:
    // Flagged rows are offered in table order, all ticked; F_Flag 0 is not
    // offered, any other value is.
    void offersFlaggedRowsTicked()
    {
        TestHome home;
        home.exec(QStringLiteral("update Dict_ClearData set F_Flag = 0 where Action = '清除商品资料'"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('清除其他', 'DELETE FROM T_other', -1)"));
        TFrm_ClearData dlg;
        const QStringList shown = listed(dlg);
        QCOMPARE(shown.first(), kCustomers);
        QCOMPARE(shown.last(), QStringLiteral("清除其他"));
        QVERIFY(!shown.contains(QStringLiteral("清除商品资料")));
        for (int i = 0; i < dlg.CheckListBox1->count(); ++i)
            QCOMPARE(dlg.CheckListBox1->item(i)->checkState(), Qt::Checked);
    }

    // Ticked entries are cleared, unticked ones never run, and the copy made
    // first still holds everything and is named in the message.
    void clearsTickedEntriesAfterASafetyCopy()
    {
        TestHome home;
        ScriptedMessages messages;
        fillShop(home);
        TFrm_ClearData dlg;
        untick(dlg, QStringLiteral("清除商品资料"));
        const QStringList offered = listed(dlg);
        dlg.Btn_ClearClick();

        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[0].text, kQuestion);
        QCOMPARE(messages.shown[0].icon, Messages::Icon::Question);
        QCOMPARE(messages.shown[0].buttons, Messages::Yes | Messages::No);
        const QString text = messages.shown[1].text;
        QVERIFY2(text.startsWith(QStringLiteral("数据初始化成功!\n")), qPrintable(text));
        QCOMPARE(messages.shown[1].buttons, int(Messages::Ok));
        QCOMPARE(rows(home, QStringLiteral("Custom")), 0);
        QCOMPARE(rows(home, QStringLiteral("Contact")), 0);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);

        const QStringList copies = QDir(home.path() + QStringLiteral("DataBase"))
                                       .entryList({QStringLiteral("server_before_clear_*.") + QFileInfo(safetyName({})).suffix()}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString copy = QDir(home.path() + QStringLiteral("DataBase")).absoluteFilePath(copies.first());
        QVERIFY2(text.endsWith(QDir::toNativeSeparators(copy)), qPrintable(text));
        QCOMPARE(customersIn(copy), 1);
        // The dialog stays as it was.
        QCOMPARE(listed(dlg), offered);
    }

    // A statement that fails undoes the ones that ran before it, whatever
    // its place in the list.
    void failingStatementRollsBackTheOthers_data()
    {
        QTest::addColumn<QString>("badSql");
        QTest::newRow("not SQL") << QStringLiteral("DELETE FORM Custom");
        QTest::newRow("missing table") << QStringLiteral("DELETE FROM T_NoSuchTable");
        QTest::newRow("second statement of a row") << QStringLiteral("DELETE FROM T_other; DELETE FORM Custom");
    }
    void failingStatementRollsBackTheOthers()
    {
        QFETCH(QString, badSql);
        TestHome home;
        ScriptedMessages messages;
        fillShop(home);
        const int others = rows(home, QStringLiteral("T_other"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('清除旧表', ?, 1)"), {badSql});
        TFrm_ClearData dlg;
        QCOMPARE(listed(dlg).last(), QStringLiteral("清除旧表"));
        dlg.Btn_ClearClick();

        QCOMPARE(firstLine(messages.lastText()), kFailed);
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("Contact")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_other")), others);
        // The connection is usable again: no transaction left open.
        QVERIFY(home.data()->ExecSql(QStringLiteral("delete from T_Goods")));
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 0);
    }

    // Nothing to run: success, nothing cleared and no copy made.
    void nothingToRun_data()
    {
        QTest::addColumn<bool>("noneFlagged");
        QTest::newRow("no row flagged") << true;
        QTest::newRow("every entry unticked") << false;
    }
    void nothingToRun()
    {
        QFETCH(bool, noneFlagged);
        TestHome home;
        ScriptedMessages messages;
        fillShop(home);
        if (noneFlagged)
            home.exec(QStringLiteral("update Dict_ClearData set F_Flag = 0"));
        TFrm_ClearData dlg;
        QCOMPARE(dlg.CheckListBox1->count() == 0, noneFlagged);
        for (const QString &action : listed(dlg))
            untick(dlg, action);
        dlg.Btn_ClearClick();
        QCOMPARE(messages.texts(), (QStringList{kQuestion, QStringLiteral("数据初始化成功!")}));
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QVERIFY(QDir(home.path() + QStringLiteral("DataBase")).entryList({QStringLiteral("server_before_clear_*")}).isEmpty());
    }

    void answeringNoChangesNothing()
    {
        TestHome home;
        ScriptedMessages messages;
        messages.answers = {Messages::No};
        fillShop(home);
        TFrm_ClearData dlg;
        dlg.Btn_ClearClick();
        QCOMPARE(messages.texts(), QStringList{kQuestion});
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
    }

    // The label finds the first row with exactly that Action; later rows of
    // the same label and rows differing in case are not run.
    void labelRunsTheFirstExactMatch()
    {
        TestHome home;
        fillShop(home);
        home.exec(QStringLiteral("delete from Dict_ClearData"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('Visits', 'DELETE FROM Contact', 1)"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('Visits', 'DELETE FROM Custom', 1)"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('visits', 'DELETE FROM T_Goods', 1)"));
        const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
        const ClearData::Result r = ClearData::run(home.data(), {QStringLiteral("Visits"), QStringLiteral("Unknown")}, when);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(QFileInfo(r.backupFile).fileName(), safetyName(when));
        QCOMPARE(rows(home, QStringLiteral("Contact")), 0);
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
    }

    // One row's SQL may hold several statements; a ';' inside quoted text or
    // a quoted name does not end one.
    void statementsOfARow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("one") << QStringLiteral("DELETE FROM Custom") << QStringList{QStringLiteral("DELETE FROM Custom")};
        QTest::newRow("two, last ';' and blanks")
            << QStringLiteral(" DELETE FROM Contact;\n DELETE FROM Custom ; ")
            << QStringList{QStringLiteral("DELETE FROM Contact"), QStringLiteral("DELETE FROM Custom")};
        QTest::newRow("';' in quoted text")
            << QStringLiteral("DELETE FROM Contact WHERE memo1 = 'a;b'; DELETE FROM T_Goods")
            << QStringList{QStringLiteral("DELETE FROM Contact WHERE memo1 = 'a;b'"), QStringLiteral("DELETE FROM T_Goods")};
        QTest::newRow("doubled quote in text")
            << QStringLiteral("UPDATE Custom SET memo1 = 'it''s; ok'; DELETE FROM T_Bill")
            << QStringList{QStringLiteral("UPDATE Custom SET memo1 = 'it''s; ok'"), QStringLiteral("DELETE FROM T_Bill")};
        QTest::newRow("';' in a quoted name")
            << QStringLiteral("SELECT \"a;b\" FROM t") << QStringList{QStringLiteral("SELECT \"a;b\" FROM t")};
        QTest::newRow("only separators") << QStringLiteral(" ; ;") << QStringList();
    }
    void statementsOfARow()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QCOMPARE(ClearData::splitStatements(sql), statements);
    }

    // Each shipped entry empties its own tables and whatever would be left
    // without its owner: no service row without its customer, no sales line
    // without its bill.
    void shippedEntriesLeaveNoOrphans_data()
    {
        QTest::addColumn<QString>("action");   // empty: every entry at once
        QTest::addColumn<QStringList>("emptied");
        QTest::newRow("customers") << kCustomers
                                   << QStringList{QStringLiteral("Custom"), QStringLiteral("Contact"),
                                                  QStringLiteral("T_Schedule"), QStringLiteral("T_Bill"),
                                                  QStringLiteral("T_SALE"), QStringLiteral("T_SALEDetail")};
        QTest::newRow("sales bills") << kSales << QStringList{QStringLiteral("T_SALE"), QStringLiteral("T_SALEDetail")};
        QTest::newRow("goods") << QStringLiteral("清除商品资料") << QStringList{QStringLiteral("T_Goods")};
        QTest::newRow("return visits") << QStringLiteral("清除回访记录") << QStringList{QStringLiteral("Contact")};
        QTest::newRow("repairs") << QStringLiteral("清除维修记录") << QStringList{QStringLiteral("T_Schedule")};
        QTest::newRow("complaints") << QStringLiteral("清除投诉记录") << QStringList{QStringLiteral("T_Bill")};
        QTest::newRow("every entry") << QString() << kBusinessTables;
    }
    void shippedEntriesLeaveNoOrphans()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, emptied);
        TestHome home;
        fillServiceHistory(home);
        QHash<QString, int> before;
        for (const QString &t : kBusinessTables)
            before[t] = rows(home, t);
        const QStringList actions = action.isEmpty() ? ClearData::offeredActions(home.data()) : QStringList{action};

        const ClearData::Result r = ClearData::run(home.data(), actions);
        QVERIFY2(r.ok, qPrintable(r.error));
        for (const QString &t : kBusinessTables)
            QCOMPARE(rows(home, t), emptied.contains(t) ? 0 : before[t]);
        QCOMPARE(orphans(home), 0);
    }

    // The copy of a server's database cannot be made (the server does not
    // answer, pg_dump is not installed): nothing is cleared and the message
    // says why.
    void serverCopyFailureClearsNothing_data()
    {
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server down") << false << QStringLiteral("无法连接数据库服务器");
        QTest::newRow("pg_dump missing") << true << QStringLiteral("找不到 PostgreSQL 客户端程序 pg_dump");
    }
    void serverCopyFailureClearsNothing()
    {
        QFETCH(bool, toolMissing);
        QFETCH(QString, reason);
        TestHome home;
        ScriptedMessages messages;
        QTemporaryDir noTools;
        if (toolMissing)
            qputenv("AFTERSALES_PG_BIN", noTools.path().toUtf8());
        fillShop(home);
        useServerThatDoesNotAnswer(home);
        TFrm_ClearData dlg;
        dlg.Btn_ClearClick();
        qunsetenv("AFTERSALES_PG_BIN");

        QCOMPARE(messages.shown.size(), 2);
        const QStringList lines = messages.lastText().split(u'\n');
        QCOMPARE(lines[0], kFailed);
        QVERIFY2(lines.value(1).startsWith(reason), qPrintable(messages.lastText()));
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
        QVERIFY(filesIn(home.path() + QStringLiteral("DataBase"), QStringLiteral("server_before_clear_*")).isEmpty());
        QCOMPARE(filesIn(home.path() + QStringLiteral("DataBase"), QStringLiteral("*.part")), QStringList());
    }

    // The copy cannot be written (the name it would take is a folder): nothing
    // is cleared and no half-written copy is left.
    void failedSafetyCopyClearsNothing()
    {
        TestHome home;
        ScriptedMessages messages;
        fillShop(home);
        const QString folder = home.path() + QStringLiteral("DataBase");
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = -1; s < 60; ++s)
            QVERIFY(QDir(folder).mkpath(safetyName(now.addSecs(s))));
        TFrm_ClearData dlg;
        dlg.Btn_ClearClick();

        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[0].text, kQuestion);
        QCOMPARE(firstLine(messages.lastText()), kFailed);
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("Contact")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
        QCOMPARE(filesIn(folder, QStringLiteral("server_before_clear_*")), QStringList());
        QCOMPARE(filesIn(folder, QStringLiteral("*.part")), QStringList());
    }

    void grab()
    {
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the dialog");
        TestHome home;
        TFrm_ClearData dlg;
        dlg.show();
        dlg.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/clear-data.png"));
    }
};

QTEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
