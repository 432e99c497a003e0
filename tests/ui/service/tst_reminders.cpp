// Reminders: what falls due on a day, the two reminder windows and their
// setting, the main window's timer, and the daily list of aftersales-cli.
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "TestSupport.h"
#include "ui/service/U_Awoke.h"
#include "core/service/Reminders.h"
#include "ui/service/U_Awoke1.h"
#include "ui/shell/U_Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Calls fetchAll before counting so the loop covers the whole result. It joins one field's values
// with commas, so an empty result gives the empty string that the tests compare with QString().
QString column(Dataset *ds, const QString &field)
{
    QStringList out;
    ds->fetchAll();
    for (int r = 0; r < ds->recordCount(); ++r)
        out << ds->value(r, field).toString();
    return out.join(u',');
}

// Customers with birthdays and anniversaries around 29 February and on
// 6 May, and visits with reminder dates around 6 May 2024.
void seed(TestHome &home)
{
    // C1 has birthday (sr) and anniversary (jn) both on 05-06 and a phone in tm. C2 has only the
    // anniversary and its phone in people1. C3 has a 02-29 birthday and an empty jn. C4 has a
    // 02-28 anniversary. C5 has no dates, so no case lists it.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm, sr, jn) values ('C1', '王芳', '13800001111', '05-06', '05-06')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, people1, jn) values ('C2', '李强', '0571-88', '05-06')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm, sr, jn) values ('C3', '张伟', '13700003333', '02-29', '')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, jn) values ('C4', '赵敏', '02-28')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C5', '钱多')"));
    // ContactID follows insert order, 1 to 5, as the expected "1,2" and "3" show. Row 1 is visited
    // and row 2 is not, both due 2024-05-06. Row 3 is due 05-07. Rows 4 and 5 have an empty and a
    // NULL reminder date.
    const char *visits[][5] = {
        // CustCode, Company, tel, zt, txDate
        {"C1", "王芳", "13800001111", "已回访", "2024-05-06"},
        {"C2", "李强", "0571-88", "未回访", "2024-05-06"},
        {"C1", "王芳", "13800001111", "未回访", "2024-05-07"},
        {"C2", "李强", "0571-88", "未回访", ""},
        {"C2", "李强", "0571-88", "未回访", nullptr},
    };
    // A null entry binds a typed null QString variant, so txDate is stored as SQL NULL rather than
    // the empty text of row 4. Every visit gets the same tx, with a quote and a line break, which
    // the command-line list prints on one line.
    for (const auto &v : visits)
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, tel, zt, txDate, tx) values (?,?,?,?,?,?)"),
                  {QString::fromUtf8(v[0]), QString::fromUtf8(v[1]), QString::fromUtf8(v[2]), QString::fromUtf8(v[3]),
                   v[4] ? QVariant(QString::fromUtf8(v[4])) : QVariant(QMetaType(QMetaType::QString)),
                   QStringLiteral("复查'清洗'\n带上发票")});
}

} // namespace

// Each slot builds its own TestHome and seeds it when needed. ScriptedMessages gathers every
// message the code raises, so an empty shown list means none appeared.
class TestReminders : public QObject
{
    Q_OBJECT

private slots:
    // Every visit whose reminder date is the day, whatever its state; never
    // one without a reminder date.
    void dueVisits()
    {
        TestHome home;
        seed(home);
        Dataset ds;
        ds.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
        // On 2024-05-06 visits 1 and 2 are both listed although visit 1 is already 已回访, so the
        // state does not filter the list.
        QVERIFY(Reminders::openDueVisits(&ds, QDate(2024, 5, 6)));
        QCOMPARE(column(&ds, QStringLiteral("ContactID")), QStringLiteral("1,2"));
        // On 05-08 nothing is due, and visits 4 and 5, without a date, never show up.
        QVERIFY(Reminders::openDueVisits(&ds, QDate(2024, 5, 8)));
        QCOMPARE(column(&ds, QStringLiteral("ContactID")), QString());
    }

