// Complaints: the editor's writes and checks, deleting, the complaint search.
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DictComboBox.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/service/U_AddBill.h"
#include "ui/service/U_AddContact.h"
#include "ui/shell/U_Main.h"
#include "ui/service/U_S_ts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Two customers; the first is current, with its complaint list open as the
// customer browser has it.
void openCustomer(TestHome &home)
{
    home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C1', '王芳')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C2', '李强')"));
    // Only the complaint list is opened with the customers. The editor and DelBill work on
    // Qry_Bill under the first customer.
    openCustomerLists(home, {QStringLiteral("T_Bill")});
}

QVariantMap storedComplaint(TestHome &home, const QString &where)
{
    // The where text is appended as it stands; callers pass "1=1" when the table holds a single
    // complaint.
    return home.row(QStringLiteral("select * from T_Bill where ") + where);
}

int complaintCount(TestHome &home)
{
    return home.scalar(QStringLiteral("select count(*) from T_Bill")).toInt();
}

// Complaints of two customers by two operators, dated around a range.
void seedComplaints(TestHome &home)
{
    // The search cases expect lD 1 to 4 in this row order. The second customer's name holds a
    // single quote, and the third row carries a time of day to test the upper date bound.
    const char *rows[][6] = {
        // CustCode, CustName, F_User, people, BillDate, level
        {"C1", "王芳", "老张", "老李", "2024-03-09", "一般"},
        {"C1", "王芳", "小王", "小王", "2024-03-10", "严重"},
        {"C2", "O'Brien", "老张", "老李", "2024-03-20 15:30:00", "严重"},
        {"C2", "O'Brien", "小王", "小王", "2024-03-21", "一般"},
    };
    // The six values of each row are bound as parameters, so the quote in the name needs no
    // escaping here.
    for (const auto &r : rows)
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName, F_User, people, BillDate, level) values (?,?,?,?,?,?)"),
                  utf8Values(r));
}

QString ids(Dataset *ds)
{
    // Joins the lD column with commas, giving for example "2,3,4", to compare with a case's found
    // column.
    return columnValues(ds, QStringLiteral("lD")).join(u',');
}

// The search window's inputs by the names the cases use.
SearchForm form(TFrm_S_ts &w)
{
    // Three groups of two: the text edits, the combo boxes and the date pickers. Receiver maps to
    // Combo_sf and level to Combo_zw.
    return {{{QStringLiteral("customer"), w.Edit_name}, {QStringLiteral("operator"), w.Edit_lianxiren}},
            {{QStringLiteral("receiver"), w.Combo_sf}, {QStringLiteral("level"), w.Combo_zw}},
            {{QStringLiteral("from"), w.DateTimePicker1}, {QStringLiteral("to"), w.DateTimePicker2}}};
}

} // namespace

