// Return visits: the editor's writes and checks, deleting, the visit search.
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/service/ServiceCommands.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/service/U_AddContact.h"
#include "ui/shell/U_Main.h"
#include "ui/service/U_S_hf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Two customers; the first is current in the shared customer query, with
// its visit list open as the customer browser has it.
void openCustomer(TestHome &home)
{
    // C1's tm value is the phone number that the add editor puts into Edit_tel by default.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm) values ('C1', '王芳', '13800001111')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm) values ('C2', '李强', '13900002222')"));
    openCustomerLists(home, {QStringLiteral("Contact")});
    // The editor reads the current customer of Qry_Cust, so each case relies on C1 being current
    // here.
    QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("C1"));
}

QVariantMap storedVisit(TestHome &home, const QString &where)
{
    // The where text is pasted into the statement as it stands. Callers pass fixed conditions such
    // as Name='老李'.
    return home.row(QStringLiteral("select * from Contact where ") + where);
}

int visitCount(TestHome &home)
{
    return home.scalar(QStringLiteral("select count(*) from Contact")).toInt();
}

// Visits of two customers by two operators, dated around a range; one
// stored with a time of day, one without a visit date.
void seedVisits(TestHome &home)
{
    // The lianxi values reach the search through V_hf. The opening-list case reads 一号柜 from the
    // first row.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, lianxi) values ('C1', '王芳', '一号柜')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, lianxi) values ('C2', 'O''Brien', '二号柜')"));
    // Inserted in this order, the visits get ContactIDs 1 to 5. Row 5 has no visit date, and row 3
    // carries a time of day.
    const char *rows[][7] = {
        // CustCode, Company, tel, Name, zt, Birthday, F_User
        {"C1", "王芳", "13800001111", "老李", "已回访", "2024-03-09", "老张"},
        {"C1", "王芳", "13800001111", "小王", "未回访", "2024-03-10", "小王"},
        {"C2", "O'Brien", "13900002222", "老李", "已回访", "2024-03-20 15:30:00", "老张"},
        {"C2", "O'Brien", "13900002222", "小王", "已回访", "2024-03-21", "小王"},
        {"C2", "O'Brien", "13900002222", "小王", "未回访", "", "小王"},
    };
    for (const auto &r : rows)
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, tel, Name, zt, Birthday, F_User) values (?,?,?,?,?,?,?)"),
                  utf8Values(r));
}

QString ids(Dataset *ds)
{
    return columnValues(ds, QStringLiteral("ContactID")).join(u',');
}

// The search window's inputs by the names the cases use.
SearchForm form(TFrm_S_hf &w)
{
    // "company" reaches Edit_name, "tel" reaches Edit_lianxiren, "visitor" reaches Combo_sf and
    // "state" reaches Combo_hy. The cases use only these keys.
    return {{{QStringLiteral("company"), w.Edit_name}, {QStringLiteral("tel"), w.Edit_lianxiren}},
            {{QStringLiteral("visitor"), w.Combo_sf}, {QStringLiteral("state"), w.Combo_hy}},
            {{QStringLiteral("from"), w.DateTimePicker1}, {QStringLiteral("to"), w.DateTimePicker2}}};
}

// Runs fn on the modal dialog that the next exec() opens.
template <class Dialog> void onModal(std::function<void(Dialog *)> fn)
{
    // The zero-delay timer fires once control is back in an event loop, which for a modal dialog
    // is inside its exec(). So onModal must be called before the call that opens the dialog. If
    // the active modal widget is not a Dialog at that moment, fn is skipped silently, so a case
    // should also check something fn sets, as the title check below does.
    QTimer::singleShot(0, [fn] {
        if (auto *dlg = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            fn(dlg);
    });
}

} // namespace

