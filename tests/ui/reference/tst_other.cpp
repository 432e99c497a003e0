// The dictionary lists: the pages on the shared query, adding and deleting
// names, names typed into the grid, and the drop-downs fed from the lists.
#include "ui/widgets/DataGrid.h"
#include "core/db/DatasetModel.h"
#include "ui/widgets/DictComboBox.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/reference/U_other.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

namespace {

// Resets the operator to a fresh default, grants every right, then sets only the dictionary-delete
// right from the argument. init() calls this before every test so no test inherits rights from
// another; a test that needs the right turned off calls it again.
void loginWith(bool deleteRight)
{
    CurrentOperator() = TCurrentOperator();
    CurrentOperator().UserName = QStringLiteral("小李");
    CurrentOperator().Rights.fill(true);
    CurrentOperator().Rights[RightPos::DeleteDictionary] = deleteRight;
}

// Runs sql on the test home's connection and returns the first column of each row as text. If the
// query fails, it returns a one-item list holding the error text, so a failed query shows up in a
// QCOMPARE instead of looking like an empty list.
QStringList storedNames(TestHome &home, const QString &sql)
{
    QStringList out;
    QSqlQuery q(home.data()->ADOConnection1());
    if (!q.exec(sql))
        return {q.lastError().text()};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Finds the column whose field is "name", ignoring case, and returns that cell in the given row.
// It returns an invalid index if no such column exists, which the isValid checks below rely on.
QModelIndex nameCell(DataGrid *grid, int row)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->fieldOf(c).compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0)
            return grid->model()->index(row, c);
    return {};
}

} // namespace

class TestDictionaryLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function and before each data row, so every case starts
    // with the delete right granted.
    void init() { loginWith(true); }

    // Thirteen pages on one shared query; the caption follows only the two
    // T_other lists and keeps their text afterwards.
    void pagesAndCaptions()
    {
        TestHome home;
        ScriptedMessages messages;
        // The dialog is declared after home and messages, so it is destroyed before them and never
        // outlives the data or the scripted message sink.
        TFrm_Other dlg;
        const QStringList captions{"颜色", "更换备件", "维修方式", "会员级别", "公司员工", "维修人员", "购买地点",
                                   "投诉级别", "故障类别", "品名", "柜台", "净度", "手寸"};
        QCOMPARE(dlg.Tab_Lists->count(), captions.size());
        for (int p = 0; p < captions.size(); ++p) {
            QCOMPARE(dlg.Tab_Lists->tabText(p), captions[p]);
            // Each page's grid is bound to the same Qry_Other, so switching pages can only
            // re-point that one query.
            QCOMPARE(dlg.Grids[p]->dataset(), home.data()->Qry_Other);
        }
        QCOMPARE(dlg.windowTitle(), QStringLiteral("其它管理"));
        QCOMPARE(home.data()->Qry_Other->sql(), QStringLiteral("select * from Dict_leibie"));
        QVERIFY(nameCell(dlg.Grids[0], 0).isValid());
        QCOMPARE(dlg.Btn_Exit->text(), QStringLiteral("  退出  "));

        // The pages are visited in order 4, 9, 0, 10, 12. The caption keeps its first text on page
        // 4, changes on 9 and 10 (the T_other pages), and stays put on 0 and 12.
        const struct { int page; const char *sql; const char *caption; } walk[] = {
            {4, "select * from Dict_people", "其它管理"},
            {9, "select * from T_other where cataid='Units'", "品名管理"},
            {0, "select * from Dict_leibie", "品名管理"},
            {10, "select * from T_other where cataid='del'", "柜台管理"},
            {12, "select * from Dict_sc", "柜台管理"},
        };
        for (const auto &step : walk) {
            dlg.Tab_Lists->setCurrentIndex(step.page);
            QCOMPARE(home.data()->Qry_Other->sql(), QString::fromLatin1(step.sql));
            QCOMPARE(dlg.windowTitle(), QString::fromUtf8(step.caption));
            QVERIFY(nameCell(dlg.Grids[step.page], 0).isValid());
        }
        // After the walk ends on page 12, the row count matches Dict_sc, which shows the query was
        // reopened and not just given new SQL text.
        QCOMPARE(home.data()->Qry_Other->recordCount(),
                 home.scalar(QStringLiteral("select count(*) from Dict_sc")).toInt());
        QVERIFY(messages.shown.isEmpty());
    }

    // Turned to one list from a button beside a drop-down: that list, and no
    // page-change handling (the caption stays).
    void openedAtOneList()
    {
        TestHome home;
        ScriptedMessages messages;
        // Built with a page argument, the dialog starts on that page but keeps the default
        // caption. This differs from switching tabs, which changes the caption on this page.
        TFrm_Other dlg(nullptr, DictionaryLists::Counter);
        QCOMPARE(dlg.Tab_Lists->currentIndex(), int(DictionaryLists::Counter));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("其它管理"));
        QCOMPARE(home.data()->Qry_Other->sql(), QStringLiteral("select * from T_other where cataid='del'"));
        QCOMPARE(home.data()->Qry_Other->recordCount(),
                 home.scalar(QStringLiteral("select count(*) from T_other where Cataid='del'")).toInt());
        // A screenshot is taken only when the variable is set. The dialog is shown first so grab()
        // renders a laid-out window.
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            dlg.show();
            dlg.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/dictionary.png"));
        }
    }

    void addStoresAnEmptyName_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("stored");
        // The T_other rows read the newest Cataid:Name pair. The Clarity list has its own table
        // and no Cataid column, so its query adds the 'Dict_jd:' prefix itself.
        QTest::newRow("品名") << int(DictionaryLists::ProductName)
                            << "select Cataid || ':' || Name from T_other order by ID desc limit 1";
        QTest::newRow("柜台") << int(DictionaryLists::Counter)
                            << "select Cataid || ':' || Name from T_other order by ID desc limit 1";
        QTest::newRow("a list of its own") << int(DictionaryLists::Clarity)
                                          << "select 'Dict_jd:' || name from Dict_jd order by ID desc limit 1";
    }
    void addStoresAnEmptyName()
    {
        QFETCH(int, page);
        QFETCH(QString, stored);
        TestHome home;
        ScriptedMessages messages;
        TFrm_Other dlg;
        dlg.Tab_Lists->setCurrentIndex(page);
        const int before = home.data()->Qry_Other->recordCount();
        dlg.Btn_Add->click();
        const QString cataid = DictionaryLists::cataid(DictionaryLists::Page(page));
        // An empty cataid means the page has a table of its own. For Counter the expected text is
        // "del:", meaning its cataid followed by an empty name.
        QCOMPARE(home.scalar(stored).toString(), (cataid.isEmpty() ? QStringLiteral("Dict_jd") : cataid) + u':');
        QCOMPARE(home.data()->Qry_Other->recordCount(), before + 1);
        // Add posts the row at once and leaves the query out of edit mode.
        QVERIFY(!home.data()->Qry_Other->isEditing());
        QVERIFY(messages.shown.isEmpty());
    }

    // "删除" needs position 32; adding and typing do not.
    void deleteNeedsTheRightAndAYes_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << true << int(Messages::Yes) << true;
        QTest::newRow("no") << true << int(Messages::No) << false;
        QTest::newRow("without the right") << false << int(Messages::Yes) << false;
    }
    void deleteNeedsTheRightAndAYes()
    {
        QFETCH(bool, right);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        loginWith(right);
        TestHome home;
        ScriptedMessages messages;
        // A customer row holds the same text, to check that deleting the dictionary entry does not
        // touch the customer.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company1) values ('C1', 'VIP')"));
        TFrm_Other dlg(nullptr, DictionaryLists::MemberLevel);
        QCOMPARE(dlg.Btn_Del->isEnabled(), right);
        QVERIFY(dlg.Btn_Add->isEnabled());
        // Positions the shared query on the VIP row so the delete acts on that row.
        QVERIFY(home.data()->Qry_Other->locate(QStringLiteral("name"), QStringLiteral("VIP")));
        // The answer is used only by the confirmation. Without the right, no dialog appears and
        // the answer stays unused.
        messages.answers = {answer};
        // The slot is called directly because clicking a disabled button does nothing. Calling it
        // directly checks that the handler itself refuses when the right is missing.
        dlg.Btn_DelClick();
        if (right) {
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？")});
            QCOMPARE(messages.shown.first().title, QStringLiteral("删除记录"));
        } else {
            QVERIFY(messages.shown.isEmpty());
        }
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Dict_custType where name='VIP'")).toInt(), deleted ? 0 : 1);
        // A customer holding the name keeps it.
        QCOMPARE(home.scalar(QStringLiteral("select Company1 from Custom")).toString(), QStringLiteral("VIP"));
    }

    // A name typed into the grid is stored when the row is left, the list is
    // changed or the dialog closes, not before.
    void aTypedNameIsStoredWhenTheRowIsLeft_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::newRow("another row") << "row";
        QTest::newRow("another list") << "list";
        QTest::newRow("closing") << "close";
    }
    void aTypedNameIsStoredWhenTheRowIsLeft()
    {
        QFETCH(QString, leaveBy);
        loginWith(false);   // typing needs no right
        TestHome home;
        ScriptedMessages messages;
        TFrm_Other dlg(nullptr, DictionaryLists::Staff);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Btn_Add->click();
        // The new row is assumed to have the highest ID, read before any name is stored.
        const int added = home.scalar(QStringLiteral("select max(ID) from Dict_people")).toInt();
        QTableView *view = dlg.currentGrid()->view();
        // After Add, the current cell has a line editor open. If the cast fails here, the grid did
        // not start editing.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        QVERIFY(editor);
        // The apostrophe and inner space must reach the table unchanged. The CJK character is
        // inserted directly instead of sent as key events.
        QTest::keyClicks(editor, QStringLiteral("O'Neil "));
        editor->insert(QStringLiteral("王"));
        // While the editor is still open, the stored name is still empty.
        QCOMPARE(home.scalar(QStringLiteral("select name from Dict_people where ID=?"), {added}).toString(), QString());
        if (leaveBy == u"row")
            view->setCurrentIndex(nameCell(dlg.currentGrid(), 0));
        else if (leaveBy == u"list")
            dlg.Tab_Lists->setCurrentIndex(DictionaryLists::Colour);
        else
            dlg.Btn_Exit->click();
        QCOMPARE(home.scalar(QStringLiteral("select name from Dict_people where ID=?"), {added}).toString(),
                 QStringLiteral("O'Neil 王"));
        QVERIFY(messages.shown.isEmpty());
    }

    // Every drop-down fed from a list: read afresh each time it drops down,
    // trimmed names in table order (empty ones too), the typed text kept.
    void dropDownsReadTheListAfresh()
    {
        TestHome home;
        ScriptedMessages messages;
        // The table is cleared, then filled with a padded name, an empty name and two others, in
        // an order that is not alphabetical.
        home.exec(QStringLiteral("delete from Dict_people"));
        for (const char *name : {"  王五 ", "", "Adam", "张三"})
            home.exec(QStringLiteral("insert into Dict_people (name) values (?)"), {QString::fromUtf8(name)});
        DictComboBox combo(DictionaryLists::Staff);
        combo.setEditText(QStringLiteral("不在表中"));
        // Opening the popup is what triggers the reread, so it is opened and closed with no
        // selection made.
        combo.showPopup();
        combo.hidePopup();
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        // Names come back trimmed, the empty one is kept, and they stay in insertion order.
        QCOMPARE(items, (QStringList{QStringLiteral("王五"), QString(), QStringLiteral("Adam"), QStringLiteral("张三")}));
        QCOMPARE(combo.currentText(), QStringLiteral("不在表中"));
        // Any busy cursor set during the read must have been restored.
        QVERIFY(!QApplication::overrideCursor());
        // A name added meanwhile shows the next time; the typed text is never added.
        home.exec(QStringLiteral("insert into Dict_people (name) values ('李四')"));
        combo.showPopup();
        combo.hidePopup();
        // Five items means the four earlier names plus the new one. The typed text was not added
        // to the list or the table.
        QCOMPARE(combo.count(), 5);
        QCOMPARE(combo.itemText(4), QStringLiteral("李四"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Dict_people where name='不在表中'")).toInt(), 0);
        // The two T_other lists hold only their own rows.
        QCOMPARE(DictionaryLists::names(DictionaryLists::Counter),
                 storedNames(home, QStringLiteral("select Name from T_other where Cataid='del' order by ID")));
        QVERIFY(!DictionaryLists::names(DictionaryLists::ProductName).isEmpty());
        QVERIFY(messages.shown.isEmpty());
    }
};

// Builds the test runner's main, which creates the QApplication that the widgets above need.
QTEST_MAIN(TestDictionaryLists)
#include "tst_other.moc"