class TestComplaint : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every case, resetting the shared operator and naming it. The editor's operator
    // field defaults to this name, as the add case checks both on opening and after clearing.
    void init()
    {
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
    }

    // Adding writes the form's fields under the current customer and stays
    // open, cleared for the next complaint.
    void addWritesTheComplaintAndStaysOpen()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddBill editor;
        // IsAdd is set before show, since the title and button text are checked right after
        // showing.
        editor.IsAdd = true;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("添加投诉记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("新增&A"));
        QCOMPARE(editor.Edit_czy->text(), QStringLiteral("小王"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate::currentDate());
        // In add mode the record navigator stays enabled.
        QVERIFY(editor.DBNavigator1->isEnabled());

        editor.DateTimePicker1->setDate(QDate(2024, 5, 1));
        editor.Combo_level->setEditText(QStringLiteral("严重"));
        editor.Combo_people->setEditText(QStringLiteral("老李"));
        // The prefix is 6 characters, so the text is 206 long. The stored memo is its first 200
        // characters, dropping the last 6 filler characters, while the two quotes are kept.
        editor.Memo1->setPlainText(QStringLiteral("戒指'掉石'") + QString(200, u'因'));   // the reason keeps 200 characters
        editor.Memo2->setPlainText(QStringLiteral("免费补石"));
        editor.Memo3->setPlainText(QStringLiteral("已致歉"));
        // The operator field can be typed over, and the typed value is stored as F_User instead of
        // the current operator.
        editor.Edit_czy->setText(QStringLiteral("老张"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));

        // The memos map one column off: Memo1 goes to memo, Memo2 to memo1 and Memo3 to memo2.
        // CustCode and CustName come from the current customer.
        compareRow(storedComplaint(home, QStringLiteral("1=1")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C1")}, {QStringLiteral("CustName"), QStringLiteral("王芳")},
                    {QStringLiteral("level"), QStringLiteral("严重")}, {QStringLiteral("people"), QStringLiteral("老李")},
                    {QStringLiteral("memo"), (QStringLiteral("戒指'掉石'") + QString(200, u'因')).left(200)},
                    {QStringLiteral("memo1"), QStringLiteral("免费补石")}, {QStringLiteral("memo2"), QStringLiteral("已致歉")},
                    {QStringLiteral("BillDate"), QStringLiteral("2024-05-01")}, {QStringLiteral("F_User"), QStringLiteral("老张")}});
        // After the save the open complaint list already holds the new row, without any refresh in
        // the test.
        QCOMPARE(home.data()->Qry_Bill->recordCount(), 1);

        // The editor stays open. The level and the reason are cleared, the operator goes back to
        // the current one, and the date goes back to today.
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Combo_level->currentText(), QString());
        QCOMPARE(editor.Memo1->toPlainText(), QString());
        QCOMPARE(editor.Edit_czy->text(), QStringLiteral("小王"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate::currentDate());
        editor.Combo_level->setEditText(QStringLiteral("一般"));
        editor.Combo_people->setEditText(QStringLiteral("小王"));
        // Nothing is typed in the operator field this time, so the second complaint is stored
        // under the current operator.
        editor.Btn_OKClick();
        QCOMPARE(complaintCount(home), 2);
        QCOMPARE(storedComplaint(home, QStringLiteral("level='一般'")).value(QStringLiteral("F_User")).toString(), QStringLiteral("小王"));
    }

    // Level first, then receiver; blanks count as filled.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::addColumn<QString>("title");
        // With both fields empty only the level message appears, once, because the level is
        // checked first.
        QTest::newRow("both empty") << QString() << QString() << QStringLiteral("级别不能为空") << QStringLiteral("提醒");
        QTest::newRow("no level") << QString() << QStringLiteral("老李") << QStringLiteral("级别不能为空") << QStringLiteral("提醒");
        QTest::newRow("no receiver") << QStringLiteral("一般") << QString() << QStringLiteral("接受人不能为空") << QStringLiteral("警告");
        // Single spaces pass both checks, so the check does not trim.
        QTest::newRow("blanks") << QStringLiteral(" ") << QStringLiteral(" ") << QString() << QString();
    }
    void requiredFields()
    {
        QFETCH(QString, level);
        QFETCH(QString, receiver);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddBill editor;
        editor.show();
        editor.Combo_level->setEditText(level);
        editor.Combo_people->setEditText(receiver);
        editor.Btn_OKClick();
        // An empty message column means the save went through with no message.
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(complaintCount(home), 1);
            return;
        }
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().title, title);
        // The titles differ between the two messages, but both use the information icon.
        QCOMPARE(messages.shown.first().icon, Messages::Icon::Information);
        // Focus moves to the field the message names; that is the level whenever it is empty, even
        // if the receiver is empty too.
        QWidget *expected = level.isEmpty() ? static_cast<QWidget *>(editor.Combo_level) : editor.Combo_people;
        QCOMPARE(editor.focusWidget(), expected);
        // A failed check writes nothing.
        QCOMPARE(complaintCount(home), 0);
    }

    // Editing loads the complaint, rewrites the customer's code and name from
    // the current customer, keeps the operator shown, and closes.
    void editRewritesTheCurrentComplaint()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // The stored CustName differs from the customer's current Company, so the save can be seen
        // to rewrite it.
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName, level, people, memo, memo1, memo2, BillDate, F_User) "
                                 "values ('C1', '王芳(旧名)', '一般', '老李', '原因', '结果', '备注', '2024-03-01', '老张')"));
        QVERIFY(home.data()->Qry_Bill->refresh());
        // The complaint must be the current record of Qry_Bill, because the editor loads from it
        // in edit mode.
        QVERIFY(home.data()->Qry_Bill->first());
        TFrm_AddBill editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("编辑投诉记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("保存&S"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate(2024, 3, 1));
        QCOMPARE(editor.Memo1->toPlainText(), QStringLiteral("原因"));
        QCOMPARE(editor.Memo2->toPlainText(), QStringLiteral("结果"));
        QCOMPARE(editor.Memo3->toPlainText(), QStringLiteral("备注"));
        QCOMPARE(editor.Edit_czy->text(), QStringLiteral("老张"));
        editor.Combo_level->setEditText(QStringLiteral("严重"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // Unlike adding, a save in edit mode accepts and closes the dialog.
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(complaintCount(home), 1);
        // F_User keeps the stored operator even though init made a different user current, while
        // the untouched memo and date are written back unchanged.
        compareRow(storedComplaint(home, QStringLiteral("1=1")),
                   {{QStringLiteral("CustName"), QStringLiteral("王芳")}, {QStringLiteral("level"), QStringLiteral("严重")},
                    {QStringLiteral("F_User"), QStringLiteral("老张")}, {QStringLiteral("memo"), QStringLiteral("原因")},
                    {QStringLiteral("BillDate"), QStringLiteral("2024-03-01")}});
    }

    // There is no ownership check: an ordinary operator may delete another's
    // complaint once confirmed.
    void deleteAsksFirst_data()
    {
        // The answer is stored as an int for the data table and handed to deleteFirst as is.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << int(Messages::Yes) << true;
        QTest::newRow("no") << int(Messages::No) << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        // An ordinary user is logged in, and both complaints belong to another operator.
        loginAs(home, QStringLiteral("小王"), QStringLiteral("普通用户"));
        openCustomer(home);
        home.exec(QStringLiteral("insert into T_Bill (CustCode, level, F_User) values ('C1', '一般', '老张')"));
        home.exec(QStringLiteral("insert into T_Bill (CustCode, level, F_User) values ('C1', '严重', '老张')"));
        deleteFirst(main, messages, home.data()->Qry_Bill, "DelBill", answer);
        // There is exactly one confirmation, shown as a box whose title ends in a space.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("你确定要删除这条投诉记录吗？")});
        QCOMPARE(messages.shown.first().title, QStringLiteral("警告 "));
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Box);
        checkDeleted(home, home.data()->Qry_Bill, QStringLiteral("T_Bill"), QStringLiteral("level='严重'"), deleted);
    }

    void openingListShowsEveryComplaint()
    {
        TestHome home;
        ScriptedMessages messages;
        loginAs(home, QStringLiteral("小王"), QStringLiteral("普通用户"));
        seedComplaints(home);
        TFrm_S_ts w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("回访信息查询"));
        // Both date pickers start unchecked, so no date bound applies on opening.
        QVERIFY(!w.DateTimePicker1->isChecked() && !w.DateTimePicker2->isChecked());
        // An ordinary user still sees all four complaints when the window opens; the
        // own-complaints limit only shows up in the searches below.
        QCOMPARE(ids(w.Qry_ts), QStringLiteral("1,2,3,4"));
        QVERIFY(w.Grid_ts->columnCount() > 0);
        QVERIFY(messages.shown.isEmpty());
        // The screenshot is taken only when the variable is set and has no bearing on the result.
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            w.resize(1100, 560);
            w.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/complaint-search.png"));
        }
    }

    void search_data()
    {
        QTest::addColumn<bool>("seesAll");
        QTest::addColumn<QVariantMap>("inputs");
        QTest::addColumn<QString>("conditions");   // empty: "没有查询项目!"
        QTest::addColumn<QString>("found");
        // in builds the form inputs from name and value pairs.
        const auto in = searchInputs;
        QTest::newRow("nothing filled") << true << in({}) << QString() << QString();
        // A restricted user with nothing filled gets the same nothing-to-search message, so the
        // own-complaints condition alone does not count as a search.
        QTest::newRow("nothing filled, restricted") << false << in({}) << QString() << QString();
        // The typed quote reaches the query only as the value of :v0, and the condition text stays
        // the same.
        QTest::newRow("customer, typed quote") << true << in({{"customer", "O'B"}}) << "(CustName like :v0 escape '\\')" << "3,4";
        QTest::newRow("operator") << true << in({{"operator", "张"}}) << "(F_User like :v0 escape '\\')" << "1,3";
        QTest::newRow("receiver") << true << in({{"receiver", "小"}}) << "(people like :v0 escape '\\')" << "2,4";
        // The level is matched with =, so a partial level finds nothing.
        QTest::newRow("level is exact") << true << in({{"level", "严"}}) << "(level =:v0)" << "";
        // The bound is included, so the row dated exactly on it (id 2) is found.
        QTest::newRow("from, bound included") << true << in({{"from", "2024-03-10"}}) << "(BillDate>=:v0)" << "2,3,4";
        QTest::newRow("to, bound with a time of day included")
            << true << in({{"to", "2024-03-20"}}) << "(BillDate<:v0 and BillDate<>'')" << "1,2,3";
        // For a restricted user F_User=:op comes first and takes a slot, so the level becomes :v1.
        // Of the two severe complaints only the current operator's own (id 2) is left.
        QTest::newRow("restricted to own complaints") << false << in({{"level", "严重"}}) << "F_User=:op and (level =:v1)" << "2";
        // The conditions always come in form order: customer, operator, receiver, from, to, level,
        // numbered :v0 to :v5. Only id 3 meets all six.
        QTest::newRow("all six") << true
                                 << in({{"level", "严重"}, {"to", "2024-03-31"}, {"from", "2024-03-10"}, {"receiver", "老"},
                                        {"operator", "老张"}, {"customer", "Brien"}})
                                 << "(CustName like :v0 escape '\\')AND(F_User like :v1 escape '\\')AND(people like :v2 escape '\\')AND(BillDate>=:v3)"
                                    "AND(BillDate<:v4 and BillDate<>'')AND(level =:v5)"
                                 << "3";
    }
    void search()
    {
        QFETCH(bool, seesAll);
        QFETCH(QVariantMap, inputs);
        QFETCH(QString, conditions);
        QFETCH(QString, found);
        TestHome home;
        ScriptedMessages messages;
        // The role alone decides whether the search is limited to the current operator's
        // complaints.
        loginAs(home, QStringLiteral("小王"), seesAll ? QStringLiteral("超级管理员") : QStringLiteral("普通用户"));
        seedComplaints(home);
        // A main window must exist, because the search writes its row count to the main window's
        // status bar.
        TFrm_Main main;
        TFrm_S_ts w;
        w.show();
        form(w).set(inputs);
        w.Btn_Search->click();
        // A search with no conditions shows the message and leaves the list as it was, with all
        // four rows.
        if (conditions.isEmpty()) {
            expectNothingToSearch(messages);
            QCOMPARE(ids(w.Qry_ts), QStringLiteral("1,2,3,4"));
            return;
        }
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // The query is rebuilt as the where clause plus ordering by lD, which is why ids come back
        // in ascending order.
        QCOMPARE(w.Qry_ts->sql(), QStringLiteral("select * from T_Bill where ") + asContainsConditions(conditions) + QStringLiteral(" order by lD"));
        QCOMPARE(ids(w.Qry_ts), found);
        // Status panel 2 shows the count of rows found.
        QCOMPARE(main.statusText(2), countStatus(found));
    }

    // A double click on a row edits that complaint, which stays with its own
    // customer whatever customer the browser shows.
    void doubleClickEditsKeepingTheCustomer()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName, level, people, F_User) values ('C1', '王芳', '一般', '老李', '老张')"));
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName, level, people, F_User) values ('C2', '李强', '严重', '小王', '老张')"));
        // The second customer is renamed after its complaint is stored, so the save can be seen to
        // take the name of the complaint's own customer. That is not the first customer, which the
        // browser has current.
        home.exec(QStringLiteral("update Custom set Company='李强强' where CustCode='C2'"));
        TFrm_S_ts w;
        w.resize(900, 500);
        w.show();
        // The grid must be laid out before visualRect gives a real cell to click.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.Qry_ts->locate(QStringLiteral("level"), QStringLiteral("严重")));
        const int row = w.Qry_ts->currentRow();
        QString loaded;
        // The double click opens the editor modally and blocks until it closes. This zero timer
        // runs inside that modal loop to record the title and level, change the result memo and
        // press OK. With no modal editor, loaded stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<TFrm_AddBill *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            loaded = editor->windowTitle() + u'|' + editor->Combo_level->currentText();
            editor->Memo2->setPlainText(QStringLiteral("已换货"));
            editor->Btn_OK->click();
        });
        QTableView *view = w.Grid_ts->view();
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QVERIFY(cell.isValid());
        // A single click first selects the row, and then the double click opens it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(loaded, QStringLiteral("编辑投诉记录|严重"));
        compareRow(storedComplaint(home, QStringLiteral("level='严重'")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C2")}, {QStringLiteral("CustName"), QStringLiteral("李强强")},
                    {QStringLiteral("memo1"), QStringLiteral("已换货")}, {QStringLiteral("F_User"), QStringLiteral("老张")}});
        // The other customer's complaint is untouched.
        compareRow(storedComplaint(home, QStringLiteral("level='一般'")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C1")}, {QStringLiteral("CustName"), QStringLiteral("王芳")}});
        // After the edit the search list shows the new memo1, so the list reloads once the editor
        // closes.
        QCOMPARE(w.Qry_ts->fieldText(QStringLiteral("memo1")), QStringLiteral("已换货"));
    }

    void grabEditor()
    {
        // The case only produces a screenshot, so it is skipped unless the directory is given.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the window");
        TestHome home;
        openCustomer(home);
        TFrm_AddBill editor;
        editor.show();
        editor.Combo_level->setEditText(QStringLiteral("严重"));
        editor.Memo1->setPlainText(QStringLiteral("戒指主石松动"));
        editor.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/complaint-editor.png"));
    }
};

QTEST_MAIN(TestComplaint)
#include "tst_complaint.moc"
