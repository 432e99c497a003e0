// The main window: commands and rights, child windows, the reminder timer.
#include "core/base/AppPaths.h"
#include "core/base/AppVersion.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/shell/Commands.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

// ProbeChild is a bare titled widget used only as a class type for ShowChild and findChildWindow.
class ProbeChild : public QWidget
{
    Q_OBJECT
public:
    explicit ProbeChild(QWidget *parent = nullptr) : QWidget(parent) { setWindowTitle(QStringLiteral("probe")); }
};

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void rightsGreyEveryLinkedEntry()
    {
        TestHome home;
        TFrm_Main main;
        // Logging in as 普通用户 gives rights that deny DelCust and grant AddCust.
        loginAs(home, QStringLiteral("小李"), QStringLiteral("普通用户"));
        QAction *del = main.action(QStringLiteral("DelCust"));
        QVERIFY(!del->isEnabled());
        QVERIFY(main.action(QStringLiteral("AddCust"))->isEnabled());
        // The menu entry and the toolbar drop-down show the same command.
        QVERIFY(main.menu(QStringLiteral("用户资料"))->actions().contains(del));
        // The button is looked up by its caption exactly as written, trailing space included.
        // Because its drop-down holds the same QAction object as the menu, disabling the action
        // greys both entries.
        QToolButton *custButton = main.toolButton(QStringLiteral("用户管理 "));
        QVERIFY(custButton && custButton->menu()->actions().contains(del));
        // These menu commands are all expected to be denied to the 普通用户 part.
        for (const char *denied : {"M_UserList", "M_ClearData", "M_Backup", "M_OPTION"})
            QVERIFY2(!main.action(QString::fromLatin1(denied))->isEnabled(), denied);
        QVERIFY(main.menu(QStringLiteral("导入数据"))->isEnabled());
        QVERIFY(main.action(QStringLiteral("M_Other"))->isEnabled());   // not gated

        // A disabled command does nothing even when triggered from code.
        bool ran = false;
        // The handler is registered while DelCust is disabled. A disabled QAction ignores
        // trigger(), so the handler must not run.
        main.setCommandHandler(Command::DelCust, [&](const QVariant &) { ran = true; });
        del->trigger();
        QVERIFY(!ran);

        // After logging in as 超级管理员, each visible command must be enabled. Commands that are not
        // built yet stay disabled, with a tooltip saying so.
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        for (const CommandInfo &info : CommandTable()) {
            QAction *a = main.action(info.id);
            if (isNotBuiltYet(info.id))
                QVERIFY2(!a->isEnabled() && a->toolTip() == notBuiltYetText(), info.name);
            else if (a->isVisible())   // a hidden action reads as disabled
                QVERIFY2(a->isEnabled(), info.name);
        }
        // The same action and handler now run, because the new operator's rights enabled the
        // action.
        del->trigger();
        QVERIFY(ran);
    }

    void everyCommandIsBuiltOrMarked()
    {
        // Every command either does its work or shows as not available yet;
        // none silently does nothing. The table is in the order of Command.
        QCOMPARE(CommandTable().size(), int(Command::Count));
        QSet<QString> names;
        // For each entry the id must equal its position, a handler or the not-built mark must be
        // present, and the name must be unique. Looking the name up with commandNamed must also
        // give back that same id.
        for (int i = 0; i < CommandTable().size(); ++i) {
            const CommandInfo &info = CommandTable().at(i);
            QCOMPARE(int(info.id), i);
            QVERIFY2(info.handler || isNotBuiltYet(info.id), info.name);
            QVERIFY2(!names.contains(QLatin1String(info.name)), info.name);
            names.insert(QLatin1String(info.name));
            QCOMPARE(commandNamed(QLatin1String(info.name)), std::optional<Command>(info.id));
        }
    }

    void showChildKeepsOnePerClass()
    {
        TestHome home;
        TFrm_Main main;
        main.show();
        const int homeWindows = int(main.mdiArea()->subWindowList().size());   // the customer browser
        ProbeChild *first = main.ShowChild<ProbeChild>();
        QMdiSubWindow *sub = main.mdiArea()->subWindowList().last();
        sub->showMinimized();
        // A second request for the same class returns the existing instance, adds no sub-window
        // and restores the minimised frame.
        QCOMPARE(main.ShowChild<ProbeChild>(), first);
        QCOMPARE(main.mdiArea()->subWindowList().size(), homeWindows + 1);
        QVERIFY(!sub->isMinimized());
        // closeChildren removes every sub-window, the ones counted in homeWindows included.
        main.closeChildren();
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QVERIFY(main.findChildWindow<ProbeChild>() == nullptr);
    }

    // According to the rows, a value of 0 turns a reminder on, while 1, -1 or a missing key leave
    // it off. awoke controls visits and awoke1 controls birthdays.
    void reminderTimerChecksBothReminders_data()
    {
        QTest::addColumn<QString>("awoke");      // empty = key absent
        QTest::addColumn<QString>("awoke1");
        QTest::addColumn<QString>("opened");     // reminders opened, in order
        QTest::newRow("keys absent") << QString() << QString() << QString();
        QTest::newRow("visits on") << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("visit");
        QTest::newRow("both on") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("visit,birthday");
        QTest::newRow("birthdays on") << QStringLiteral("-1") << QStringLiteral("0") << QStringLiteral("birthday");
    }
    void reminderTimerChecksBothReminders()
    {
        QFETCH(QString, awoke);
        QFETCH(QString, awoke1);
        QFETCH(QString, opened);
        TestHome home;
        const QDate today = QDate::currentDate();
        // A contact dated today makes a visit due, and a customer whose sr is today's month-day
        // makes a birthday due.
        home.exec(QStringLiteral("insert into Contact (CustCode, Name, txDate) values ('C1', '张三', ?)"),
                  {today.toString(QStringLiteral("yyyy-MM-dd"))});
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, sr) values ('C1', '王芳', ?)"),
                  {today.toString(QStringLiteral("MM-dd"))});
        // The two keys are written in different letter case, and the rows expect both of them to
        // be found.
        if (!awoke.isEmpty())
            home.data()->config().writeString(QStringLiteral("Other"), QStringLiteral("awoke"), awoke);
        if (!awoke1.isEmpty())
            home.data()->config().writeString(QStringLiteral("other"), QStringLiteral("AWOKE1"), awoke1);
        TFrm_Main main;
        QStringList shown;
        // These hooks replace the reminder windows and record the order in which they are opened.
        main.showVisitReminder = [&] { shown << QStringLiteral("visit"); };
        main.showBirthdayReminder = [&] { shown << QStringLiteral("birthday"); };
        main.operatorLoggedIn();
        // Waits up to 2500 ms for the timer started by operatorLoggedIn to fire and open the
        // reminders.
        QTRY_COMPARE_WITH_TIMEOUT(shown.join(u','), opened, 2500);
        // Once a reminder was shown the timer rests until the next login.
        QCOMPARE(main.reminderTimer()->isActive(), opened.isEmpty());
    }

    void nothingDueKeepsChecking()
    {
        TestHome home;
        // Visits are switched on, but no contact exists yet, so nothing is due at first.
        home.data()->config().writeInteger(QStringLiteral("Other"), QStringLiteral("awoke"), 0);
        TFrm_Main main;
        int shown = 0;
        main.showVisitReminder = [&] { ++shown; };
        main.operatorLoggedIn();
        // A check that finds nothing due keeps the timer running. Once today's contact exists, the
        // next check opens the visit reminder once.
        main.checkReminders();
        QCOMPARE(shown, 0);
        QVERIFY(main.reminderTimer()->isActive());
        home.exec(QStringLiteral("insert into Contact (CustCode, Name, txDate) values ('C1', '张三', ?)"),
                  {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
        main.checkReminders();
        QCOMPARE(shown, 1);
    }

    // Finds the ToolBar1 button whose default action is TB_Print and returns whether the toolbar
    // action holding it is visible. If no such button exists, it returns false.
    static bool printButtonShown(TFrm_Main &main)
    {
        QToolBar *bar = main.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && b->defaultAction() == main.action(QStringLiteral("TB_Print")))
                return a->isVisible();
        return false;
    }

    // settings is an SQL fragment appended to the update. The -1 row expects that value to count
    // as on.
    void titleAndHiddenMenusFollowTheSettings_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<bool>("printing");
        QTest::newRow("statistics") << QStringLiteral("ShowStats=1, ShowPrinting=0") << true << false;
        QTest::newRow("printing") << QStringLiteral("ShowStats=0, ShowPrinting=1") << false << true;
        QTest::newRow("an older true") << QStringLiteral("ShowStats=-1, ShowPrinting=-1") << true << true;
        QTest::newRow("database without the switches") << QString() << false << false;
    }
    void titleAndHiddenMenusFollowTheSettings()
    {
        QFETCH(QString, settings);
        QFETCH(bool, statistics);
        QFETCH(bool, printing);
        TestHome home;
        // The leading space in Version is what gives the title 金店售后 V2 when the two values are
        // joined.
        home.exec(QStringLiteral("update T_SoftInfo set SoftName='金店售后', Version=' V2'"));
        if (settings.isEmpty()) {
            // Dropping both columns covers a database without the switches, and both menus are
            // then expected to be hidden.
            home.exec(QStringLiteral("alter table T_SoftInfo drop column ShowStats"));
            home.exec(QStringLiteral("alter table T_SoftInfo drop column ShowPrinting"));
        } else {
            home.exec(QStringLiteral("update T_SoftInfo set ") + settings);
        }
        TFrm_Main main;
        main.show();
        // A maximised child adds " - [its caption]" to the frame's title.
        QVERIFY2(main.windowTitle().startsWith(QStringLiteral("金店售后 V2")), qPrintable(main.windowTitle()));
        QCOMPARE(main.menu(QStringLiteral("统计分析"))->menuAction()->isVisible(), statistics);
        QCOMPARE(main.menu(QStringLiteral("报表打印"))->menuAction()->isVisible(), printing);
        // 报表设置 and the print button follow ShowPrinting in the same way as 报表打印.
        QCOMPARE(main.menu(QStringLiteral("报表设置"))->menuAction()->isVisible(), printing);
        QCOMPARE(printButtonShown(main), printing);
        // M_Device and A_pj are expected to be hidden whatever the settings are.
        QVERIFY(!main.action(QStringLiteral("M_Device"))->isVisible());
        QVERIFY(!main.action(QStringLiteral("A_pj"))->isVisible());
        QCOMPARE(main.action(QStringLiteral("M_Exit"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(main.action(QStringLiteral("AddCust"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        // A screenshot is saved only when the grab folder is set.
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            main.resize(1200, 700);
            main.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/main.png"));
        }
    }

    void aboutShowsVersionDataFolderAndDatabase()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        QAction *about = main.action(QStringLiteral("M_About"));
        QVERIFY(main.menu(QStringLiteral("帮助"))->actions().contains(about));
        about->trigger();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.last().title, QStringLiteral("软件信息"));
        const QString text = messages.lastText();
        // The text must contain 版本 followed by appVersion(), and the executable's folder written
        // with native separators.
        QVERIFY2(text.contains(QStringLiteral("版本 ") + appVersion()), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(ExeDir())), qPrintable(text));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
