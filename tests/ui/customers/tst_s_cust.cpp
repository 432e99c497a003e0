// The customer search: its statements, the result, the window.
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/shell/U_Main.h"
#include "ui/customers/U_S_Cust.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Four customers of two operators; purchase dates around a range, one with a
// time of day, and birthdays in two years on the same month and day.
void seedCustomers(TestHome &home)
{
    const char *rows[][7] = {
        // CustCode, Company, Mobile (member no), tm (mobile phone), gm (purchase), installdate (birthday), F_User
        {"C1", "王芳", "M001", "13800001111", "2024-03-05", "1990-03-10", "小李"},
        {"C2", "O'Brien", "M002", "13900002222", "2024-03-20 15:30:00", "1985-03-10", "小张"},
        {"C3", "王小明", "M013", "13800003333", "2024-04-01", "", "小李"},
        {"C4", "李强", "", "", "", "1990-03-15", "小李"},
    };
    for (const auto &r : rows)
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, Mobile, tm, gm, installdate, F_User) "
                                 "values (?,?,?,?,?,?,?)"),
                  utf8Values(r));
}

QString codes(Dataset *ds)
{
    QStringList out = columnValues(ds, QStringLiteral("CustCode"));
    out.sort();
    return out.join(u',');
}

// The search window's inputs by the names the cases use.
SearchForm form(TFrm_S_Cust &w)
{
    return {{{QStringLiteral("name"), w.Edit_Company}, {QStringLiteral("member"), w.Edit_Mobile}, {QStringLiteral("phone"), w.Edit_tm}},
            {},
            {{QStringLiteral("bought from"), w.Date_gm1}, {QStringLiteral("bought to"), w.Date_gm2},
             {QStringLiteral("born from"), w.Date_sr1}, {QStringLiteral("born to"), w.Date_sr2}}};
}

void loginAs(const QString &name, bool seeAll)
{
    CurrentOperator() = TCurrentOperator();
    CurrentOperator().UserName = name;
    CurrentOperator().Rights.fill(true);
    CurrentOperator().Rights[RightPos::SeeAll] = seeAll;
}

} // namespace

class TestCustomerSearch : public QObject
{
    Q_OBJECT

private slots:
    // An operator without the see-all right still sees every customer when
    // the window opens; the dates start unticked on this month.
    void openingListsEveryCustomer()
    {
        TestHome home;
        ScriptedMessages messages;
        seedCustomers(home);
        loginAs(QStringLiteral("小李"), false);
        TFrm_S_Cust w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("安装信息统计列表"));
        QCOMPARE(codes(w.Qry_S_Cust), QStringLiteral("C1,C2,C3,C4"));
        QVERIFY(w.Grid_Cust->columnCount() > 0);
        const QDate today = QDate::currentDate();
        for (CheckedDateEdit *from : {w.Date_gm1, w.Date_sr1})
            QCOMPARE(from->date(), QDate(today.year(), today.month(), 1));
        for (CheckedDateEdit *to : {w.Date_gm2, w.Date_sr2})
            QCOMPARE(to->date(), today);
        for (CheckedDateEdit *d : {w.Date_gm1, w.Date_gm2, w.Date_sr1, w.Date_sr2})
            QVERIFY(!d->isChecked());
        QVERIFY(messages.shown.isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<bool>("seeAll");
        QTest::addColumn<QVariantMap>("inputs");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QString>("found");
        const auto in = searchInputs;
        QTest::newRow("part of a name") << true << in({{"name", "王"}}) << "(company like :v0 escape '\\')" << "C1,C3";
        QTest::newRow("a quote in the name") << true << in({{"name", "O'B"}}) << "(company like :v0 escape '\\')" << "C2";
        QTest::newRow("Latin letters in either case") << true << in({{"name", "o'b"}}) << "(company like :v0 escape '\\')" << "C2";
        QTest::newRow("the text as typed") << true << in({{"name", "王 "}}) << "(company like :v0 escape '\\')" << "";
        QTest::newRow("a percent sign as typed") << true << in({{"name", "%"}}) << "(company like :v0 escape '\\')" << "";
        QTest::newRow("an underscore as typed") << true << in({{"name", "王_"}}) << "(company like :v0 escape '\\')" << "";
        QTest::newRow("member number and phone") << true << in({{"phone", "138"}, {"member", "M0"}})
                                                 << "(mobile like :v0 escape '\\')AND(tm like :v1 escape '\\')" << "C1,C3";
        QTest::newRow("bought from") << true << in({{"bought from", "2024-03-20"}}) << "(gm>=:v0)" << "C2,C3";
        QTest::newRow("bought to, a time of day on the day included, no date excluded")
            << true << in({{"bought to", "2024-03-20"}}) << "(gm<:v0 and gm<>'')" << "C1,C2";
        QTest::newRow("birthday range compares the year too")
            << true << in({{"born from", "1990-03-10"}, {"born to", "1990-03-15"}})
            << "(installdate>=:v0)AND(installdate<:v1 and installdate<>'')" << "C1,C4";
        QTest::newRow("all seven in their order")
            << true
            << in({{"born to", "1991-01-01"}, {"born from", "1980-01-01"}, {"bought to", "2024-12-31"},
                   {"bought from", "2024-01-01"}, {"phone", "1"}, {"member", "M"}, {"name", "O"}})
            << "(company like :v0 escape '\\')AND(mobile like :v1 escape '\\')AND(tm like :v2 escape '\\')AND(gm>=:v3)AND(gm<:v4 and gm<>'')"
               "AND(installdate>=:v5)AND(installdate<:v6 and installdate<>'')"
            << "C2";
        QTest::newRow("own customers only") << false << in({{"name", "王"}}) << "F_User=:op and (company like :v1 escape '\\')"
                                            << "C1,C3";
        QTest::newRow("another's customer not found") << false << in({{"name", "O'B"}})
                                                      << "F_User=:op and (company like :v1 escape '\\')" << "";
    }
    void search()
    {
        QFETCH(bool, seeAll);
        QFETCH(QVariantMap, inputs);
        QFETCH(QString, conditions);
        QFETCH(QString, found);
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        seedCustomers(home);
        loginAs(QStringLiteral("小李"), seeAll);
        TFrm_S_Cust w(&main);
        w.show();
        form(w).set(inputs);
        QCOMPARE(w.statement().sql(), QStringLiteral("select * from custom where ") + asContainsConditions(conditions) + QStringLiteral(" order by custid"));
        w.Btn_Search->click();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(codes(w.Qry_S_Cust), found);
        QCOMPARE(main.statusText(2), countStatus(found));
        QVERIFY(w.Grid_Cust->columnCount() > 0);
    }

