// Data initialisation: the offered entries, one transaction for the ticked
// statements, and the copy made before anything is cleared.
#include "TestSupport.h"
#include "maintenance/U_ClearData.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kQuestion = QStringLiteral("提醒,执行本操作您将丢失所有的数据,您确定要数据初始化吗?");

// A shop with one customer, one return visit and one goods item; the
// seeded Dict_ClearData offers to clear each table.
void fillShop(TestHome &home)
{
    home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0001', '张三')"));
    home.exec(QStringLiteral("insert into Contact (CustCode, Company) values ('KH0001', '张三')"));
    home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName) values ('SP01', '金戒指')"));
}

int rows(TestHome &home, const QString &table)
{
    return home.scalar(QStringLiteral("select count(*) from ") + table).toInt();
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

int customersIn(const QString &file)
{
    int n = -1;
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
        QCOMPARE(shown.first(), QStringLiteral("清除客户资料"));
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
                                       .entryList({QStringLiteral("server_before_clear_*.db")}, QDir::Files);
        QCOMPARE(copies.size(), 1);
        const QString copy = QDir(home.path() + QStringLiteral("DataBase")).absoluteFilePath(copies.first());
        QVERIFY2(text.endsWith(QDir::toNativeSeparators(copy)), qPrintable(text));
        QCOMPARE(customersIn(copy), 1);
        // The dialog stays as it was.
        QCOMPARE(dlg.CheckListBox1->count(), 7);
    }

    // A statement that fails undoes the ones that ran before it, whatever
    // its place in the list.
    void failingStatementRollsBackTheOthers_data()
    {
        QTest::addColumn<QString>("badSql");
        QTest::newRow("not SQL") << QStringLiteral("DELETE FORM Custom");
        QTest::newRow("missing table") << QStringLiteral("DELETE FROM T_NoSuchTable");
    }
    void failingStatementRollsBackTheOthers()
    {
        QFETCH(QString, badSql);
        TestHome home;
        ScriptedMessages messages;
        fillShop(home);
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('清除旧表', ?, 1)"), {badSql});
        TFrm_ClearData dlg;
        QCOMPARE(listed(dlg).last(), QStringLiteral("清除旧表"));
        dlg.Btn_ClearClick();

        QCOMPARE(messages.lastText(), QStringLiteral("数据初始化失败!"));
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("Contact")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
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
        const ClearData::Result r = ClearData::run(home.data(), {QStringLiteral("Visits"), QStringLiteral("Unknown")},
                                                   QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(QFileInfo(r.backupFile).fileName(), QStringLiteral("server_before_clear_20240506_070809.db"));
        QCOMPARE(rows(home, QStringLiteral("Contact")), 0);
        QCOMPARE(rows(home, QStringLiteral("Custom")), 1);
        QCOMPARE(rows(home, QStringLiteral("T_Goods")), 1);
    }
};

QTEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
