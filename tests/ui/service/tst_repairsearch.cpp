// The combined repair search: its statements, the result, the window.
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/service/ServiceCommands.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/service/U_A_relation.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Repairs of two customers by two operators, with report dates around a
// range and one stored with a time of day.
void seedRepairs(TestHome &home)
{
    // The doubled quote stores the second customer as O'Brien. The typed-quote case searches for
    // that name with a single quote.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, lianxi) values ('C1', '王芳', '一号柜')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, lianxi) values ('C2', 'O''Brien', '二号柜')"));
    // Each row holds the twelve listed columns. Inserted in this order, the rows get the
    // ScheduleIDs 1 to 5 that the expected results name.
    const char *rows[][12] = {
        // Company, tm, money, Contact, engineer, Subject, Memo, reason, tel, repairdate, zt, F_User
        {"王芳", "A100", "12.5", "上门", "老李", "保内", "补石", "掉石", "13800001111", "2024-03-09", "已修复", "老张"},
        {"王芳", "A101", "0", "电话", "小王", "保外", "抛光", "划痕", "13800001111", "2024-03-10", "待修复", "小王"},
        {"O'Brien", "B200", "120", "返修", "老李", "保外", "换扣", "断链", "13900002222", "2024-03-20 15:30:00", "已修复", "老张"},
        {"O'Brien", "B201", "8", "上门", "小王", "保内", "焊接", "断链", "13900002222", "2024-03-21", "已修复", "小王"},
        // No report date: never inside a date range.
        {"王芳", "Z900", "0", "到店", "老周", "保内", "清洗", "无", "13800001111", "", "已取件", "老周"},
    };
    for (const auto &r : rows) {
        QVariantList values = utf8Values(r);
        // CustCode goes in at index 1, after Company, to line up with the thirteen placeholders.
        // Rows of 王芳 get C1 and every other row gets C2.
        values.insert(1, values.first().toString() == QStringLiteral("王芳") ? QStringLiteral("C1") : QStringLiteral("C2"));
        home.exec(QStringLiteral("insert into T_Schedule (Company, CustCode, tm, money, Contact, engineer, Subject, Memo, reason, "
                                 "tel, repairdate, zt, F_User) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  values);
    }
}

QString ids(Dataset *ds)
{
    // Two found rows give a text such as "1,3". An empty result joins to an empty string, which is
    // what a case expecting no rows compares with.
    return columnValues(ds, QStringLiteral("ScheduleID")).join(u',');
}

// The search window's inputs by the names the cases use.
SearchForm form(TFrm_A_relation &w)
{
    // The cases use only these keys, so "tm" reaches w.Edit_tel, "mode" reaches w.Combo_fw, and so
    // on. A widget renamed in the window is changed here alone. The three groups hold the Edit_
    // widgets, the combos and the two date pickers.
    return {{{QStringLiteral("tm"), w.Edit_tel}, {QStringLiteral("money"), w.Edit_mobile},
             {QStringLiteral("memo"), w.Edit_address}, {QStringLiteral("tel"), w.Edit_tel1}},
            {{QStringLiteral("mode"), w.Combo_fw}, {QStringLiteral("company"), w.Combo_company},
             {QStringLiteral("engineer"), w.Combo_people}, {QStringLiteral("subject"), w.Combo_depart},
             {QStringLiteral("reason"), w.Combo_yuanyin}, {QStringLiteral("zt"), w.ComboBox1}},
            {{QStringLiteral("from"), w.DateTimePicker1}, {QStringLiteral("to"), w.DateTimePicker2}}};
}

} // namespace

class TestRepairSearch : public QObject
{
    Q_OBJECT

private slots:
    // An ordinary operator without the see-all right: the repair search
    // still covers every operator's records.
    void init()
    {
        // init runs before every test function. Assigning a fresh TCurrentOperator first drops any
        // name or right that an earlier case left behind.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
        CurrentOperator().Permit = 1;
    }

    // Both dates are unticked and nothing is typed, yet the window lists all five repairs,
    // including Z900, which has no report date.
    void openingListsEveryRepair()
    {
        TestHome home;
        ScriptedMessages messages;
        seedRepairs(home);
        TFrm_A_relation w;
        w.show();
        const QDate today = QDate::currentDate();
        QVERIFY(!w.DateTimePicker1->isChecked());
        QVERIFY(!w.DateTimePicker2->isChecked());
        // On 15 May, for example, the from picker shows 1 May and the to picker 15 May. Both stay
        // unticked, so neither adds a condition.
        QCOMPARE(w.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w.DateTimePicker2->date(), today);
        QCOMPARE(ids(w.result()), QStringLiteral("1,2,3,4,5"));
        QVERIFY(w.Grid->columnCount() > 0);
        QCOMPARE(w.Grid->columns().first().field, QStringLiteral("danhao"));
        QVERIFY(messages.shown.isEmpty());
    }

    void search_data()
    {
        QTest::addColumn<QVariantMap>("inputs");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QString>("found");
        const auto in = searchInputs;
        // "B2" is contained only in B200 and B201, which are rows 3 and 4.
        QTest::newRow("bar code") << in({{"tm", "B2"}}) << "(tm like :v0 escape '\\')" << "3,4";
        // The charge is matched as text. "12" is inside both "12.5" and "120", so rows 1 and 3 are
        // found, not only a charge equal to 12.
        QTest::newRow("charge as text") << in({{"money", "12"}}) << "(money like :v0 escape '\\')" << "1,3";
        // 上门 picks rows 1 and 4, and 王 picks rows 1, 2 and 5. Joining the two with AND leaves row
        // 1.
        QTest::newRow("mode and customer") << in({{"mode", "上门"}, {"company", "王"}})
                                           << "(Contact like :v0 escape '\\')AND(Company like :v1 escape '\\')" << "1";
        // The quote travels as the bound :v0 value, so O'B matches both O'Brien rows without
        // breaking the statement text.
        QTest::newRow("typed quote") << in({{"company", "O'B"}}) << "(Company like :v0 escape '\\')" << "3,4";
        // 老李 gives rows 1 and 3, and 保外 gives rows 2 and 3. Only row 3 has both.
        QTest::newRow("repairer and warranty") << in({{"engineer", "老李"}, {"subject", "保外"}})
                                               << "(engineer like :v0 escape '\\')AND(subject like :v1 escape '\\')" << "3";
        // Only row 1 has 石 in its memo and 掉 in its reason, and its tel also holds 1111.
        QTest::newRow("result, fault, mobile") << in({{"memo", "石"}, {"reason", "掉"}, {"tel", "1111"}})
                                               << "(memo like :v0 escape '\\')AND(reason like :v1 escape '\\')AND(tel like :v2 escape '\\')" << "1";
        // Row 2, dated exactly 2024-03-10, passes the >= bound. Row 5 has an empty date, which
        // sorts below any date text, so it is dropped.
        QTest::newRow("from, bound included") << in({{"from", "2024-03-10"}}) << "(repairdate>=:v0)" << "2,3,4";
        // Row 3 is stored as 2024-03-20 15:30:00 and is still found under the strict <. So the
        // value bound to :v0 sorts after every time on the 20th. The <>'' part drops row 5, whose
        // empty text lies below any bound.
        QTest::newRow("to, bound with a time of day included") << in({{"to", "2024-03-20"}}) << "(repairdate<:v0 and repairdate<>'')" << "1,2,3";
        QTest::newRow("range") << in({{"from", "2024-03-10"}, {"to", "2024-03-20"}})
                               << "(repairdate>=:v0)AND(repairdate<:v1 and repairdate<>'')" << "2,3";
        // The state is compared with =, so 修复 finds nothing, even though it is part of both 已修复
        // and 待修复.
        QTest::newRow("state is exact") << in({{"zt", "修复"}}) << "(zt=:v0)" << "";
        QTest::newRow("state") << in({{"zt", "待修复"}}) << "(zt=:v0)" << "2";
        // Every slot filled: the conditions keep their fixed order.
        QTest::newRow("all twelve") << in({{"zt", "已修复"}, {"to", "2024-03-31"}, {"from", "2024-03-01"}, {"tel", "139"},
                                          {"reason", "断链"}, {"memo", "换"}, {"subject", "保外"}, {"engineer", "李"},
                                          {"company", "Brien"}, {"mode", "返修"}, {"money", "120"}, {"tm", "B"}})
                                    << "(tm like :v0 escape '\\')AND(money like :v1 escape '\\')AND(Contact like :v2 escape '\\')AND(Company like :v3 escape '\\')"
                                       "AND(engineer like :v4 escape '\\')AND(subject like :v5 escape '\\')AND(memo like :v6 escape '\\')AND(reason like :v7 escape '\\')"
                                       "AND(tel like :v8 escape '\\')AND(repairdate>=:v9)AND(repairdate<:v10 and repairdate<>'')AND(zt=:v11)"
                                    << "3";
    }
    // The statement is checked before Find is clicked, so it comes from the inputs alone. The
    // click then runs it against the seeded rows.
    void search()
    {
        QFETCH(QVariantMap, inputs);
        QFETCH(QString, conditions);
        QFETCH(QString, found);
        TestHome home;
        ScriptedMessages messages;
        seedRepairs(home);
        TFrm_A_relation w;
        w.show();
        form(w).set(inputs);
        QCOMPARE(w.statement().sql(),
                 QStringLiteral("select * from S_SaleDetail where ") + asContainsConditions(conditions) + QStringLiteral("  ORDER BY ScheduleID"));
        w.Btn_Find->click();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(ids(w.result()), found);
        QVERIFY(w.Grid->columnCount() > 0);
    }

    // With nothing filled in, Find warns and leaves the last result in place instead of listing
    // every repair again.
    void noConditionKeepsTheResult()
    {
        TestHome home;
        ScriptedMessages messages;
        seedRepairs(home);
        TFrm_A_relation w;
        w.show();
        form(w).set(QStringLiteral("tm"), QStringLiteral("A100"));
        w.Btn_Find->click();
        QCOMPARE(ids(w.result()), QStringLiteral("1"));
        // Clear empties the tm text. The dates were never ticked, so the next Find has no
        // condition at all.
        w.Btn_Clear->click();
        w.Btn_Find->click();
        expectNothingToSearch(messages);
        QCOMPARE(ids(w.result()), QStringLiteral("1"));
    }

    // No rows are seeded here, because only the statement is examined, not what it finds.
    void clearEmptiesTextsAndKeepsDates()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_A_relation w;
        w.show();
        for (const char *name : {"tm", "money", "mode", "company", "engineer", "subject", "memo", "reason", "tel", "zt"})
            form(w).set(QString::fromLatin1(name), QStringLiteral("x"));
        form(w).set(QStringLiteral("from"), QStringLiteral("2024-03-01"));
        w.Btn_Clear->click();
        // The one remaining condition is numbered v0. So Clear removed the text conditions rather
        // than leaving empty ones in the statement.
        QVERIFY(w.statement().sql().endsWith(QStringLiteral("(repairdate>=:v0)  ORDER BY ScheduleID")));
        QCOMPARE(w.statement().conditionCount(), 1);
        QCOMPARE(w.DateTimePicker1->date(), QDate(2024, 3, 1));
    }

    void refreshKeepsTheStatement()
    {
        TestHome home;
        ScriptedMessages messages;
        seedRepairs(home);
        TFrm_A_relation w;
        w.show();
        form(w).set(QStringLiteral("engineer"), QStringLiteral("老李"));
        w.Btn_Find->click();
        // The new row gets ScheduleID 6 and holds only an engineer. refreshResult reruns the
        // engineer search, so row 6 joins rows 1 and 3 and the other repairs stay out.
        home.exec(QStringLiteral("insert into T_Schedule (engineer) values ('老李')"));
        w.refreshResult();
        QCOMPARE(ids(w.result()), QStringLiteral("1,3,6"));
    }

    void exportWritesTheResult()
    {
        TestHome home;
        ScriptedMessages messages;
        seedRepairs(home);
        TFrm_A_relation w;
        w.show();
        QVERIFY(exportsTo(home, messages, w.Btn_Excel, QStringLiteral("repairs")));
    }

    void searchwxOpensOneMaximisedWindow()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        main.show();
        QMdiSubWindow *sub = nullptr;
        // openTwice hands back the sub-window through sub. If a check inside it failed, sub may
        // not be set, which is why the next line returns early.
        openTwice(main, "Searchwx", &sub);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sub->windowTitle(), QStringLiteral("维修信息统计列表"));
        // The screenshot is taken only when AFTERSALES_GRAB_DIR is set. The repairs are seeded
        // after the window opened, so refreshResult must run before the grab for them to appear.
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            seedRepairs(home);
            auto *w = main.findChildWindow<TFrm_A_relation>();
            w->refreshResult();
            main.resize(1200, 700);
            main.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/repair-search.png"));
        }
        closeAndCheckGone<TFrm_A_relation>(main, sub);
    }
};

QTEST_MAIN(TestRepairSearch)
#include "tst_repairsearch.moc"
