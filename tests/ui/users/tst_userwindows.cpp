// The operator list and the operator and role editor: lists, the rights
// tree, the save paths and their messages.
#include "TestSupport.h"
#include "core/db/ScopedConnection.h"

#include "core/base/Session.h"
#include "ui/users/U_OperationsLog.h"
#include "ui/users/U_UserLimit.h"
#include "ui/users/U_UserList.h"
#include "ui/shell/Commands.h"
#include "ui/shell/U_Main.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// kSuper and kOrdinary are the two role names used here: tests log in with them, compare them with
// the role column and the role combo, and expect kSuper as the first row of the roles page.
const QString kSuper = QStringLiteral("超级管理员");
const QString kOrdinary = QStringLiteral("普通用户");

// Matches exact text at every depth of the tree and returns the first hit; when nothing matches,
// QList::value(0) yields nullptr, so callers that dereference the result at once depend on the
// label being in the tree.
QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void grab(QWidget *w, const QString &name)
{
    // Without AFTERSALES_GRAB_DIR it returns before show(), so ordinary runs never put the widget
    // on screen; showing and processing events first lets the layout settle before the picture is
    // taken.
    if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
        return;
    w->show();
    QCoreApplication::processEvents();
    w->grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + u'/' + name);
}

// Runs action and reports the title and mode of the editor it opened (closed at once).
QString editorOpenedBy(const std::function<void()> &action, TFrm_UserLimit::Mode *mode = nullptr)
{
    // title stays empty when no modal TFrm_UserLimit is active, which is how callers tell that
    // action opened nothing.
    QString title;
    // The zero timer is queued before action because the editor's exec blocks in its own event
    // loop; that nested loop delivers the timer, which reads the dialog and rejects it so exec,
    // and with it action, can return.
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<TFrm_UserLimit *>(QApplication::activeModalWidget())) {
            title = dlg->windowTitle();
            if (mode)
                *mode = dlg->mode();
            dlg->reject();
        }
    });
    action();
    // When nothing opened, the timer fires here instead, while title and mode, which the lambda
    // captures by reference, still exist.
    QCoreApplication::processEvents();   // the check runs even when nothing opened
    return title;
}

} // namespace