class TestVisit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test function and resets the operator to a fresh one named 小王.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
    }

    // Adding writes exactly the form's fields and the current customer's
    // code and name; the reminder date only while its box is ticked.
    void addWritesTheVisit_data()
    {
        QTest::addColumn<bool>("remind");
        QTest::addColumn<QString>("txDate");
        // A ticked reminder stores its date text, while an unticked one stores an empty string.
        QTest::newRow("reminder ticked") << true << QStringLiteral("2024-05-06");
        QTest::newRow("reminder not ticked") << false << QStringLiteral("");
    }
    void addWritesTheVisit()
    {
        QFETCH(bool, remind);
        QFETCH(QString, txDate);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddContact editor;
        editor.IsAdd = true;
        editor.show();
        // Adding starts with an empty visitor, today's visit date, the 未回访 state, the customer's
        // phone and no operator name.
        QCOMPARE(editor.windowTitle(), QStringLiteral("添加回访记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("新增(&A)"));
        QCOMPARE(editor.Combo_zt->currentText(), QStringLiteral("未回访"));
        QCOMPARE(editor.Edit_tel->text(), QStringLiteral("13800001111"));
        QCOMPARE(editor.Edit_czy->text(), QString());
        QCOMPARE(editor.DateTimePicker1->date(), QDate::currentDate());
        QVERIFY(!editor.DateTimePicker2->isChecked());

        // The form maps to columns as the compareRow below shows. Combo_Cust goes to Name,
        // DateTimePicker1 to Birthday, Memo2 to memo2, Memo1 to memo1, DateTimePicker2 to txDate,
        // Memo3 to tx and Edit_czy to F_User.
        editor.Combo_Cust->setEditText(QStringLiteral("老李"));
        editor.DateTimePicker1->setDate(QDate(2024, 5, 1));
        editor.Combo_zt->setEditText(QStringLiteral("已回访"));
        editor.Edit_tel->setText(QStringLiteral("0571-1234"));
        editor.Memo2->setPlainText(QStringLiteral("询问佩戴情况"));
        editor.Memo1->setPlainText(QStringLiteral("约定清洗"));
        editor.DateTimePicker2->setChecked(remind);
        // The date is set in both cases. So the unticked case proves that a date held by an
        // unticked picker is not written.
        editor.DateTimePicker2->setDate(QDate(2024, 5, 6));
        // The quotes in the reminder text must be stored unchanged.
        editor.Memo3->setPlainText(QStringLiteral("提醒清洗'戒指'"));
        editor.Edit_czy->setText(QStringLiteral("小王"));
        // Calling the handler directly saves the visit. With no message shown, the dialog ends as
        // Accepted.
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        QCOMPARE(visitCount(home), 1);
        // Only CustCode and Company come from the current customer. Every other column is what the
        // form held.
        compareRow(storedVisit(home, QStringLiteral("1=1")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C1")}, {QStringLiteral("Company"), QStringLiteral("王芳")},
                    {QStringLiteral("Name"), QStringLiteral("老李")}, {QStringLiteral("Birthday"), QStringLiteral("2024-05-01")},
                    {QStringLiteral("zt"), QStringLiteral("已回访")}, {QStringLiteral("tel"), QStringLiteral("0571-1234")},
                    {QStringLiteral("memo2"), QStringLiteral("询问佩戴情况")}, {QStringLiteral("memo1"), QStringLiteral("约定清洗")},
                    {QStringLiteral("txDate"), txDate}, {QStringLiteral("tx"), QStringLiteral("提醒清洗'戒指'")},
                    {QStringLiteral("F_User"), QStringLiteral("小王")}});
        // The reminder date keeps its text form, empty rather than NULL.
        QVERIFY(!storedVisit(home, QStringLiteral("1=1")).value(QStringLiteral("txDate")).isNull());
        // The browser's visit list shows it at once.
        QCOMPARE(home.data()->Qry_Contact->recordCount(), 1);
    }

    // Editing shows the stored reminder, writes the form back under the
    // current customer's code and current name, and empties the reminder
    // date when the box is cleared.
    void editRewritesTheCurrentVisit()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // The stored company text 王芳(旧名) differs from the customer's current name. So the save
        // must take the name from the current customer rather than keep the old one.
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name, Birthday, zt, txDate, tx, F_User) "
                                 "values ('C1', '王芳(旧名)', '老李', '2024-03-01', '未回访', '2024-03-08', '再访', '老张')"));
        // A second visit without dates or a reminder, reached below with the navigator.
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name) values ('C1', '王芳', '小王')"));
        QVERIFY(home.data()->Qry_Contact->refresh());
        // The editor opens on the current row of Qry_Contact, so first() puts 老李's visit under it.
        QVERIFY(home.data()->Qry_Contact->first());

        TFrm_AddContact editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("编辑回访记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(editor.Combo_Cust->currentText(), QStringLiteral("老李"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate(2024, 3, 1));
        // A stored reminder date ticks the reminder box and shows that date.
        QVERIFY(editor.DateTimePicker2->isChecked());
        QCOMPARE(editor.DateTimePicker2->date(), QDate(2024, 3, 8));
        // Edit_czy shows the stored owner 老张 while the operator is 小王. After the save, F_User is
        // still 老张.
        QCOMPARE(editor.Edit_czy->text(), QStringLiteral("老张"));

        // A visit without dates shows today, the reminder box cleared.
        editor.DBNavigator1->Nav_Next->click();
        // Birthday and txDate are empty on this visit. Both pickers fall back to today, and the
        // reminder box is unticked.
        QCOMPARE(editor.Combo_Cust->currentText(), QStringLiteral("小王"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate::currentDate());
        QVERIFY(!editor.DateTimePicker2->isChecked());
        QCOMPARE(editor.DateTimePicker2->date(), QDate::currentDate());
        // Moving back to the first visit makes the save below rewrite 老李's visit and not the empty
        // one.
        editor.DBNavigator1->Nav_First->click();

        editor.DateTimePicker2->setChecked(false);
        editor.Combo_zt->setEditText(QStringLiteral("已回访"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The name comes back as 王芳 and the reminder date as an empty string. tx, Birthday and the
        // owner keep their stored values.
        compareRow(storedVisit(home, QStringLiteral("Name='老李'")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C1")}, {QStringLiteral("Company"), QStringLiteral("王芳")},
                    {QStringLiteral("zt"), QStringLiteral("已回访")}, {QStringLiteral("txDate"), QStringLiteral("")},
                    {QStringLiteral("tx"), QStringLiteral("再访")}, {QStringLiteral("F_User"), QStringLiteral("老张")},
                    {QStringLiteral("Birthday"), QStringLiteral("2024-03-01")}});
        // Only one visit has txDate equal to ''. So the second visit, inserted without a txDate,
        // was not touched by the save.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Contact where txDate=''")).toInt(), 1);
        // Editing rewrites the visit in place, so the count stays at two.
        QCOMPARE(visitCount(home), 2);
    }

    // Moving while adding loads a visit into the form; saving adds a new
    // visit with those values for the current customer.
    void navigatorWhileAddingAddsACopy()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name) values ('C1', '王芳', '小王')"));
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name, memo2, txDate) "
                                 "values ('C1', '王芳', '老李', '清洗', '2024-06-01')"));
        QVERIFY(home.data()->Qry_Contact->refresh());
        QVERIFY(home.data()->Qry_Contact->first());
        // IsAdd is left as the editor sets it. The third visit counted below shows that the editor
        // adds in this state.
        TFrm_AddContact editor;
        editor.show();
        // The form starts empty, although Qry_Contact sits on 小王's visit.
        QCOMPARE(editor.Combo_Cust->currentText(), QString());
        // Moving to the last visit fills the form with 老李's values, memo2 and txDate included.
        editor.DBNavigator1->Nav_Last->click();
        QCOMPARE(editor.Combo_Cust->currentText(), QStringLiteral("老李"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(visitCount(home), 3);
        // Both the stored visit and its copy match. So the copy took memo2 and the reminder date
        // and was filed under C1.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Contact where memo2='清洗' and txDate='2024-06-01' "
                                            "and CustCode='C1'")).toInt(), 2);
    }

    // A visit opened from the search stays with its own customer, under
    // that customer's current name, whichever customer the browser shows.
    void visitFromTheSearchStaysWithItsCustomer()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // One visit per customer, while the browser stays on C1 throughout.
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name, memo1) values ('C1', '王芳', '老李', '甲')"));
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name, memo1) values ('C2', '李强', '小王', '乙')"));
        // C2 is renamed after its visit was written. So the save must store 李强强, not the 李强 that
        // the visit held.
        home.exec(QStringLiteral("update Custom set Company='李强强' where CustCode='C2'"));
        QVERIFY(home.data()->Qry_Contact->refresh());

        TFrm_S_hf search;
        search.show();
        // fetchAll loads every row, so locate can reach C2's visit, the one with memo1 乙.
        search.Qry_hf->fetchAll();
        QVERIFY(search.Qry_hf->locate(QStringLiteral("memo1"), QStringLiteral("乙")));
        QString title;
        // The handler is registered before openVisit, because the editor's exec waits until OK is
        // clicked inside the handler.
        onModal<TFrm_AddContact>([&](TFrm_AddContact *editor) {
            title = editor->windowTitle();
            QCOMPARE(editor->Combo_Cust->currentText(), QStringLiteral("小王"));
            editor->Memo1->setPlainText(QStringLiteral("乙改"));
            editor->Btn_OK->click();
        });
        // The editor opens in edit mode, as the title check below shows. It works on the row
        // handed to it, not on the browser's current customer.
        search.openVisit(search.Qry_hf->currentRow());
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(title, QStringLiteral("编辑回访记录"));
        // The visit stays under C2 and takes C2's current name, although C1 is current in the
        // customer browser.
        compareRow(storedVisit(home, QStringLiteral("Name='小王'")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C2")}, {QStringLiteral("Company"), QStringLiteral("李强强")},
                    {QStringLiteral("memo1"), QStringLiteral("乙改")}});
        // C1's visit keeps memo1 甲, so the save touched only the located row.
        compareRow(storedVisit(home, QStringLiteral("Name='老李'")),
                   {{QStringLiteral("CustCode"), QStringLiteral("C1")}, {QStringLiteral("memo1"), QStringLiteral("甲")}});
        // The search shows the saved values on the same visit.
        QCOMPARE(search.Qry_hf->fieldText(QStringLiteral("memo1")), QStringLiteral("乙改"));
    }

    // Adding refuses only an empty visitor name; editing also one of blanks.
    void visitorNameRequired_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");   // empty: saved
        // Adding refuses an empty name but accepts two blanks. Editing refuses both, and the two
        // modes show different warning texts.
        QTest::newRow("adding, empty") << true << QString() << QStringLiteral("回访人姓名不能为空");
        QTest::newRow("adding, blanks") << true << QStringLiteral("  ") << QString();
        QTest::newRow("editing, empty") << false << QString() << QStringLiteral("联系人姓名不能为空");
        QTest::newRow("editing, blanks") << false << QStringLiteral("  ") << QStringLiteral("联系人姓名不能为空");
    }
    void visitorNameRequired()
    {
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // The one stored visit. Its memo1 旧 shows whether a refused save wrote anything.
        home.exec(QStringLiteral("insert into Contact (CustCode, Company, Name, memo1) values ('C1', '王芳', '老李', '旧')"));
        QVERIFY(home.data()->Qry_Contact->refresh());
        TFrm_AddContact editor;
        editor.IsAdd = adding;
        editor.show();
        editor.Combo_Cust->setEditText(name);
        editor.Memo1->setPlainText(QStringLiteral("新"));
        editor.Btn_OKClick();
        // An empty expected message means the save went through. Only the adding case with blanks
        // gets here, and it adds a second visit.
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(visitCount(home), 2);
            return;
        }
        // Exactly one warning appears, titled 警告 and shown as a box.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Box);
        // After the refusal, the editor stays open with the focus on the name combo, and nothing
        // is written.
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.focusWidget(), static_cast<QWidget *>(editor.Combo_Cust));
        QCOMPARE(visitCount(home), 1);
        QCOMPARE(storedVisit(home, QStringLiteral("1=1")).value(QStringLiteral("memo1")).toString(), QStringLiteral("旧"));
    }

    void deleteChecksOwnership_data()
    {
        // ownershipCases fills the role, owner, answer, message and deleted columns fetched below.
        // It is given the refusal text and the confirmation text for visits.
        ownershipCases(QStringLiteral("visit"), QStringLiteral("不是你的回访记录，你没有权限删除！"),
                       QStringLiteral("你确定要删除该回访记录吗！"));
    }
    void deleteChecksOwnership()
    {
        QFETCH(QString, role);
        QFETCH(QString, owner);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        loginAs(home, QStringLiteral("小王"), role);
        openCustomer(home);
        // Both visits share the owner of the case.
        home.exec(QStringLiteral("insert into Contact (CustCode, Name, F_User) values ('C1', '老李', ?)"), {owner});
        home.exec(QStringLiteral("insert into Contact (CustCode, Name, F_User) values ('C1', '小王', ?)"), {owner});
        deleteFirst(main, messages, home.data()->Qry_Contact, "DelContact", answer);
        // Each case shows exactly one message, either the refusal or the confirmation. Either way
        // it comes as a question dialog.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().kind, Messages::Kind::Dialog);
        QCOMPARE(messages.shown.first().icon, Messages::Icon::Question);
        // Whether the visit named 小王 is gone is compared with the case's deleted flag.
        checkDeleted(home, home.data()->Qry_Contact, QStringLiteral("Contact"), QStringLiteral("Name='小王'"), deleted);
    }

    // The commands do nothing without a customer or a visit to work on.
    void commandsNeedSomethingToWorkOn()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        // Logged in with the 超级管理员 role, and with no customer at all, the three commands below
        // open nothing and show nothing.
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        TFrm_Data *d = home.data();
        openCustomerLists(home, {QStringLiteral("Contact")});
        // An empty title means no editor was opened.
        QCOMPARE(runCommand<TFrm_AddContact>(main, "AddContact"), QString());
        QCOMPARE(runCommand<TFrm_AddContact>(main, "EditContact"), QString());
        QCOMPARE(runCommand<TFrm_AddContact>(main, "DelContact"), QString());
        QVERIFY(messages.shown.isEmpty());

        // Qry_Cust is closed so that openCustomer reopens it on the new customers with C1 current.
        d->Qry_Cust->close();
        openCustomer(home);
        QCOMPARE(runCommand<TFrm_AddContact>(main, "AddContact"), QStringLiteral("添加回访记录"));
        // A customer is enough for adding, but editing still needs a visit. Once one is stored and
        // the list refreshed, EditContact opens the editor.
        QCOMPARE(runCommand<TFrm_AddContact>(main, "EditContact"), QString());
        home.exec(QStringLiteral("insert into Contact (CustCode, Name) values ('C1', '老李')"));
        QVERIFY(d->Qry_Contact->refresh());
        QCOMPARE(runCommand<TFrm_AddContact>(main, "EditContact"), QStringLiteral("编辑回访记录"));
    }

    // The opening list shows every visit of every operator, also to an
    // operator whose searches are restricted.
    void openingListShowsEveryVisit()
    {
        TestHome home;
        ScriptedMessages messages;
        loginAs(home, QStringLiteral("小王"), QStringLiteral("普通用户"));
        // Without the see-all right, this operator's searches are narrowed to F_User. Yet the
        // opening statement below carries no condition at all.
        QVERIFY(!CurrentOperator().right(RightPos::SeeAll));
        seedVisits(home);
        TFrm_S_hf w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("回访信息查询"));
        const QDate today = QDate::currentDate();
        QCOMPARE(w.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w.DateTimePicker2->date(), today);
        QVERIFY(!w.DateTimePicker1->isChecked() && !w.DateTimePicker2->isChecked());
        QCOMPARE(w.Qry_hf->sql(), QStringLiteral("select * from V_hf order by ContactID"));
        // Row 5, which has no visit date, is in the opening list too.
        QCOMPARE(ids(w.Qry_hf), QStringLiteral("1,2,3,4,5"));
        // With the customer's counter from the view.
        QCOMPARE(w.Qry_hf->value(0, QStringLiteral("lianxi")).toString(), QStringLiteral("一号柜"));
        QVERIFY(w.Grid_hf->columnCount() > 0);
        QVERIFY(messages.shown.isEmpty());
        // The screenshot is taken only when AFTERSALES_GRAB_DIR is set.
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            w.resize(1100, 560);
            w.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/visit-search.png"));
        }
    }

    // The statement for combinations of inputs, for an operator with and
    // without the see-all right, and the visits it finds.
    void search_data()
    {
        QTest::addColumn<bool>("seesAll");
        QTest::addColumn<QVariantMap>("inputs");
        QTest::addColumn<QString>("conditions");   // empty: "没有查询项目!"
        QTest::addColumn<QString>("found");
        const auto in = searchInputs;
        // Without the see-all right, the statement starts with the operator condition. The first
        // input's placeholder then becomes :v1, as in the restricted case below.
        const QString restricted = QStringLiteral("F_User=:op and ");
        // Nothing filled in gives no statement in either mode. The search warns and keeps the
        // opening list, so even a restricted operator still sees all five visits.
        QTest::newRow("nothing filled") << true << in({}) << QString() << QString();
        QTest::newRow("nothing filled, restricted") << false << in({}) << QString() << QString();
        // O'B is inside O'Brien, the company of rows 3, 4 and 5.
        QTest::newRow("customer, typed quote") << true << in({{"company", "O'B"}}) << "(Company like :v0 escape '\\')" << "3,4,5";
        QTest::newRow("phone") << true << in({{"tel", "1111"}}) << "(tel like :v0 escape '\\')" << "1,2";
        // 李 is part of 老李, who is on rows 1 and 3. 小王 does not contain it.
        QTest::newRow("visitor") << true << in({{"visitor", "李"}}) << "(Name like :v0 escape '\\')" << "1,3";
        // The state is compared with =, so 回访 finds nothing, although both stored states contain
        // it.
        QTest::newRow("state is exact") << true << in({{"state", "回访"}}) << "(zt =:v0)" << "";
        QTest::newRow("state") << true << in({{"state", "未回访"}}) << "(zt =:v0)" << "2,5";
        // A single blank is not trimmed away. It makes a condition, and no company contains a
        // blank.
        QTest::newRow("blanks count as typed") << true << in({{"company", " "}}) << "(Company like :v0 escape '\\')" << "";
        // Row 2, dated 2024-03-10, is kept by >=. Row 5, with an empty date, is not.
        QTest::newRow("from, bound included") << true << in({{"from", "2024-03-10"}}) << "(Birthday>=:v0)" << "2,3,4";
        // Row 3, on the 20th at 15:30, is found under the strict <, so the bound value sorts after
        // the whole day. The <>'' part keeps out row 5.
        QTest::newRow("to only, bound with a time of day included")
            << true << in({{"to", "2024-03-20"}}) << "(Birthday<:v0 and Birthday<>'')" << "1,2,3";
        QTest::newRow("range") << true << in({{"from", "2024-03-10"}, {"to", "2024-03-20"}})
                               << "(Birthday>=:v0)AND(Birthday<:v1 and Birthday<>'')" << "2,3";
        // Of O'Brien's visits 3, 4 and 5, only 4 and 5 have F_User 小王. Row 3 belongs to 老张.
        QTest::newRow("restricted to own visits") << false << in({{"company", "O'B"}}) << restricted + "(Company like :v1 escape '\\')" << "4,5";
        // The inputs are given in reverse, yet the conditions come in the fixed order company,
        // tel, visitor, state, from, to. Only row 3 (老李, 已回访, dated the 20th) meets them all.
        QTest::newRow("all six") << true
                                 << in({{"to", "2024-03-31"}, {"from", "2024-03-01"}, {"state", "已回访"}, {"visitor", "老"},
                                        {"tel", "139"}, {"company", "Brien"}})
                                 << "(Company like :v0 escape '\\')AND(tel like :v1 escape '\\')AND(Name like :v2 escape '\\')AND(zt =:v3)"
                                    "AND(Birthday>=:v4)AND(Birthday<:v5 and Birthday<>'')"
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
        loginAs(home, QStringLiteral("小王"), seesAll ? QStringLiteral("超级管理员") : QStringLiteral("普通用户"));
        QCOMPARE(CurrentOperator().right(RightPos::SeeAll), seesAll);
        seedVisits(home);
        // The search reports its count in main's status bar, which is read at the end.
        TFrm_Main main;
        TFrm_S_hf w;
        w.show();
        form(w).set(inputs);
        w.Btn_Search->click();
        // An empty condition text marks the nothing-to-search rows. They expect a warning, and the
        // opening list of all five stays.
        if (conditions.isEmpty()) {
            expectNothingToSearch(messages);
            QCOMPARE(ids(w.Qry_hf), QStringLiteral("1,2,3,4,5"));   // the previous result stays
            return;
        }
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // Here a single space separates the conditions from the order by.
        QCOMPARE(w.Qry_hf->sql(), QStringLiteral("select * from V_hf where ") + asContainsConditions(conditions) + QStringLiteral(" order by ContactID"));
        QCOMPARE(ids(w.Qry_hf), found);
        // countStatus turns the expected ids into the status text that the search writes, checked
        // in field 2.
        QCOMPARE(main.statusText(2), countStatus(found));
        QVERIFY(w.Grid_hf->columnCount() > 0);
    }

    void clearEmptiesTextsAndKeepsDates()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_S_hf w;
        w.show();
        for (const char *name : {"company", "tel", "visitor", "state"})
            form(w).set(QString::fromLatin1(name), QStringLiteral("x"));
        form(w).set(QStringLiteral("to"), QStringLiteral("2024-03-01"));
        w.Btn_Clear->click();
        // The statement is built straight from the window's inputs and the operator, without
        // running a search. Its only condition is the to date.
        const SearchStatement s = VisitSearchStatement(w.input(), CurrentOperator());
        QCOMPARE(s.conditionCount(), 1);
        // Clear leaves the to picker ticked and on 1 March 2024.
        QVERIFY(w.DateTimePicker2->isChecked());
        QCOMPARE(w.DateTimePicker2->date(), QDate(2024, 3, 1));
    }

    void grabEditor()
    {
        // Grabs the filled editor as a picture. The case is skipped unless AFTERSALES_GRAB_DIR is
        // set.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the window");
        TestHome home;
        openCustomer(home);
        TFrm_AddContact editor;
        editor.show();
        editor.Combo_Cust->setEditText(QStringLiteral("老李"));
        editor.Memo2->setPlainText(QStringLiteral("询问佩戴情况，客户反映戒指略松。"));
        editor.DateTimePicker2->setChecked(true);
        editor.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/visit-editor.png"));
    }
};

QTEST_MAIN(TestVisit)
#include "tst_visit.moc"
