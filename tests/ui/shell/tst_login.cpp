// Login, the session's operator and rights, re-login and the password dialog.
#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/shell/U_ChangePass.h"
#include "ui/shell/U_Main.h"
#include "ui/shell/U_login.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Each test builds its own TestHome and ScriptedMessages, so warnings are collected instead of
// shown and database changes stay inside that test.
class TestLogin : public QObject
{
    Q_OBJECT

    static void addOperator(TestHome &home, const QString &name, const QString &password, int rightsRows)
    {
        // Inserts the operator with the password stored exactly as passed, whether plain text or a
        // hash, and with Permit 1. It then grants the first rightsRows rights of the 超级管理员 part,
        // in ID order, with Authority 1. A small count therefore leaves the later rights positions
        // denied.
        home.exec(QStringLiteral("insert into admin (UserName, Password, Permit, PartName, IsUser) values (?, ?, 1, '普通用户', 1)"),
                  {name, password});
        home.exec(QStringLiteral("insert into T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) "
                                 "select ?, Code, FunctionName, 1, 2 from T_PartAuthority where PartName='超级管理员' order by ID limit ?"),
                  {name, rightsRows});
    }
    // QComboBox::findText returns -1 for a name that is not listed, and -1 leaves the combo with
    // no selection.
    static int indexOf(TFrm_Login &login, const QString &name) { return login.Combo_User->findText(name); }

private slots:
    // QtTest runs init before every test function, so an operator logged in by one test never
    // carries over to the next.
    void init() { CurrentOperator() = TCurrentOperator(); }