class TestUserWindows : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test slot, so resetting the current operator keeps one test's login
    // or changed UserName from reaching the next.
    void init() { CurrentOperator() = TCurrentOperator(); }

    // 用户权限管理 opens the list; 从Excel导入用户数据 asks for the file first.
    void commands()
    {
        TestHome home;
        TFrm_Main main;
        // The operator is logged in with the super role before the menu action is triggered.
        loginAs(home, QStringLiteral("老板"), kSuper);
        QString opened;
        // Same pattern as editorOpenedBy, for the operator list: the list's exec loop delivers the
        // timer, which records the title and rejects the list.
        QTimer::singleShot(0, [&] {
            if (auto *dlg = qobject_cast<TFrm_UserList *>(QApplication::activeModalWidget())) {
                opened = dlg->windowTitle();
                dlg->reject();
            }
        });
        main.action(QStringLiteral("M_UserList"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(opened, QStringLiteral("用户权限管理"));

        ScriptedFiles files;
        // The one scripted answer is the cancelled choice; the check below counts that the import
        // asked for a file exactly once and then stopped.
        files.names = {QString()};   // cancelled
        main.action(QStringLiteral("M_Import"))->trigger();
        QCOMPARE(files.filtersSeen.size(), 1);
    }

    // The operators page lists every operator with his number, name, role
    // and description; the roles page hides new and delete.
    void lists()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into admin (UserName, PartName, Remark, IsUser) values ('停用', '普通用户', '已离职', 0)"));
        TFrm_UserList dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("用户权限管理"));
        QCOMPARE(dlg.ListView1->topLevelItemCount(), 2);
        const QTreeWidgetItem *item = dlg.ListView1->topLevelItem(1);
        QCOMPARE(item->text(1), QStringLiteral("停用"));
        QCOMPARE(item->text(2), kOrdinary);
        QCOMPARE(item->text(3), QStringLiteral("已离职"));
        // QIcon has no equality, so the two icons are compared as rendered 16-pixel images.
        QVERIFY(item->icon(0).pixmap(16).toImage() != dlg.ListView1->topLevelItem(0)->icon(0).pixmap(16).toImage());

        // isVisible is only true for a shown window, so the dialog is shown before the button
        // checks.
        dlg.show();
        dlg.PageControl1->setCurrentIndex(1);
        QVERIFY(!dlg.Btn_Add->isVisible() && !dlg.Btn_Del->isVisible() && dlg.Btn_Edit->isVisible());
        QCOMPARE(dlg.ListView2->topLevelItemCount(), 2);
        QCOMPARE(dlg.ListView2->topLevelItem(0)->text(1), kSuper);
        // The super role's description column is empty.
        QCOMPARE(dlg.ListView2->topLevelItem(0)->text(2), QString());
        TFrm_UserLimit::Mode mode{};
        // The second role row opens the editor in EditRole mode.
        dlg.ListView2->setCurrentItem(dlg.ListView2->topLevelItem(1));
        QCOMPARE(editorOpenedBy([&] { dlg.Btn_EditClick(); }, &mode), QStringLiteral("编辑角色"));
        QCOMPARE(mode, TFrm_UserLimit::Mode::EditRole);
        grab(&dlg, QStringLiteral("user-list-roles.png"));
        // Back on the operators page, New and Delete reappear.
        dlg.PageControl1->setCurrentIndex(0);
        QVERIFY(dlg.Btn_Add->isVisible() && dlg.Btn_Del->isVisible());
        grab(&dlg, QStringLiteral("user-list.png"));

        // Without a selected item edit does nothing; a double click edits.
        dlg.ListView1->setCurrentItem(nullptr);
        // An empty title means no editor opened.
        QCOMPARE(editorOpenedBy([&] { dlg.Btn_EditClick(); }), QString());
        // The signal is emitted directly on the disabled operator's row instead of simulating a
        // mouse double click; the editor opens in EditOperator mode.
        QCOMPARE(editorOpenedBy([&] { emit dlg.ListView1->itemDoubleClicked(dlg.ListView1->topLevelItem(1), 0); }, &mode),
                 QStringLiteral("编辑操作员"));
        QCOMPARE(mode, TFrm_UserLimit::Mode::EditOperator);
    }

    // Each row gives whether the administrator row (row 0) is selected, the answer to the
    // confirmation, the messages expected in order, and how many operators remain.
    void deleteOperator_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("operators");
        QTest::newRow("deleted") << false << int(Messages::Yes)
                                 << QStringList({"您确认要删除该用户吗？", "删除用户成功!"}) << 1;
        // Answering No stops after the question and nothing is deleted.
        QTest::newRow("not confirmed") << false << int(Messages::No) << QStringList({"您确认要删除该用户吗？"}) << 2;
        // Even after Yes, the administrator account is refused, so both operators stay.
        QTest::newRow("administrator") << true << int(Messages::Yes)
                                       << QStringList({"您确认要删除该用户吗？", "这是系统管理员帐号，不能删除"}) << 2;
    }
    void deleteOperator()
    {
        QFETCH(bool, administrator);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QFETCH(int, operators);
        TestHome home;
        // loginAs adds 小王 as the second operator, row 1, beside the administrator at row 0.
        loginAs(home, QStringLiteral("小王"), kOrdinary);
        CurrentOperator().UserName = QStringLiteral("Admin");
        TFrm_UserList dlg;
        ScriptedMessages messages;
        messages.answers = {answer};
        dlg.ListView1->setCurrentItem(dlg.ListView1->topLevelItem(administrator ? 0 : 1));
        dlg.Btn_DelClick();
        QCOMPARE(messages.texts(), texts);
        // The confirmation, the first message, is titled as a warning in every row.
        QCOMPARE(messages.shown.first().title, QStringLiteral("警告"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from admin")).toInt(), operators);
        // The table and the list must agree, so a deletion also removes the row from the list.
        QCOMPARE(dlg.ListView1->topLevelItemCount(), operators);
        // 小王's rights rows go with him: some remain exactly when both operators remain.
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_UserAuthority where UserName='小王'")).toInt() > 0,
                 operators == 2);
    }

    // A new operator: the role shows its template, the save adds him with
    // his role's rights and the dialog stays open for the next one.
    void newOperator()
    {
        TestHome home;
        // A new operator starts with id 0, no role picked, an empty rights tree and no password
        // note.
        TFrm_UserLimit dlg(TFrm_UserLimit::Mode::NewOperator, 0);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("新增操作员"));
        QCOMPARE(dlg.RzCheckTree1->topLevelItemCount(), 0);
        QCOMPARE(dlg.Combo_User->currentIndex(), -1);
        QVERIFY(!dlg.Label_PassNote->isVisibleTo(&dlg));

        ScriptedMessages messages;
        int saved = 0;
        // saved is counted to check that each successful add emits it once.
        connect(&dlg, &TFrm_UserLimit::saved, [&] { ++saved; });
        dlg.Edit_Name->setText(QStringLiteral("小李"));
        // A name without a role is refused before anything is stored.
        dlg.Btn_SaveClick();
        QCOMPARE(messages.lastText(), QStringLiteral("请给用户指定权限!"));

        dlg.Combo_User->setCurrentText(kOrdinary);
        // The ordinary role's template: customers partly ticked (no deleting).
        QTreeWidgetItem *customers = nodeOf(dlg.RzCheckTree1, QStringLiteral("用户资料"));
        QVERIFY(customers);
        QCOMPARE(customers->checkState(0), Qt::PartiallyChecked);
        QCOMPARE(nodeOf(dlg.RzCheckTree1, QStringLiteral("删除用户"))->checkState(0), Qt::Unchecked);
        // Each node carries a number in Qt::UserRole: the customer group holds 1 and 查看价格 holds
        // 813.
        QCOMPARE(customers->data(0, Qt::UserRole).toInt(), 1);
        QCOMPARE(nodeOf(dlg.RzCheckTree1, QStringLiteral("查看价格"))->data(0, Qt::UserRole).toInt(), 813);
        // Changing the role refills the tree from the new role's template, here fully checked.
        dlg.Combo_User->setCurrentText(kSuper);
        QCOMPARE(nodeOf(dlg.RzCheckTree1, QStringLiteral("用户资料"))->checkState(0), Qt::Checked);
        grab(&dlg, QStringLiteral("user-new.png"));

        dlg.Btn_SaveClick();
        QCOMPARE(messages.lastText(), QStringLiteral("添加操作员成功"));
        // The dialog is not closed by the save; saved fires once and the new row has the super
        // role.
        QCOMPARE(saved, 1);
        QCOMPARE(home.scalar(QStringLiteral("select PartName from admin where UserName='小李'")).toString(), kSuper);
        // Saving the same name again hits the duplicate check.
        dlg.Btn_SaveClick();
        QCOMPARE(messages.lastText(), QStringLiteral("用户名重复,请换一个用户名!"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("警告"));
        // An emptied name is caught by its own message.
        dlg.Edit_Name->clear();
        dlg.Btn_SaveClick();
        QCOMPARE(messages.lastText(), QStringLiteral("用户名不得为空!"));
    }

    // Editing an operator: the tree shows his rows; unticking a function
    // and saving stores it, his group partly checked.
    void editOperator()
    {
        TestHome home;
        loginAs(home, QStringLiteral("小王"), kSuper);
        CurrentOperator().UserName = QStringLiteral("Admin");
        const int id = home.scalar(QStringLiteral("select UserID from admin where UserName='小王'")).toInt();
        const QString password = home.scalar(QStringLiteral("select Password from admin where UserID=?"), {id}).toString();
        TFrm_UserLimit dlg(TFrm_UserLimit::Mode::EditOperator, id);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("编辑操作员"));
        QCOMPARE(dlg.Edit_Name->text(), QStringLiteral("小王"));
        // While editing, the name is locked, the password box starts blank and the note about the
        // password is shown.
        QVERIFY(!dlg.Edit_Name->isEnabled());
        QCOMPARE(dlg.Edit_Pass->text(), QString());
        QVERIFY(dlg.Label_PassNote->isVisibleTo(&dlg));
        QCOMPARE(dlg.Combo_User->currentText(), kSuper);
        QTreeWidgetItem *del = nodeOf(dlg.RzCheckTree1, QStringLiteral("删除回访"));
        del->setCheckState(0, Qt::Unchecked);
        // Unticking one function leaves its group partly checked.
        QCOMPARE(del->parent()->checkState(0), Qt::PartiallyChecked);
        grab(&dlg, QStringLiteral("user-edit.png"));

        ScriptedMessages messages;
        dlg.Btn_SaveClick();
        QCOMPARE(messages.texts(), QStringList({"保存成功"}));
        // Unlike adding, a saved edit accepts and closes the dialog.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        compareRow(home.row(QStringLiteral("select * from T_UserAuthority where UserName='小王' and Code='0203'")),
                   {{"Authority", 0}, {"Tag", 1}});
        // The partly checked group 02 is still stored with Authority 1, while the unticked 0203 is
        // stored with Authority 0.
        compareRow(home.row(QStringLiteral("select * from T_UserAuthority where UserName='小王' and Code='02'")),
                   {{"Authority", 1}, {"Tag", 3}});
        QCOMPARE(home.scalar(QStringLiteral("select Password from admin where UserID=?"), {id}).toString(), password);
    }

    // Another workstation changed or deleted the operator while he was
    // shown: the save says so, and writes over the change only when told.
    void editOperatorChangedOrDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedRemark");
        // Overwrite keeps this dialog's remark and Reread takes the other workstation's; for the
        // deleted row the query finds nothing and an empty string is expected.
        QTest::newRow("changed, 仍然保存") << "update admin set Remark='他们的' where UserName='小王'" << int(Messages::Overwrite)
                                        << QStringLiteral("该记录已被其他工作站修改") << QStringLiteral("我的");
        QTest::newRow("changed, 重新读取") << "update admin set Remark='他们的' where UserName='小王'" << int(Messages::Reread)
                                        << QStringLiteral("该记录已被其他工作站修改") << QStringLiteral("他们的");
        QTest::newRow("deleted") << "delete from admin where UserName='小王'" << int(Messages::Ok)
                                 << QStringLiteral("该记录已被其他工作站删除") << QString();
    }
    void editOperatorChangedOrDeletedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, storedRemark);
        TestHome home;
        loginAs(home, QStringLiteral("小王"), kSuper);
        CurrentOperator().UserName = QStringLiteral("Admin");
        const int id = home.scalar(QStringLiteral("select UserID from admin where UserName='小王'")).toInt();
        TFrm_UserLimit dlg(TFrm_UserLimit::Mode::EditOperator, id);
        // The local edit is made before the other change, so the dialog holds a stale copy when it
        // saves.
        dlg.Memo_User->setPlainText(QStringLiteral("我的"));
        // A second connection writes as another workstation would.
        ScopedConnection other(home.connectionString());
        QVERIFY(other.exec(elsewhere));
        ScriptedMessages messages;
        messages.answers = {answer};
        dlg.Btn_SaveClick();
        // Only the start of the first message is checked; on failure every message text, joined
        // with '|', is printed.
        QVERIFY2(!messages.shown.isEmpty() && messages.shown.first().text.startsWith(message), qPrintable(messages.texts().join(u'|')));
        QCOMPARE(home.scalar(QStringLiteral("select Remark from admin where UserID=?"), {id}).toString(), storedRemark);
        // After rereading, the memo shows the stored remark.
        if (answer == Messages::Reread)
            QCOMPARE(dlg.Memo_User->toPlainText(), storedRemark);
    }

    // The logged-in operator cannot take away his own right to manage
    // operators; the dialog stays open and nothing is stored.
    void ownRightKept()
    {
        TestHome home;
        CurrentOperator().UserName = QStringLiteral("Admin");
        // Operator 1 is Admin, the current operator, so this edits his own rights.
        TFrm_UserLimit dlg(TFrm_UserLimit::Mode::EditOperator, 1);
        nodeOf(dlg.RzCheckTree1, QStringLiteral("用户权限管理"))->setCheckState(0, Qt::Unchecked);
        ScriptedMessages messages;
        dlg.Btn_SaveClick();
        QCOMPARE(messages.texts(), QStringList({"不能取消自己的用户权限管理权限!"}));
        // A result of 0 is neither accepted nor rejected: the dialog is still open.
        QCOMPARE(dlg.result(), 0);
        // Admin's row for code 0501 keeps Authority 1.
        QCOMPARE(home.scalar(QStringLiteral("select Authority from T_UserAuthority where UserName='Admin' and Code='0501'"))
                         .toInt(),
                 1);
    }

    // Editing a role: its tree is written back, its own row is left as it was.
    // 操作日志 lists the log newest first and narrows it by operator,
    // action and text; it needs the right to manage operators.
    void operationsLog()
    {
        TestHome home;
        ScriptedMessages messages;
        // All rows carry today's date, so only the clock part orders them.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const char *rows[][5] = {
            {"10:00:00", "小王", "新增", "Custom", "CustCode=C1, Company=王芳"},
            {"10:05:00", "小李", "删除", "Custom", "CustCode=C2, Company=张伟"},
            {"10:06:00", "小王", "登录", "admin", ""},
        };
        for (const auto &r : rows)
            home.exec(QStringLiteral("insert into T_Log (LogTime, UserName, Action, TableName, Detail) values (?, ?, ?, ?, ?)"),
                      {today + u' ' + QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                       QString::fromUtf8(r[3]), QString::fromUtf8(r[4])});
        TFrm_OperationsLog w;
        // Newest first: 10:06 登录, 10:05 删除, 10:00 新增.
        QCOMPARE(columnValues(w.Qry_Log, QStringLiteral("Action")), (QStringList{QStringLiteral("登录"), QStringLiteral("删除"), QStringLiteral("新增")}));
        // The 删除 row's TableName 'Custom' is shown as 客户资料.
        QCOMPARE(columnValues(w.Qry_Log, QStringLiteral("TableName")).value(1), QStringLiteral("客户资料"));
        w.Combo_User->setCurrentText(QStringLiteral("小王"));
        w.Btn_Search->click();
        QCOMPARE(w.Qry_Log->recordCount(), 2);
        // Index 0 lifts the operator filter, as the next result is 小李's row.
        w.Combo_User->setCurrentIndex(0);
        w.Combo_Action->setCurrentText(QStringLiteral("删除"));
        // Chinese text arrives from the input method as one commit.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("张伟"));
        // The commit string is inserted as an input method would insert it, and Return then runs
        // the search without Btn_Search.
        QApplication::sendEvent(w.Edit_Text, &commit);
        QTest::keyClick(w.Edit_Text, Qt::Key_Return);
        QCOMPARE(columnValues(w.Qry_Log, QStringLiteral("UserName")), QStringList{QStringLiteral("小李")});
        QCOMPARE(w.Label_Count->text(), QStringLiteral("共 1 条记录"));
        // The log command requires the same right as the operator list.
        QCOMPARE(commandInfo(Command::M_Log).right, int(RightPos::UserList));
        grab(&w, QStringLiteral("operations-log.png"));
        QVERIFY(messages.shown.isEmpty());
    }

    void editRole()
    {
        TestHome home;
        CurrentOperator().UserName = QStringLiteral("Admin");
        // Role 2 is the ordinary role, as the name box shows.
        TFrm_UserLimit dlg(TFrm_UserLimit::Mode::EditRole, 2);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("编辑角色"));
        QCOMPARE(dlg.Label_Name->text(), QStringLiteral("角色名称"));
        QCOMPARE(dlg.Edit_Name->text(), kOrdinary);
        // In role mode the role combo and the password box are hidden.
        QVERIFY(!dlg.Combo_User->isVisibleTo(&dlg) && !dlg.Edit_Pass->isVisibleTo(&dlg));
        // Unticking the group unticks its functions, among them code 0813, which is stored as
        // Authority 0 for the role.
        nodeOf(dlg.RzCheckTree1, QStringLiteral("其它权限"))->setCheckState(0, Qt::Unchecked);
        dlg.Memo_User->setPlainText(QStringLiteral("不保存的描述"));
        grab(&dlg, QStringLiteral("role-edit.png"));
        ScriptedMessages messages;
        dlg.Btn_SaveClick();
        QCOMPARE(messages.texts(), QStringList({"保存成功"}));
        compareRow(home.row(QStringLiteral("select * from T_PartAuthority where PartName=? and Code='0813'"), {kOrdinary}),
                   {{"Authority", 0}, {"Tag", 1}});
        QVERIFY(home.scalar(QStringLiteral("select Remark from T_Part where PartID=2")).toString() != u"不保存的描述");
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot, with init before each.
QTEST_MAIN(TestUserWindows)
#include "tst_userwindows.moc"
