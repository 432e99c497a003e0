// The customer editor: numbering, the checks, the stored and derived fields,
// the cascades of a changed number or name, and the customer commands.
#include "ui/customers/CustomerCommands.h"
#include "core/customers/CustomerNumbers.h"
#include "ui/widgets/DictComboBox.h"
#include "core/base/Pinyin.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "core/base/IniFile.h"
#include "ui/service/U_AddContact.h"
#include "ui/customers/U_AddCust.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QLabel>
#include <QTest>

namespace {

// Today as MM-dd, the form sr and jn are stored in; e.g. "03-05" on 5 March. Computed once when
// the program starts.
const QString kTodayMonthDay = QDate::currentDate().toString(QStringLiteral("MM-dd"));

QVariantMap storedCustomer(TestHome &home, const QString &code)
{
    // Every column of the customer's row by name, or an empty map when no customer has the code.
    return home.row(QStringLiteral("select * from Custom where CustCode=?"), {code});
}

// The name stored under a customer number.
QString storedName(TestHome &home, const QString &code)
{
    return storedCustomer(home, code).value(QStringLiteral("Company")).toString();
}

// The number the add dialog proposes next time, as kept in Config.ini.
QString keptProposal(TestHome &home)
{
    // Read through the data module's own Config.ini handle, the same one the editor writes.
    return home.data()->config().readString(QStringLiteral("Other"), QStringLiteral("custcode"));
}

int customerCount(TestHome &home)
{
    return home.scalar(QStringLiteral("select count(*) from Custom")).toInt();
}

void setNumbering(TestHome &home, bool on, const QString &nextCode)
{
    // autocoding is set on every row of T_SoftInfo: 1 turns numbering on, 0 off. Both values are
    // written before any editor is built, since the editor reads them when shown.
    home.exec(QStringLiteral("update T_SoftInfo set autocoding=?"), {on ? 1 : 0});
    home.data()->config().writeString(QStringLiteral("Other"), QStringLiteral("custcode"), nextCode);
}

// Two customers, the first current in the shared list, as the browser has it.
void openCustomers(TestHome &home)
{
    // Both belong to the operator set in init. Inserted in this order, so custid makes KH0001 the
    // current customer once the lists open.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('KH0001', '王芳', '小王')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, F_User) values ('KH0002', '李强', '小王')"));
    openCustomerLists(home, {QStringLiteral("Contact"), QStringLiteral("T_Schedule")});
}

// Every record kind that hangs on a customer, for each code given.
void addRecords(TestHome &home, const QStringList &codes, const QString &company)
{
    // One row per table for each code; T_Bill and T_SALE name the customer in CustName, and the
    // sale's BillCode "XS-KH0001" keeps bill codes distinct per customer.
    for (const QString &code : codes) {
        home.exec(QStringLiteral("insert into Contact (CustCode, Company) values (?, ?)"), {code, company});
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Company) values (?, ?)"), {code, company});
        home.exec(QStringLiteral("insert into T_Bill (CustCode, CustName) values (?, ?)"), {code, company});
        home.exec(QStringLiteral("insert into T_SALE (CustCode, CustName, BillCode) values (?, ?, ?)"),
                  {code, company, QStringLiteral("XS-") + code});
    }
}

QString recordCodes(TestHome &home, const char *table)
{
    // Sorted codes joined by commas, e.g. "KH0003,KH0100"; an empty code sorts first and gives
    // ",KH0002".
    return home.texts(QStringLiteral("select CustCode from %1 order by 1").arg(QLatin1String(table))).join(u',');
}

// "code:name" of a table's rows; complaints and sales bills name the
// customer in CustName.
QString recordNames(TestHome &home, const char *table)
{
    const QString table_ = QLatin1String(table);
    const QString column = (table_ == u"T_Bill" || table_ == u"T_SALE") ? QStringLiteral("CustName") : QStringLiteral("Company");
    // Rows read as "code:name", e.g. "KH0001:王芳,KH0003:王芳".
    return home.texts(QStringLiteral("select CustCode || ':' || %2 from %1 order by 1").arg(table_, column)).join(u',');
}

} // namespace

