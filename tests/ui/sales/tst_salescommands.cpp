// The goods and sales commands of the main window: what each needs to work
// on, the deletions with their questions, and the one sales query window.
#include "core/base/Session.h"
#include "core/db/Dataset.h"
#include "TestSupport.h"
#include "ui/shell/Commands.h"
#include "ui/sales/U_A_Sale.h"
#include "ui/sales/U_AddGoods.h"
#include "ui/sales/U_Addxs.h"
#include "ui/shell/U_Main.h"

#include <QMdiArea>
#include <QTest>

// Each slot builds its own TestHome, main window and superuser login, so no case shares database
// rows, open datasets or windows with another.
class TestSalesCommands : public QObject
{
    Q_OBJECT

private slots:
    // For each of the nine goods and sales commands, this checks that the registry has a handler,
    // that the command is not flagged as not built yet, and that the main window's action is
    // enabled once a superuser is logged in. The command name is the failure text, so a failing
    // entry names itself.
    void everyCommandWorks()
    {
        TestHome home;
        TFrm_Main main;
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        for (Command c : {Command::M_Goods, Command::AddGoods, Command::EditGoods, Command::DelGoods,
                          Command::Goods_Category, Command::addxs, Command::editxs, Command::delexs,
                          Command::M_A_Sale}) {
            const char *name = commandInfo(c).name;
            QVERIFY2(commandInfo(c).handler, name);
            QVERIFY2(!isNotBuiltYet(c), name);
            // Enablement is read only after loginAs, because the action's state is checked for
            // that logged-in role.
            QVERIFY2(main.action(c)->isEnabled(), name);
        }
    }

    // With the customer list and the sales list open but empty, addxs and editxs return an empty
    // string and delexs shows no message. A customer row is enough for addxs, but editxs also
    // needs a bill of that customer.
    void billCommandsNeedSomethingToWorkOn()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        TFrm_Data *d = home.data();
        QVERIFY(d->OpenSql(d->Qry_Cust, "select * from Custom"));
        // Qry_xs is bound to :CustCode, so the bill commands only see bills of the current
        // customer.
        QVERIFY(d->OpenSql(d->Qry_xs, "select * from T_SALE where CustCode=:CustCode"));
        QCOMPARE(runCommand<TFrm_Addxs>(main, "addxs"), QString());
        QCOMPARE(runCommand<TFrm_Addxs>(main, "editxs"), QString());
        runCommand<TFrm_Addxs>(main, "delexs");
        QVERIFY(messages.shown.isEmpty());

        home.exec("insert into Custom (CustCode, Company) values ('C1', '王芳')");
        // The row goes in through home.exec and not through the dataset, so Qry_Cust only sees it
        // after refresh.
        QVERIFY(d->Qry_Cust->refresh());
        bool isAdd = false;
        QCOMPARE(runCommand<TFrm_Addxs>(main, "addxs", &isAdd), QStringLiteral("新增销售单"));
        QVERIFY(isAdd);
        // A customer with no bill still gives editxs nothing to edit.
        QCOMPARE(runCommand<TFrm_Addxs>(main, "editxs"), QString());
        home.exec("insert into T_SALE (BillCode, CustCode) values ('XS202401050001', 'C1')");
        QVERIFY(d->Qry_xs->refresh());
        // Here the bill's CustCode matches the current customer, so after the refresh editxs opens
        // in edit mode and isAdd comes back false.
        QCOMPARE(runCommand<TFrm_Addxs>(main, "editxs", &isAdd), QStringLiteral("保存销售单"));
        QVERIFY(!isAdd);
    }

    // Scripted answers are used in order. The first trigger gets No and keeps the bill. The second
    // gets Yes and removes the bill, its detail line and the row in Qry_xs.
    void deleteBillAsksFirst()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        home.exec("insert into Custom (CustCode, Company) values ('C1', '王芳')");
        home.exec("insert into T_SALE (BillCode, CustCode) values ('XS202401050001', 'C1')");
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode) values ('XS202401050001', 'SP0001')");
        TFrm_Data *d = home.data();
        QVERIFY(d->OpenSql(d->Qry_Cust, "select * from Custom"));
        QVERIFY(d->OpenSql(d->Qry_xs, "select * from T_SALE where CustCode=:CustCode"));
        messages.answers = {Messages::No, Messages::Yes};
        main.action("delexs")->trigger();
        // The expected title ends in a space and is compared exactly.
        QCOMPARE(messages.shown.last().title, QStringLiteral("警告 "));
        QCOMPARE(messages.lastText(), QStringLiteral("你确定要删除这条单据吗？"));
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 1);
        main.action("delexs")->trigger();
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 0);
        // The one detail line shares the bill's BillCode and is gone too, so deleting a bill also
        // clears its detail rows.
        QCOMPARE(home.scalar("select count(*) from T_SALEDetail").toInt(), 0);
        QVERIFY(d->Qry_xs->isEmpty());
    }

    // DelGoods and EditGoods do nothing, and show nothing, while Qry_Goods is not open. AddGoods
    // works either way. Once the list holds one row, EditGoods opens in edit mode and DelGoods
    // asks first.
    void goodsCommands()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        TFrm_Data *d = home.data();
        // Nothing to delete or edit while the goods list is closed.
        main.action("DelGoods")->trigger();
        QCOMPARE(runCommand<TFrm_AddGoods>(main, "EditGoods"), QString());
        QVERIFY(messages.shown.isEmpty());
        bool isAdd = false;
        QCOMPARE(runCommand<TFrm_AddGoods>(main, "AddGoods", &isAdd), QStringLiteral("添加商品"));
        QVERIFY(isAdd);

        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0001', '戒指')");
        // The list is opened after the insert, so it needs no refresh.
        QVERIFY(d->OpenSql(d->Qry_Goods, "select * from T_Goods"));
        QCOMPARE(runCommand<TFrm_AddGoods>(main, "EditGoods", &isAdd), QStringLiteral("编辑商品"));
        QVERIFY(!isAdd);
        messages.answers = {Messages::No, Messages::Yes};
        main.action("DelGoods")->trigger();
        QCOMPARE(messages.lastText(), QStringLiteral("您确定要删除这条商品记录吗？"));
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 1);
        main.action("DelGoods")->trigger();
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 0);
    }

    // Triggering M_A_Sale twice must reuse the first window: there is still one subwindow, it is
    // the same object, and it is no longer minimized.
    void oneSalesQueryWindow()
    {
        TestHome home;
        TFrm_Main main;
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        main.action("M_A_Sale")->trigger();
        TFrm_A_Sale *first = main.findChildWindow<TFrm_A_Sale>();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QStringLiteral("销售分析"));
        // The window is minimized first so the second trigger can be seen to bring it back.
        main.mdiArea()->subWindowList().first()->showMinimized();
        main.action("M_A_Sale")->trigger();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(main.findChildWindow<TFrm_A_Sale>(), first);
        QVERIFY(!main.mdiArea()->subWindowList().first()->isMinimized());
    }
};

QTEST_MAIN(TestSalesCommands)
#include "tst_salescommands.moc"