    // passwordCleared tells whether the warning should also empty the password box. The rows with
    // an empty message expect a successful login.
    void messagesOfTheOkButton_data()
    {
        QTest::addColumn<QString>("name");        // empty = nothing chosen
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");     // empty = logged in
        QTest::addColumn<bool>("passwordCleared");
        QTest::newRow("no name") << QString() << QString() << QStringLiteral("请选择一个用户名！") << false;
        QTest::newRow("empty typed password") << QStringLiteral("王五") << QString() << QStringLiteral("请输入密码！") << false;
        QTest::newRow("wrong password") << QStringLiteral("王五") << QStringLiteral("Secret") << QStringLiteral("密码错误，请重新输入密码！") << true;
        QTest::newRow("empty stored password") << QStringLiteral("Admin") << QStringLiteral("x")
                                               << QStringLiteral("Admin密码为空，您可以直接点击确定按钮登录！") << true;
        QTest::newRow("blank stored, other text") << QStringLiteral("赵六") << QStringLiteral("x")
                                                  << QStringLiteral("赵六密码为空，您可以直接点击确定按钮登录！") << true;
        // 赵六's stored password is two blanks. Typing exactly those blanks logs in, while typing
        // "x" gets the empty-password warning.
        QTest::newRow("blank stored, exactly the blanks") << QStringLiteral("赵六") << QStringLiteral("  ") << QString() << false;
        QTest::newRow("clear password of an older version") << QStringLiteral("王五") << QStringLiteral("secret") << QString() << false;
        QTest::newRow("Admin, empty") << QStringLiteral("Admin") << QString() << QString() << false;
    }
    void messagesOfTheOkButton()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, passwordCleared);
        TestHome home;
        addOperator(home, QStringLiteral("王五"), QStringLiteral("secret"), 35);
        addOperator(home, QStringLiteral("赵六"), QStringLiteral("  "), 35);
        home.data()->config().writeInteger(QStringLiteral("login"), QStringLiteral("username"), 5);
        ScriptedMessages messages;
        TFrm_Login login;
        login.show();
        QCOMPARE(login.Combo_User->currentIndex(), -1);   // index past the end selects nothing
        const int index = name.isEmpty() ? -1 : indexOf(login, name);
        login.Combo_User->setCurrentIndex(index);
        login.Edit_Pass->setText(typed);
        bool signalled = false;
        connect(&login, &TFrm_Login::loggedIn, [&] { signalled = true; });
        login.Btn_OKClick();

        // In every row, success or warning, the OK button writes the combo's current index back to
        // login/username. For the no-name row that index is -1.
        QCOMPARE(home.data()->config().readInteger(QStringLiteral("login"), QStringLiteral("username"), -9), index);
        if (message.isEmpty()) {
            QVERIFY(messages.shown.isEmpty());
            QVERIFY(signalled);
            QCOMPARE(login.result(), int(QDialog::Accepted));
            QCOMPARE(CurrentOperator().UserName, name);
            QVERIFY(CurrentOperator().right(RightPos::SeeAll));
            const QString stored = home.scalar(QStringLiteral("select Password from admin where UserName=?"), {name}).toString();
            // A blank typed password leaves the stored value exactly as it was: empty for Admin
            // and two blanks for 赵六. Any other successful password must now be stored as a hash.
            QVERIFY(typed.trimmed().isEmpty() ? stored == typed : PasswordHash::isHash(stored));
        } else {
            QCOMPARE(messages.texts(), QStringList{message});
            QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
            QVERIFY(!signalled);
            QVERIFY(CurrentOperator().UserName.isEmpty());
            // The box is empty either because the warning cleared it or because nothing was typed.
            // The empty-typed-password row has passwordCleared false but still expects an empty
            // box.
            QCOMPARE(login.Edit_Pass->text().isEmpty(), passwordCleared || typed.isEmpty());
        }
    }

    void hashedPasswordStillLogsIn()
    {
        TestHome home;
        // The quotes and the space make sure that checking against a stored hash compares the
        // password text as typed.
        addOperator(home, QStringLiteral("王五"), PasswordHash::forStorage(QStringLiteral("p'w \"1")), 3);
        ScriptedMessages messages;
        TFrm_Login login;
        login.show();
        login.Combo_User->setCurrentIndex(indexOf(login, QStringLiteral("王五")));
        login.Edit_Pass->setText(QStringLiteral("p'w \"1"));
        login.Btn_OKClick();
        QVERIFY(messages.shown.isEmpty());
        // Permit comes from the 1 written by addOperator.
        QCOMPARE(CurrentOperator().Permit, 1);
        // Three rights rows: positions past them are denied.
        QVERIFY(CurrentOperator().right(3));
        QVERIFY(!CurrentOperator().right(4));
        QVERIFY(!CurrentOperator().right(RightPos::SeeAll));
    }

    void longNamesAreCutAfterTwentyGbkBytes()
    {
        // A Chinese character takes two bytes in GBK, so ten of them fill 20 bytes and the
        // eleventh is dropped. Surrounding blanks are trimmed first.
        QCOMPARE(operatorNameForSession(QStringLiteral("一二三四五六七八九十甲")), QStringLiteral("一二三四五六七八九十"));
        QCOMPARE(operatorNameForSession(QStringLiteral(" Admin ")), QStringLiteral("Admin"));
        // Ten ASCII bytes plus five characters make exactly 20 bytes, so only the sixth character
        // is cut.
        QCOMPARE(operatorNameForSession(QStringLiteral("abcdefghij一二三四五六")), QStringLiteral("abcdefghij一二三四五"));
        // Eleven ASCII bytes plus four characters make 19 bytes. A fifth character would reach 21,
        // and a character is never split, so the name ends at 19 bytes.
        QCOMPARE(operatorNameForSession(QStringLiteral("abcdefghijk一二三四五")), QStringLiteral("abcdefghijk一二三四"));
    }

    void reloginCancelKeepsTheSession()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        CurrentOperator().UserName = QStringLiteral("Admin");
        CurrentOperator().Rights[RightPos::SeeAll] = true;
        main.setStatusText(1, QStringLiteral(" 当前操作员: Admin"));
        // The zero-delay timer fires inside the modal loop that Relogin starts. There it finds the
        // login dialog as the active modal widget and rejects it.
        QTimer::singleShot(0, [] {
            if (auto *login = qobject_cast<TFrm_Login *>(QApplication::activeModalWidget()))
                login->reject();
        });
        // Cancelling makes Relogin return false and leaves the name, rights and status text
        // untouched.
        QVERIFY(!main.Relogin());
        QCOMPARE(CurrentOperator().UserName, QStringLiteral("Admin"));
        QVERIFY(CurrentOperator().right(RightPos::SeeAll));
        QCOMPARE(main.statusText(1), QStringLiteral(" 当前操作员: Admin"));

        // Logging in as another operator replaces name, rights and status bar.
        addOperator(home, QStringLiteral("王五"), QString(), 5);
        QTimer::singleShot(0, [] {
            if (auto *login = qobject_cast<TFrm_Login *>(QApplication::activeModalWidget())) {
                login->Combo_User->setCurrentIndex(login->Combo_User->findText(QStringLiteral("王五")));
                login->Btn_OKClick();
            }
        });
        QVERIFY(main.Relogin());
        QCOMPARE(CurrentOperator().UserName, QStringLiteral("王五"));
        QVERIFY(!CurrentOperator().right(RightPos::SeeAll));
        QCOMPARE(main.statusText(1), QStringLiteral(" 当前操作员: 王五"));
        // A successful re-login leaves the reminder timer running.
        QVERIFY(main.reminderTimer()->isActive());
    }

    void databaseErrorLeavesTheSession_data()
    {
        QTest::addColumn<QString>("breakTable");
        QTest::newRow("operators unreadable") << QStringLiteral("admin");
        QTest::newRow("rights unreadable") << QStringLiteral("T_UserAuthority");
    }
    void databaseErrorLeavesTheSession()
    {
        QFETCH(QString, breakTable);
        TestHome home;
        ScriptedMessages messages;
        CurrentOperator().UserName = QStringLiteral("旧操作员");
        CurrentOperator().Rights[RightPos::SeeAll] = true;
        TFrm_Login login;
        login.show();
        login.Combo_User->setCurrentIndex(indexOf(login, QStringLiteral("Admin")));
        // The table is renamed after the dialog has filled its combo, so the failure only shows up
        // when the OK button queries the database.
        home.exec(QStringLiteral("alter table %1 rename to broken").arg(breakTable));
        QSignalSpy loggedIn(&login, &TFrm_Login::loggedIn);
        login.Btn_OKClick();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(loggedIn.count(), 0);
        QVERIFY(login.isVisible());
        QCOMPARE(CurrentOperator().UserName, QStringLiteral("旧操作员"));
        QVERIFY(CurrentOperator().right(RightPos::SeeAll));
    }

    void passwordDialog()
    {
        TestHome home;
        ScriptedMessages messages;
        CurrentOperator().UserName = QStringLiteral("Admin");
        {
            TFrm_ChangePass dlg;
            // The dialog fills the user field from CurrentOperator().UserName.
            QCOMPARE(dlg.Edit_User->text(), QStringLiteral("Admin"));
            dlg.Edit_Old->setText(QStringLiteral("x"));
            dlg.Btn_OKClick();
            QCOMPARE(messages.lastText(), QStringLiteral("当前密码错误!"));
            QCOMPARE(messages.shown.last().title, QStringLiteral("密码错误"));
            dlg.Edit_Old->clear();
            dlg.Edit_New->setText(QStringLiteral("n1"));
            dlg.Edit_Verify->setText(QStringLiteral("n2"));
            // When the new and verify fields differ, the dialog asks for the new password again
            // and leaves the stored password unchanged.
            dlg.Btn_OKClick();
            QCOMPARE(messages.lastText(), QStringLiteral("在\"验证\"框中重新输入新密码并单击\"确定\"按钮,以验证新密码."));
            QCOMPARE(home.scalar(QStringLiteral("select Password from admin where UserName='Admin'")).toString(), QString());
            dlg.Edit_Verify->setText(QStringLiteral("n1"));
            dlg.Btn_OKClick();
            QCOMPARE(messages.lastText(), QStringLiteral("修改密码成功!"));
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        const QString stored = home.scalar(QStringLiteral("select Password from admin where UserName='Admin'")).toString();
        QVERIFY(PasswordHash::isHash(stored) && PasswordHash::matches(stored, QStringLiteral("n1")));
        {
            // Back to an empty password, which is allowed.
            TFrm_ChangePass dlg;
            // New and verify are left empty here, so after the old password "n1" matches, the
            // stored value becomes the empty string again.
            dlg.Edit_Old->setText(QStringLiteral("n1"));
            dlg.Btn_OKClick();
            QCOMPARE(messages.lastText(), QStringLiteral("修改密码成功!"));
        }
        QCOMPARE(home.scalar(QStringLiteral("select Password from admin where UserName='Admin'")).toString(), QString());
        {
            // An operator whose row is gone is told so, not that all went well.
            home.exec(QStringLiteral("delete from admin where UserName='Admin'"));
            TFrm_ChangePass dlg;
            // With Admin's row deleted, an empty old password cannot match anything. The test
            // expects a message containing 密码未修改 and a dialog that is not accepted.
            dlg.Btn_OKClick();
            QVERIFY(messages.lastText().contains(QStringLiteral("密码未修改")));
            QVERIFY(dlg.result() != int(QDialog::Accepted));
        }
    }

    void dialogsLookTidy()
    {
        // The test is skipped unless the environment variable names a folder to save the
        // screenshots in.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the dialogs");
        TestHome home;
        CurrentOperator().UserName = QStringLiteral("Admin");
        const QString dir = qEnvironmentVariable("AFTERSALES_GRAB_DIR");
        TFrm_Login login;
        login.show();
        login.grab().save(dir + QStringLiteral("/login.png"));
        TFrm_ChangePass pass;
        pass.show();
        pass.grab().save(dir + QStringLiteral("/password.png"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