class TestAddCust : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Resets the operator before each test; the editor proposes this user name in Combo_User
        // and stores it in F_User.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
    }

    void nextNumber_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("next");
        // The numeric tail is incremented and keeps at least four digits: "12" gives "0013",
        // "9999" grows to "10000", and five digits stay five. A tail containing a letter or sign,
        // or an empty code, gives no next number.
        QTest::newRow("KH0009") << QStringLiteral("KH0009") << QStringLiteral("KH0010");
        QTest::newRow("0007") << QStringLiteral("0007") << QStringLiteral("0008");
        QTest::newRow("9999") << QStringLiteral("9999") << QStringLiteral("10000");
        QTest::newRow("KH9999") << QStringLiteral("KH9999") << QStringLiteral("KH10000");
        QTest::newRow("after five digits") << QStringLiteral("KH10009") << QStringLiteral("KH10010");
        QTest::newRow("shorter than four") << QStringLiteral("12") << QStringLiteral("0013");
        QTest::newRow("letters in the tail") << QStringLiteral("KH00A1") << QString();
        QTest::newRow("sign in the tail") << QStringLiteral("KH-001") << QString();
        QTest::newRow("no number yet") << QString() << QString();
    }
    void nextNumber()
    {
        QFETCH(QString, code);
        QFETCH(QString, next);
        QCOMPARE(CustomerNumbers::nextNumber(code), next);
        // hasNumericTail has to agree with nextNumber: true exactly when a next number exists.
        QCOMPARE(CustomerNumbers::hasNumericTail(code), !next.isEmpty());
    }

    // Adding: every field stored as the editor keeps it, derived fields from
    // today's dates, then open again with the next number.
    void addStoresTheCustomerAndProposesTheNextNumber()
    {
        TestHome home;
        ScriptedMessages messages;
        // Numbering on with KH0009 as the kept proposal, so the dialog should open on it.
        setNumbering(home, true, QStringLiteral("KH0009"));
        TFrm_AddCust editor;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("添加用户信息"));
        QVERIFY(editor.Chk_Auto->isChecked());
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0009"));
        QCOMPARE(editor.Combo_User->currentText(), QStringLiteral("小王"));
        // An add dialog has no list to step through, so the navigator's Next is disabled.
        QVERIFY(!editor.DBNavigator1->Nav_Next->isEnabled());

        // The blanks are deliberate: the stored row shows which fields are trimmed (Company,
        // people1, Company1, Mobile, memo1) and which are kept as typed (tm's trailing blank, the
        // leading blanks of lianxi1 and mobile1).
        editor.Edit_Company->setText(QStringLiteral(" 张三 "));
        editor.Edit_people1->setText(QStringLiteral(" 0571-1234 "));
        editor.Edit_tm->setText(QStringLiteral("138 0000 "));
        editor.Combo_Company1->setEditText(QStringLiteral(" 金卡会员 "));
        editor.Combo_depart->setEditText(QStringLiteral("男"));
        editor.Edit_lianxi1->setText(QStringLiteral(" 解放路1号"));
        editor.Edit_Mobile->setText(QStringLiteral(" M-77 "));
        editor.Edit_mobile1->setText(QStringLiteral(" 120"));
        editor.Memo1->setPlainText(QStringLiteral(" 老客户 \n"));
        editor.Btn_OKClick();
        // Any message means the save was refused or warned; its text becomes the failure message.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));

        const QVariantMap row = storedCustomer(home, QStringLiteral("KH0009"));
        // The fields not typed are derived: installdate, buydate and gm are today, sr and jn
        // today's month-day, pinyin the initials "zs" of the trimmed name, gathering "0" and Type
        // empty.
        compareRow(row, {
            {QStringLiteral("Company"), QStringLiteral("张三")}, {QStringLiteral("people1"), QStringLiteral("0571-1234")},
            {QStringLiteral("tm"), QStringLiteral("138 0000 ")}, {QStringLiteral("Company1"), QStringLiteral("金卡会员")},
            {QStringLiteral("depart"), QStringLiteral("男")}, {QStringLiteral("lianxi1"), QStringLiteral(" 解放路1号")},
            {QStringLiteral("Mobile"), QStringLiteral("M-77")}, {QStringLiteral("mobile1"), QStringLiteral(" 120")},
            {QStringLiteral("F_User"), QStringLiteral("小王")}, {QStringLiteral("memo1"), QStringLiteral("老客户")},
            {QStringLiteral("installdate"), QDate::currentDate().toString(Qt::ISODate)},
            {QStringLiteral("buydate"), QDate::currentDate().toString(Qt::ISODate)},
            {QStringLiteral("sr"), kTodayMonthDay}, {QStringLiteral("jn"), kTodayMonthDay},
            {QStringLiteral("pinyin"), QStringLiteral("zs")}, {QStringLiteral("gathering"), QStringLiteral("0")},
            {QStringLiteral("gm"), QDate::currentDate().toString(Qt::ISODate)}, {QStringLiteral("Type"), QString()},
        });
        for (const char *number : {"retail", "money", "numberB"})
            QCOMPARE(row.value(QLatin1String(number)).toDouble(), 0.0);
        // After the save the shared customer list has the new customer current.
        QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("KH0009"));

        // Still open with the next number; the rest is kept for the next customer.
        QVERIFY(editor.isVisible());
        // The number moves on to KH0010, while the other inputs stay as typed for a similar next
        // customer.
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0010"));
        QCOMPARE(editor.Edit_Company->text(), QStringLiteral(" 张三 "));
        // The editor says what it saved until the next change is typed.
        QCOMPARE(editor.Label_Status->text(), QStringLiteral("已保存 KH0009 张三"));
        QTest::keyClick(editor.Edit_tm, Qt::Key_1);
        // Any key typed into a field clears the saved-status line.
        QCOMPARE(editor.Label_Status->text(), QString());
        editor.Edit_Company->setText(QStringLiteral("曾小明"));
        // An installdate of 1990-03-05 must give sr "03-05", so sr follows installdate rather than
        // today.
        editor.Date_installdate->setDate(QDate(1990, 3, 5));
        editor.Btn_OKClick();
        const QVariantMap second = storedCustomer(home, QStringLiteral("KH0010"));
        QCOMPARE(second.value(QStringLiteral("installdate")).toString(), QStringLiteral("1990-03-05"));
        QCOMPARE(second.value(QStringLiteral("sr")).toString(), QStringLiteral("03-05"));
        QCOMPARE(second.value(QStringLiteral("pinyin")).toString(), QStringLiteral("zxm"));

        // Closing keeps the proposal for the next add dialog.
        editor.close();
        // Closing writes the next proposal, KH0011, to Config.ini, and a fresh dialog opens on it.
        QCOMPARE(keptProposal(home), QStringLiteral("KH0011"));
        TFrm_AddCust next;
        next.show();
        QCOMPARE(next.Edit_CustCode->text(), QStringLiteral("KH0011"));
    }

    // With numbering off the code is the operator's: any text goes, the
    // field empties after a save and nothing is kept for the next dialog.
    void addWithoutNumbering()
    {
        TestHome home;
        ScriptedMessages messages;
        // Numbering off; the kept proposal KH0009 is there only to prove it is neither shown nor
        // changed.
        setNumbering(home, false, QStringLiteral("KH0009"));
        TFrm_AddCust editor;
        editor.show();
        QVERIFY(!editor.Chk_Auto->isChecked());
        QCOMPARE(editor.Edit_CustCode->text(), QString());
        // VIP-ABC has no numeric tail, yet is accepted, since the tail rule applies only with
        // numbering on.
        editor.Edit_CustCode->setText(QStringLiteral("VIP-ABC"));
        editor.Edit_Company->setText(QStringLiteral("王五"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(storedName(home, QStringLiteral("VIP-ABC")), QStringLiteral("王五"));
        QCOMPARE(editor.Edit_CustCode->text(), QString());
        editor.close();
        QCOMPARE(keptProposal(home), QStringLiteral("KH0009"));
    }

    // A shop without customers and a workstation without a proposal of its
    // own still get a number; the operator may type another first one, and
    // the dialog counts on from it.
    void firstNumberTyped()
    {
        TestHome home;
        ScriptedMessages messages;
        // No kept proposal and no customers, so the dialog falls back to KH0001.
        setNumbering(home, true, QString());
        TFrm_AddCust editor;
        editor.show();
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0001"));
        editor.Edit_CustCode->setText(QStringLiteral("A0100"));
        editor.Edit_Company->setText(QStringLiteral("王五"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // The typed A0100 becomes the base: once saved, the dialog proposes A0101.
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("A0101"));
        editor.Edit_Company->setText(QStringLiteral("赵六"));
        editor.Btn_OKClick();
        QCOMPARE(storedName(home, QStringLiteral("A0101")), QStringLiteral("赵六"));
    }

    // "自动" is stored at once and replaces the code field, in edit mode too.
    void autoSwitchIsStored()
    {
        TestHome home;
        ScriptedMessages messages;
        // Numbering off and proposal KH0100; in edit mode the field shows the current customer's
        // code, KH0001.
        setNumbering(home, false, QStringLiteral("KH0100"));
        openCustomers(home);
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0001"));
        // Ticking stores autocoding=1 at once and puts the proposal in place of the customer's
        // code; unticking stores 0 and leaves the field empty rather than restoring KH0001.
        editor.Chk_Auto->click();
        QCOMPARE(home.scalar(QStringLiteral("select autocoding from T_SoftInfo")).toInt(), 1);
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0100"));
        editor.Chk_Auto->click();
        QCOMPARE(home.scalar(QStringLiteral("select autocoding from T_SoftInfo")).toInt(), 0);
        QCOMPARE(editor.Edit_CustCode->text(), QString());
        QVERIFY(messages.shown.isEmpty());
        // An edit dialog never stores a proposal.
        editor.close();
        QCOMPARE(keptProposal(home), QStringLiteral("KH0100"));
    }

    // A refused save names the cause in the order of the checks, points at
    // the field and writes nothing.
    void saveRefused_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focusOnCode");
        // The rows follow the check order: the code is checked before the name, so "no code, no
        // name" reports the code. Blank-only text counts as empty. The numeric tail is demanded
        // only with numbering on, and reported as a Dialog. A taken code is matched trimmed and
        // case-insensitively even with numbering off. Editing into another customer's code gives a
        // Plain message of its own text.
        const int box = int(Messages::Kind::Box);
        const QString noCode = QStringLiteral("编号不能为空!");
        const QString noName = QStringLiteral("客户姓名不能为空!");
        const QString repeated = QStringLiteral("编号有重复!");
        QTest::newRow("no code") << true << true << QString() << QStringLiteral("张三") << box << noCode << true;
        QTest::newRow("code of blanks") << true << false << QStringLiteral("   ") << QStringLiteral("张三") << box << noCode << true;
        QTest::newRow("no code, no name") << true << true << QString() << QString() << box << noCode << true;
        QTest::newRow("name of blanks") << true << true << QStringLiteral("KH0005") << QStringLiteral("  ") << box << noName << false;
        QTest::newRow("tail not digits") << true << true << QStringLiteral("KH00AB") << QStringLiteral("张三")
                                         << int(Messages::Kind::Dialog) << QStringLiteral("请保持编号最后四位为数字") << true;
        QTest::newRow("code taken") << true << true << QStringLiteral("KH0002") << QStringLiteral("张三") << box << repeated << true;
        QTest::newRow("code taken, other case") << true << false << QStringLiteral(" kh0002 ") << QStringLiteral("张三") << box
                                                << repeated << true;
        QTest::newRow("edit: no name") << false << true << QStringLiteral("KH0001") << QString() << box << noName << false;
        QTest::newRow("edit: no code") << false << true << QString() << QStringLiteral("王芳") << box << noCode << true;
        QTest::newRow("edit: another's code") << false << true << QStringLiteral("KH0002") << QStringLiteral("王芳")
                                              << int(Messages::Kind::Plain) << QStringLiteral("编号重复，请你换一个编号") << true;
    }
    void saveRefused()
    {
        QFETCH(bool, adding);
        QFETCH(bool, numbering);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, focusOnCode);
        TestHome home;
        ScriptedMessages messages;
        // KH0003 is the next free number after the two seeded customers, so no row collides with
        // the proposal.
        setNumbering(home, numbering, QStringLiteral("KH0003"));
        openCustomers(home);
        // Taken before the save, to prove a refused edit leaves the row exactly as it was.
        const QVariantMap before = storedCustomer(home, QStringLiteral("KH0001"));
        TFrm_AddCust editor;
        editor.IsAdd = adding;
        editor.show();
        editor.Edit_CustCode->setText(code);
        editor.Edit_Company->setText(name);
        editor.Btn_OKClick();

        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(int(messages.shown.first().kind), kind);
        // Only Box messages carry the reminder title; Dialog and Plain kinds are checked by kind
        // and text alone.
        if (kind == int(Messages::Kind::Box))
            QCOMPARE(messages.shown.first().title, QStringLiteral("提醒"));
        QCOMPARE(customerCount(home), 2);
        QCOMPARE(storedCustomer(home, QStringLiteral("KH0001")), before);
        // A refusal must not leave the shared list in edit state, or the next save or navigation
        // would act on a half-edited row.
        QVERIFY(!home.data()->Qry_Cust->isEditing());
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.PageControl1->currentIndex(), 0);
        // Focus goes to the field at fault: the code field for code problems, the name field for
        // name problems.
        QCOMPARE(editor.focusWidget(), focusOnCode ? editor.Edit_CustCode : editor.Edit_Company);
    }

    // The editor proposes the database's next free number, even when this
    // workstation's own proposal is behind; one taken meanwhile by another
    // workstation moves on to the next free one when saved, and the clerk
    // is told the number stored. A pasted second line is cut.
    void proposedNumberTakenMeanwhileMovesOn()
    {
        TestHome home;
        ScriptedMessages messages;
        // The kept proposal KH0001 is behind the database, which already holds KH0001 and KH0002;
        // the editor still proposes KH0003.
        setNumbering(home, true, QStringLiteral("KH0001"));
        openCustomers(home);
        TFrm_AddCust editor;
        editor.IsAdd = true;
        editor.show();
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0003"));
        // Taken after the dialog showed KH0003, as another workstation would.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0003', '别的工作站')"));
        editor.Edit_Company->setText(QStringLiteral("张三"));
        editor.Btn_OKClick();
        // The save moves on to the next free number, KH0004, says so, and then proposes KH0005.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已保存为 KH0004")});
        messages.shown.clear();
        QCOMPARE(home.scalar(QStringLiteral("select CustCode from Custom where Company='张三'")).toString(), QStringLiteral("KH0004"));
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0005"));

        // A multi-line paste: only the first line, KH0009, is stored, and no message is shown.
        editor.Edit_CustCode->setText(QStringLiteral("KH0009\n[Config]\nDBConn=/x/evil0001"));
        editor.Edit_Company->setText(QStringLiteral("李四"));
        editor.Btn_OKClick();
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(home.scalar(QStringLiteral("select CustCode from Custom where Company='李四'")).toString(), QStringLiteral("KH0009"));
        // Rejecting still writes the proposal KH0010; the file is read directly to prove the
        // pasted lines added no entries.
        editor.reject();
        IniFile ini(home.path() + QStringLiteral("Config.ini"));
        QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("custcode")), QStringLiteral("KH0010"));
        // DBConn stays what it was: none for the file, the server's address.
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("DBConn")),
                 TestHome::onPostgres() ? home.connectionString() : QString());
    }

    // A new number moves the customer's records of every kind with it; a
    // new name changes only this customer's own records.
    void editCarriesNumberAndName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("new number") << QStringLiteral("KH0100") << QStringLiteral("王芳");
        QTest::newRow("new name") << QStringLiteral("KH0001") << QStringLiteral("王芳芳");
        QTest::newRow("both") << QStringLiteral("KH0100") << QStringLiteral("王芳芳");
    }
    void editCarriesNumberAndName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        // Another customer of the same name, with records of its own.
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('KH0003', '王芳')"));
        addRecords(home, {QStringLiteral("KH0001"), QStringLiteral("KH0003")}, QStringLiteral("王芳"));
        // Reloaded so the list includes KH0003; the editor then opens on KH0001, which stays
        // current.
        QVERIFY(home.data()->Qry_Cust->refresh());

        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("编辑用户信息"));
        editor.Edit_CustCode->setText(code);
        editor.Edit_Company->setText(name);
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QVERIFY(editor.isVisible());

        const QVariantMap row = storedCustomer(home, code);
        QCOMPARE(row.value(QStringLiteral("Company")).toString(), name);
        QCOMPARE(row.value(QStringLiteral("pinyin")).toString(), PinyinInitials(name));
        // The expected codes, sorted: "KH0003,KH0100" for a new number, "KH0001,KH0003" for a new
        // name only.
        QStringList codeList{code, QStringLiteral("KH0003")};
        codeList.sort();
        const QString codes = codeList.join(u',');
        for (const char *table : {"Contact", "T_Schedule", "T_Bill", "T_SALE"})
            QVERIFY2(recordCodes(home, table) == codes, table);
        // The expected names, e.g. "KH0001:王芳芳,KH0003:王芳" for a new name, where KH0003 keeps the
        // old one.
        QStringList nameList{code + u':' + name, QStringLiteral("KH0003:王芳")};
        nameList.sort();
        const QString names = nameList.join(u',');
        for (const char *table : {"Contact", "T_Schedule", "T_Bill", "T_SALE"})
            QVERIFY2(recordNames(home, table) == names, qPrintable(recordNames(home, table)));
        // A new name's order key goes with it: each record sorts as the customer does.
        const std::pair<const char *, const char *> keys[] = {
            {"Contact", "CompanySort"}, {"T_Schedule", "CompanySort"}, {"T_Bill", "CustNameSort"}, {"T_SALE", "CustNameSort"}};
        for (const auto &[table, key] : keys)
            QVERIFY2(name == QStringLiteral("王芳") || home.scalar(QStringLiteral("select count(*) from %1 r join Custom c on c.CustCode=r.CustCode "
                                                "where r.CustCode=? and r.%2=c.CompanySort")
                                         .arg(QLatin1String(table), QLatin1String(key)),
                                 {code})
                                 .toInt()
                             == 1,
                     table);
        // The browser's lists show the saved customer with its records.
        QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("CustCode")), code);
        // The record lists follow the saved customer: its one visit, and its repair under the new
        // name.
        QCOMPARE(home.data()->Qry_Contact->recordCount(), 1);
        QCOMPARE(home.data()->Qry_Schedule->fieldText(QStringLiteral("Company")), name);

        // Saving again changes nothing further and is not refused.
        editor.Btn_OKClick();
        // The second save finds the stored values equal to its own, so it raises no conflict
        // question.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(recordCodes(home, "Contact"), codes);
    }

    // Another workstation saved the customer while the editor showed it:
    // the save asks, and the clerk's answer decides what is stored.
    void editOfACustomerChangedElsewhere_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");   // mobile/member number after the save
        QTest::addColumn<QString>("shown");    // the mobile the editor shows then
        // Reread drops the clerk's change and shows the stored mobile; Overwrite stores the
        // clerk's whole form, including the mobile it loaded earlier; Cancel stores nothing but
        // keeps the clerk's form on screen.
        QTest::newRow("重新读取") << int(Messages::Reread) << "13900000000/" << "13900000000";
        QTest::newRow("仍然保存") << int(Messages::Overwrite) << "13800000000/VIP8" << "13800000000";
        QTest::newRow("取消") << int(Messages::Cancel) << "13900000000/" << "13800000000";
    }
    void editOfACustomerChangedElsewhere()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        // Set before the editor loads, so 13800000000 is what the editor believes is stored.
        home.exec(QStringLiteral("update Custom set tm='13800000000' where CustCode='KH0001'"));
        QVERIFY(home.data()->Qry_Cust->refresh());
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.Edit_tm->text(), QStringLiteral("13800000000"));
        // Changed behind the editor's back after it loaded, which makes the save detect a
        // conflict.
        home.exec(QStringLiteral("update Custom set tm='13900000000' where CustCode='KH0001'"));
        editor.Edit_Mobile->setText(QStringLiteral("VIP8"));
        messages.answers = {answer};
        editor.Btn_OKClick();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.lastText().startsWith(QStringLiteral("该记录已被其他工作站修改")));
        // The question must offer exactly these three buttons.
        QCOMPARE(messages.shown.first().buttons, int(Messages::Reread | Messages::Overwrite | Messages::Cancel));
        QCOMPARE(home.scalar(QStringLiteral("select tm || '/' || coalesce(Mobile, '') from Custom where CustCode='KH0001'"))
                         .toString(),
                 stored);
        QCOMPARE(editor.Edit_tm->text(), shown);
        // In every case the list is left out of edit state and the editor stays open.
        QVERIFY(!home.data()->Qry_Cust->isEditing());
        QVERIFY(editor.isVisible());
    }

    // A customer another workstation deleted is not stored again: the save
    // says so and the list shows what is stored.
    void editOfACustomerDeletedElsewhere()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        const QString code = editor.Edit_CustCode->text();
        // Deleted after the editor loaded it; the save must not insert it again.
        home.exec(QStringLiteral("delete from Custom where CustCode=?"), {code});
        editor.Edit_Company->setText(QStringLiteral("改名"));
        editor.Btn_OKClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("该记录已被其他工作站删除")});
        QCOMPARE(customerCount(home), 1);
        // The shared list is reloaded too, so it holds only the customer still stored.
        QCOMPARE(home.data()->Qry_Cust->recordCount(), 1);
    }

    // A customer without a number owns no records: numbering it leaves the
    // records without a number to the other customers without one.
    void numberingACustomerWithoutOneTakesNoRecords()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        // KH0001 loses its number, and a second customer without one is added; the records with an
        // empty code then belong to no one customer.
        home.exec(QStringLiteral("update Custom set CustCode='' where CustCode='KH0001'"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('', '赵六')"));
        addRecords(home, {QStringLiteral(""), QStringLiteral("KH0002")}, QStringLiteral("赵六"));
        QVERIFY(home.data()->Qry_Cust->refresh());

        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        // The editor loads the first customer by custid, the one just made numberless.
        QCOMPARE(editor.Edit_Company->text(), QStringLiteral("王芳"));
        editor.Edit_CustCode->setText(QStringLiteral("KH0100"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        QCOMPARE(storedName(home, QStringLiteral("KH0100")), QStringLiteral("王芳"));
        // Giving it KH0100 moves no records: those with an empty code keep it, giving ",KH0002".
        for (const char *table : {"Contact", "T_Schedule", "T_Bill", "T_SALE"})
            QVERIFY2(recordCodes(home, table) == u",KH0002", table);
    }

    // What the dialog does not show goes back as loaded (texts trimmed, a
    // few kept as stored); a date the customer has none of stays empty.
    void editKeepsWhatItDoesNotShow()
    {
        TestHome home;
        ScriptedMessages messages;
        // Stores nulls, padded texts, a date-time and numbers in columns the dialog does not show,
        // to see what a save writes back.
        home.exec(QStringLiteral(
                "insert into Custom (CustCode, Company, installdate, buydate, sr, jn, Type, model, lianxi, zw, fax, "
                "Address, retail, money, numberB, gathering, gm, number, billcode, isgathering, isuseing, tj) values "
                "('KH0001', '王芳', null, '2001-10-01', null, '10-01', ' 是 ', 'M1', ' 一号柜 ', ' 戒指 ', ' 0571 ', "
                "' 城东 ', null, 12.5, 3, ' 0 ', '2020-01-05 10:30:00', 7, 'B-1', 1, 1, 2.5)"));
        TFrm_Data *d = home.data();
        // Opened directly instead of through openCustomers, so this customer is the only one and
        // current.
        QVERIFY(d->OpenSql(d->Qry_Cust, QStringLiteral("select * from Custom order by custid")));
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        // A NULL installdate shows as empty text, not as a date.
        QCOMPARE(editor.Date_installdate->text().trimmed(), QString());
        QCOMPARE(editor.Date_buydate->date(), QDate(2001, 10, 1));
        editor.Memo1->setPlainText(QStringLiteral("改过"));
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));

        const QVariantMap row = storedCustomer(home, QStringLiteral("KH0001"));
        // Type, model and Address come back trimmed, while lianxi, zw, fax and gathering keep
        // their blanks. gm is reduced to its date, "2020-01-05". sr is expected as empty text;
        // installdate and retail as NULL.
        compareRow(row, {
            {QStringLiteral("memo1"), QStringLiteral("改过")}, {QStringLiteral("Type"), QStringLiteral("是")},
            {QStringLiteral("model"), QStringLiteral("M1")}, {QStringLiteral("Address"), QStringLiteral("城东")},
            {QStringLiteral("lianxi"), QStringLiteral(" 一号柜 ")}, {QStringLiteral("zw"), QStringLiteral(" 戒指 ")},
            {QStringLiteral("fax"), QStringLiteral(" 0571 ")}, {QStringLiteral("gathering"), QStringLiteral(" 0 ")},
            {QStringLiteral("gm"), QStringLiteral("2020-01-05")}, {QStringLiteral("buydate"), QStringLiteral("2001-10-01")},
            {QStringLiteral("jn"), QStringLiteral("10-01")}, {QStringLiteral("billcode"), QStringLiteral("B-1")},
            {QStringLiteral("sr"), QString()}, {QStringLiteral("installdate"), QVariant()}, {QStringLiteral("retail"), QVariant()},
        });
        QCOMPARE(row.value(QStringLiteral("money")).toDouble(), 12.5);
        QCOMPARE(row.value(QStringLiteral("numberB")).toInt(), 3);
        QCOMPARE(row.value(QStringLiteral("number")).toInt(), 7);
        QCOMPARE(row.value(QStringLiteral("tj")).toDouble(), 2.5);
        QCOMPARE(row.value(QStringLiteral("isuseing")).toInt(), 1);
    }

    // Delete empties a date: a customer whose birthday is unknown gets none.
    void deleteKeyEmptiesADate()
    {
        TestHome home;
        ScriptedMessages messages;
        setNumbering(home, true, QStringLiteral("KH0001"));
        TFrm_AddCust editor;
        editor.show();
        editor.Edit_Company->setText(QStringLiteral("王五"));
        // Delete clears the date field, so installdate is stored as NULL and sr, which follows it,
        // is empty, while jn still follows today's buydate.
        QTest::keyClick(editor.Date_installdate, Qt::Key_Delete);
        editor.Btn_OKClick();
        const QVariantMap row = storedCustomer(home, QStringLiteral("KH0001"));
        QVERIFY(row.value(QStringLiteral("installdate")).isNull());
        QCOMPARE(row.value(QStringLiteral("sr")).toString(), QString());
        QCOMPARE(row.value(QStringLiteral("jn")).toString(), kTodayMonthDay);
    }

    // A failure inside the transaction leaves everything as it was.
    void failedSaveChangesNothing()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        addRecords(home, {QStringLiteral("KH0001")}, QStringLiteral("王芳"));
        // Every update on T_Schedule now fails; changing number and name cascades into T_Schedule,
        // so the save fails partway through its transaction.
        home.refuseChange("update", "T_Schedule", QString(), "locked");
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        editor.Edit_CustCode->setText(QStringLiteral("KH0100"));
        editor.Edit_Company->setText(QStringLiteral("王芳芳"));
        editor.Btn_OKClick();

        // The one message is the generic save failure with the reminder title.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存数据失败!")});
        QCOMPARE(messages.shown.first().title, QStringLiteral("提醒"));
        QVERIFY(editor.isVisible());
        QCOMPARE(storedName(home, QStringLiteral("KH0001")), QStringLiteral("王芳"));
        QVERIFY(storedCustomer(home, QStringLiteral("KH0100")).isEmpty());
        // Nothing survives the failed save: the customer keeps number and name, no KH0100 exists,
        // and the Contact record keeps KH0001.
        QCOMPARE(recordCodes(home, "Contact"), QStringLiteral("KH0001"));
        // The list shows what is stored and is left out of edit state.
        QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("Company")), QStringLiteral("王芳"));
        QVERIFY(!home.data()->Qry_Cust->isEditing());
    }

    void navigatorStepsThroughTheList()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        RecordNavigator *nav = editor.DBNavigator1;
        QCOMPARE(editor.Edit_Company->text(), QStringLiteral("王芳"));
        // On the first customer the navigator cannot go back.
        QVERIFY(!nav->Nav_Prior->isEnabled());
        editor.Edit_Company->setText(QStringLiteral("未保存"));
        // Stepping on drops the unsaved name: the next customer loads and the first keeps its
        // stored name.
        nav->Nav_Next->click();
        QCOMPARE(editor.Edit_Company->text(), QStringLiteral("李强"));
        QCOMPARE(editor.Edit_CustCode->text(), QStringLiteral("KH0002"));
        QVERIFY(!nav->Nav_Last->isEnabled());
        nav->Nav_First->click();
        QCOMPARE(editor.Edit_Company->text(), QStringLiteral("王芳"));
        QCOMPARE(storedName(home, QStringLiteral("KH0001")), QStringLiteral("王芳"));

        // The change is detected against the customer last loaded.
        nav->Nav_Last->click();
        editor.Edit_Company->setText(QStringLiteral("李强强"));
        editor.Btn_OKClick();
        QVERIFY(messages.shown.isEmpty());
        QCOMPARE(storedName(home, QStringLiteral("KH0002")), QStringLiteral("李强强"));
        QCOMPARE(storedName(home, QStringLiteral("KH0001")), QStringLiteral("王芳"));
    }

    void commandsOpenTheEditor()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        TFrm_Data *d = home.data();
        // runCommand rejects the dialog it finds; an empty title means no editor opened. Editing
        // needs an open list with a current customer, while adding always opens.
        QCOMPARE(runCommand<TFrm_AddCust>(main, "EditCust"), QString());   // list not open
        QVERIFY(d->OpenSql(d->Qry_Cust, QStringLiteral("select * from Custom")));
        QCOMPARE(runCommand<TFrm_AddCust>(main, "EditCust"), QString());   // list empty
        QCOMPARE(runCommand<TFrm_AddCust>(main, "AddCust"), QStringLiteral("添加用户信息"));
        openCustomers(home);
        QCOMPARE(runCommand<TFrm_AddCust>(main, "EditCust"), QStringLiteral("编辑用户信息"));
        QVERIFY(messages.shown.isEmpty());
    }

    void cliPrintsInitials()
    {
        // The pinyin command prints the initials of each argument on its own line, with digits
        // kept; without names it exits with 2.
        const CliResult r = runCli({QStringLiteral("pinyin"), QStringLiteral("张三"), QStringLiteral("王芳2")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("zs\nwf2\n"));
        QCOMPARE(runCli({QStringLiteral("pinyin")}).code, 2);
    }

    void grab()
    {
        // Screenshots are taken only when a folder is named; otherwise the test is skipped.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("AFTERSALES_GRAB_DIR not set");
        TestHome home;
        ScriptedMessages messages;
        openCustomers(home);
        TFrm_AddCust editor;
        editor.IsAdd = false;
        editor.show();
        editor.Memo1->setPlainText(QStringLiteral("喜欢铂金款式"));
        // One image of an edit dialog with a filled note, one of an empty add dialog.
        editor.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/customer-editor.png"));
        TFrm_AddCust adding;
        adding.show();
        adding.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/customer-editor-add.png"));
    }
};

// QTEST_MAIN builds the application the widgets need; the .moc include is required because the
// test class declares Q_OBJECT in this file.
QTEST_MAIN(TestAddCust)
#include "tst_addcust.moc"