    // Birthday and anniversary on the same day list the customer once; a
    // date of 29 February falls due only in leap years.
    void dueCustomers_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("codes");
        // C1 matches on both sr and jn but its code appears once.
        QTest::newRow("birthday and anniversary") << QDate(2024, 5, 6) << QStringLiteral("C1,C2");
        QTest::newRow("29 February, leap year") << QDate(2024, 2, 29) << QStringLiteral("C3");
        QTest::newRow("28 February, leap year") << QDate(2024, 2, 28) << QStringLiteral("C4");
        // In a common year the 02-28 anniversary still falls on 28 February. C3's 02-29 birthday
        // moves to neither 28 February nor 1 March, as the next row shows.
        QTest::newRow("28 February, common year") << QDate(2023, 2, 28) << QStringLiteral("C4");
        QTest::newRow("1 March, common year") << QDate(2023, 3, 1) << QString();
    }
    void dueCustomers()
    {
        QFETCH(QDate, day);
        QFETCH(QString, codes);
        TestHome home;
        seed(home);
        Dataset ds;
        ds.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
        // The customers are compared in the order the dataset returns them, e.g. "C1,C2".
        QVERIFY(Reminders::openDueCustomers(&ds, day));
        QCOMPARE(column(&ds, QStringLiteral("CustCode")), codes);
    }

    // The window shows the list of its day; "刷新(&R)" reads the day again,
    // so just after midnight it shows the new day's list.
    void refreshReadsTheDayAgain()
    {
        TestHome home;
        ScriptedMessages messages;
        seed(home);
        TFrm_Awoke w;
        QDate day(2024, 5, 6);
        // Today is swapped for a lambda that holds day by reference, so moving day on changes the
        // date the window reads on the next refresh.
        w.Today = [&day] { return day; };
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("回访提醒"));
        QCOMPARE(column(w.Qry, QStringLiteral("ContactID")), QStringLiteral("1,2"));
        QVERIFY(w.Grid->columnCount() > 0);
        // The day becomes 2024-05-07, when only visit 3 is due. The refresh must read Today again
        // to list it.
        day = day.addDays(1);
        w.Btn_Refresh->click();
        QCOMPARE(column(w.Qry, QStringLiteral("ContactID")), QStringLiteral("3"));
        QVERIFY(messages.shown.isEmpty());
    }

    // The tick box is the "open by itself" setting: shown ticked only when
    // the key holds 0 (clearing it then writes 1); ticking writes 0.
    void tickBoxIsTheSetting_data()
    {
        QTest::addColumn<bool>("birthdays");
        // An empty string in stored means the key is left unwritten, not written as empty.
        QTest::addColumn<QString>("stored");   // empty = key absent
        QTest::addColumn<bool>("ticked");
        for (bool birthdays : {false, true}) {
            const char *w = birthdays ? "Awoke1" : "awoke";
            QTest::addRow("%s absent", w) << birthdays << QString() << false;
            QTest::addRow("%s 0", w) << birthdays << QStringLiteral("0") << true;
            QTest::addRow("%s 1", w) << birthdays << QStringLiteral("1") << false;
            // -1 is neither 0 nor 1 and is treated like 1: the box starts unticked.
            QTest::addRow("%s -1", w) << birthdays << QStringLiteral("-1") << false;
        }
    }
    void tickBoxIsTheSetting()
    {
        QFETCH(bool, birthdays);
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        TestHome home;
        ScriptedMessages messages;
        IniFile &ini = home.data()->config();
        const QString key = birthdays ? QStringLiteral("Awoke1") : QStringLiteral("awoke");
        // The write uses section "Other" and an upper-cased key, while the reads below use "other"
        // and the key as given. The test thus relies on the ini lookup ignoring case.
        if (!stored.isEmpty())
            ini.writeString(QStringLiteral("Other"), key.toUpper(), stored);
        // Both windows are held through the ReminderWindow base, so the same checks and members
        // cover either kind.
        std::unique_ptr<ReminderWindow> w;
        if (birthdays)
            w = std::make_unique<TFrm_Awoke1>();
        else
            w = std::make_unique<TFrm_Awoke>();
        QCOMPARE(w->settingKey(), key);
        w->show();
        QCOMPARE(w->CheckBox1->isChecked(), ticked);
        // Showing the window writes the setting back at once: 0 when ticked, 1 otherwise. So an
        // absent key or "-1" reads 1 afterwards rather than readInteger's default of -1.
        QCOMPARE(ini.readInteger(QStringLiteral("other"), key, -1), ticked ? 0 : 1);
        // Each click flips the box and writes the new value straight away. A second click restores
        // what showing wrote.
        w->CheckBox1->click();
        QCOMPARE(ini.readInteger(QStringLiteral("other"), key, -1), ticked ? 1 : 0);
        w->CheckBox1->click();
        QCOMPARE(ini.readInteger(QStringLiteral("other"), key, -1), ticked ? 0 : 1);
        QCOMPARE(w->windowTitle(), birthdays ? QStringLiteral("纪念日 生日 提醒") : QStringLiteral("回访提醒"));
        QCOMPARE(w->CheckBox1->text(), birthdays ? QStringLiteral("纪念日生日弹出提醒窗口") : QStringLiteral("当天提醒日期弹出提醒窗口"));
    }

    // With both kinds due, one tick opens the visit reminder, then after it
    // is closed the birthday reminder; then the timer rests until the next
    // login, and a reminder opened from the menu stops it as well.
    void timerOpensBothRemindersOnce()
    {
        TestHome home;
        ScriptedMessages messages;
        // The rows carry the real current date and month-day because this check runs without
        // replacing the window's day.
        const QDate today = QDate::currentDate();
        home.exec(QStringLiteral("insert into Contact (CustCode, Name, zt, txDate) values ('C1', '老李', '已回访', ?)"),
                  {today.toString(QStringLiteral("yyyy-MM-dd"))});
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, sr, jn) values ('C1', '王芳', ?, ?)"),
                  {today.toString(QStringLiteral("MM-dd")), today.toString(QStringLiteral("MM-dd"))});
        // Both settings are 0, so both reminders are set to open by themselves.
        home.data()->config().writeInteger(QStringLiteral("other"), QStringLiteral("awoke"), 0);
        home.data()->config().writeInteger(QStringLiteral("other"), QStringLiteral("Awoke1"), 0);

        TFrm_Main main;
        QStringList opened;
        // The reminders are modal, so checkReminders does not return while one is open. This 10 ms
        // timer polls the active modal widget, records "title:rows" and clicks Exit, which lets
        // the next reminder open.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto *w = qobject_cast<ReminderWindow *>(QApplication::activeModalWidget())) {
                w->Qry->fetchAll();
                opened << w->windowTitle() + u':' + QString::number(w->Qry->recordCount());
                w->Btn_Exit->click();
            }
        });
        closer.start(10);
        // Logging in starts the reminder timer that checkReminders serves.
        main.operatorLoggedIn();
        QVERIFY(main.reminderTimer()->isActive());
        // The check is called directly instead of waiting for the timer. The expected list proves
        // the visits open first and the birthdays second, each with one row.
        main.checkReminders();
        QCOMPARE(opened, (QStringList{QStringLiteral("回访提醒:1"), QStringLiteral("纪念日 生日 提醒:1")}));
        QVERIFY(!main.reminderTimer()->isActive());
        QVERIFY(messages.shown.isEmpty());

        // Opening one from the menu right after a login stops the timer too.
        opened.clear();
        // A second login starts the timer again, so the menu action is what stops it here.
        main.operatorLoggedIn();
        main.action(QStringLiteral("M_Awoke1"))->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("纪念日 生日 提醒:1")});
        QVERIFY(!main.reminderTimer()->isActive());
    }

    void cliListsTheDay_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("lines");
        // The visit's line break is printed as a space, so a list line never splits.
        const QString visitText = QStringLiteral("复查'清洗' 带上发票");
        // Lines are tab-separated: kind, code, company, phone and, for visits, the reminder text.
        // C1 is due for both birthday and anniversary, so its kind is 生日、纪念日. C2's phone 0571-88
        // comes from people1, as C2 has no tm.
        QTest::newRow("visits, then customers") << QStringLiteral("2024-05-06")
                                                << QStringList{QStringLiteral("回访\tC1\t王芳\t13800001111\t") + visitText,
                                                               QStringLiteral("回访\tC2\t李强\t0571-88\t") + visitText,
                                                               QStringLiteral("生日、纪念日\tC1\t王芳\t13800001111"),
                                                               QStringLiteral("纪念日\tC2\t李强\t0571-88")};
        // Only C3's birthday falls on 29 February 2024. C4's 02-28 anniversary is not moved onto
        // it.
        QTest::newRow("29 February") << QStringLiteral("2024-02-29") << QStringList{QStringLiteral("生日\tC3\t张伟\t13700003333")};
        QTest::newRow("nothing due") << QStringLiteral("2023-03-01") << QStringList{};
    }
    void cliListsTheDay()
    {
        QFETCH(QString, date);
        QFETCH(QStringList, lines);
        TestHome home;
        seed(home);
        const CliResult r = runCli({QStringLiteral("reminders"), QStringLiteral("--date"), date});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // Every line ends in a newline, and nothing due gives no output at all.
        QCOMPARE(r.out, lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
    }

    void cliRefusesABadDate_data()
    {
        QTest::addColumn<QStringList>("args");
        // 2023 has no 29 February. Each row must end with a nonzero code, a message on err and
        // nothing on out.
        QTest::newRow("no such day") << QStringList{QStringLiteral("--date"), QStringLiteral("2023-02-29")};
        QTest::newRow("month 13") << QStringList{QStringLiteral("--date"), QStringLiteral("2024-13-01")};
        QTest::newRow("without hyphens") << QStringList{QStringLiteral("--date"), QStringLiteral("20240506")};
        QTest::newRow("day first") << QStringList{QStringLiteral("--date"), QStringLiteral("06-05-2024")};
        // --date without a value is refused rather than treated as today.
        QTest::newRow("date missing") << QStringList{QStringLiteral("--date")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--day"), QStringLiteral("2024-05-06")};
    }
    void cliRefusesABadDate()
    {
        QFETCH(QStringList, args);
        TestHome home;
        seed(home);
        const CliResult r = runCli(QStringList{QStringLiteral("reminders")} + args);
        QVERIFY(r.code != 0);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(r.out, QString());
    }

    // Without a date the list is today's.
    void cliDefaultsToToday()
    {
        TestHome home;
        const QDate today = QDate::currentDate();
        // Only sr is set, so the kind printed is 生日 alone.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm, sr) values ('C9', '孙丽', '13600006666', ?)"),
                  {today.toString(QStringLiteral("MM-dd"))});
        const CliResult r = runCli({QStringLiteral("reminders")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("生日\tC9\t孙丽\t13600006666\n"));
    }

    void grabWindow()
    {
        // Runs only when AFTERSALES_GRAB_DIR is set. It saves pictures of both windows for the
        // fixed day 2024-05-06 so the seeded rows show.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the window");
        TestHome home;
        seed(home);
        TFrm_Awoke1 w;
        w.Today = [] { return QDate(2024, 5, 6); };
        w.show();
        w.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/birthday-reminder.png"));
        TFrm_Awoke visits;
        // The visit window shares the birthday window's day function, so both pictures show the
        // same day.
        visits.Today = w.Today;
        visits.show();
        visits.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/visit-reminder.png"));
    }
};

QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