    // Nothing filled: the plain message, and the previous result stays; the
    // reset empties the texts but leaves a ticked date as it was.
    void noCriterionKeepsTheResult()
    {
        TestHome home;
        ScriptedMessages messages;
        seedCustomers(home);
        loginAs(QStringLiteral("小李"), true);
        TFrm_S_Cust w;
        w.show();
        form(w).set(QStringLiteral("member"), QStringLiteral("M013"));
        w.Btn_Search->click();
        QCOMPARE(codes(w.Qry_S_Cust), QStringLiteral("C3"));
        w.Btn_Clear->click();
        w.Date_gm1->setDate(QDate(2024, 3, 1));
        w.Btn_Search->click();
        expectNothingToSearch(messages);
        QCOMPARE(codes(w.Qry_S_Cust), QStringLiteral("C3"));
        // A second search replaces the result; a ticked date survives the reset.
        form(w).set(QStringLiteral("bought from"), QStringLiteral("2024-03-01"));
        form(w).set(QStringLiteral("name"), QStringLiteral("王"));
        w.Btn_Clear->click();
        QCOMPARE(w.statement().conditionCount(), 1);
        QCOMPARE(w.Date_gm1->date(), QDate(2024, 3, 1));
        w.Btn_Search->click();
        QCOMPARE(codes(w.Qry_S_Cust), QStringLiteral("C1,C2,C3"));
    }

    // An input takes no more than its column holds: a longer paste is
    // refused with a message and the input keeps its text.
    void longTextIsRefusedWhereItIsPasted()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_S_Cust w;
        w.show();
        QTest::keyClicks(w.Edit_Mobile, QStringLiteral("M01"));
        QGuiApplication::clipboard()->setText(QString(18, u'9'));
        w.Edit_Mobile->paste();
        QCoreApplication::processEvents();
        QCOMPARE(w.Edit_Mobile->text(), QStringLiteral("M01"));
        QVERIFY2(messages.lastText().contains(QStringLiteral("“会员号”最多 20 个字")), qPrintable(messages.lastText()));
        QGuiApplication::clipboard()->setText(QString(17, u'9'));
        w.Edit_Mobile->paste();
        QCOMPARE(w.Edit_Mobile->text(), QStringLiteral("M01") + QString(17, u'9'));
        QCOMPARE(messages.shown.size(), 1);
    }

    void refreshRunsTheLastSearchAgain()
    {
        TestHome home;
        ScriptedMessages messages;
        seedCustomers(home);
        loginAs(QStringLiteral("小李"), false);
        TFrm_S_Cust w;
        w.show();
        form(w).set(QStringLiteral("name"), QStringLiteral("王"));
        w.Btn_Search->click();
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('C5', '王五', '小李')"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('C6', '王六', '小张')"));
        w.refreshList();
        QCOMPARE(codes(w.Qry_S_Cust), QStringLiteral("C1,C3,C5"));
        QVERIFY(messages.shown.isEmpty());
    }

    void exportWritesTheResult()
    {
        TestHome home;
        ScriptedMessages messages;
        seedCustomers(home);
        loginAs(QStringLiteral("小李"), true);
        TFrm_S_Cust w;
        w.show();
        QVERIFY(exportsTo(home, messages, w.Btn_Excel, QStringLiteral("customers")));
    }

    void searchCustOpensOneMaximisedWindow()
    {
        TestHome home;
        ScriptedMessages messages;
        loginAs(QStringLiteral("小李"), true);
        TFrm_Main main;
        main.show();
        QMdiSubWindow *sub = nullptr;
        openTwice(main, "SearchCust", &sub);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sub->windowTitle(), QStringLiteral("安装信息统计列表"));
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            seedCustomers(home);
            auto *w = main.findChildWindow<TFrm_S_Cust>();
            form(*w).set(QStringLiteral("born from"), QStringLiteral("1980-01-01"));
            form(*w).set(QStringLiteral("name"), QStringLiteral("王"));
            w->Btn_Search->click();
            main.resize(1200, 700);
            main.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/customer-search.png"));
        }
        closeAndCheckGone<TFrm_S_Cust>(main, sub);
    }
};

QTEST_MAIN(TestCustomerSearch)
#include "tst_s_cust.moc"
