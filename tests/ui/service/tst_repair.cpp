// Repair records: numbering, the editor's writes and checks, the record commands.
#include "ui/service/ServiceCommands.h"
#include "core/service/RepairNumbers.h"
#include "core/base/Session.h"
#include "TestSupport.h"
#include "ui/service/U_AddSchedule.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLabel>
#include <QDate>
#include <QTest>

namespace {

// Today's date as stored text. kTodayPrefix starts every number proposed today; for 6 May 2024 it
// is "WX-2024-05-06-".
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
const QString kTodayPrefix = QStringLiteral("WX-") + kToday + u'-';

// One customer, current in the shared customer query, with its repair list
// open as the customer browser has it.
void openCustomer(TestHome &home)
{
    // C1 carries phone, address (lianxi1) and owner 小王, which an added repair copies. C2 only owns
    // repairs that must not be touched or that take numbers.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm, lianxi1, F_User) "
                             "values ('C1', '王芳', '13800001111', '解放路1号', '小王')"));
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, tm, lianxi1) values ('C2', '李强', '13900002222', '人民路2号')"));
    // Opens the shared customer list and its repair list. The check below requires C1 to be
    // current, since the editor works on the current customer.
    openCustomerLists(home, {QStringLiteral("T_Schedule")});
    QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("C1"));
}

QVariantMap storedRepair(TestHome &home, const QString &where, const QVariantList &values = {})
{
    // Reads one row. where is appended to the query text, and values are bound to its
    // placeholders.
    return home.row(QStringLiteral("select * from T_Schedule where ") + where, values);
}

int repairCount(TestHome &home)
{
    return home.scalar(QStringLiteral("select count(*) from T_Schedule")).toInt();
}

} // namespace

class TestRepair : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before every test: the operator is reset and named 小王, whom the editor uses as
        // default engineer and owner.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
    }

    void padNo_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        // Numbers are padded with leading zeros to four digits. Longer ones, such as 10000, are
        // kept whole.
        QTest::newRow("one digit") << qint64(1) << QStringLiteral("0001");
        QTest::newRow("two digits") << qint64(10) << QStringLiteral("0010");
        QTest::newRow("three digits") << qint64(999) << QStringLiteral("0999");
        QTest::newRow("four digits") << qint64(1000) << QStringLiteral("1000");
        QTest::newRow("past four digits") << qint64(10000) << QStringLiteral("10000");
    }
    void padNo()
    {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(RepairNumbers::PadNo(number), text);
    }

    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        const QString p = QStringLiteral("WX-2008-03-05-");
        // Numbers of 03-04 and 03-06 do not count for 03-05, so the date starts again at 0001.
        QTest::newRow("first of the date") << QStringList{QStringLiteral("WX-2008-03-04-0007"), QStringLiteral("WX-2008-03-06-0003")}
                                           << p + QStringLiteral("0001");
        QTest::newRow("after 0009") << QStringList{p + QStringLiteral("0001"), p + QStringLiteral("0009")} << p + QStringLiteral("0010");
        // The largest of 0999 and 0100 is 999, and 999 + 1 gives 1000, which needs no padding.
        QTest::newRow("after 0999") << QStringList{p + QStringLiteral("0999"), p + QStringLiteral("0100")} << p + QStringLiteral("1000");
        QTest::newRow("after 9999") << QStringList{p + QStringLiteral("9999")} << p + QStringLiteral("10000");
        // By text, -9999 sorts after -10000; the sequence decides.
        QTest::newRow("largest by value") << QStringList{p + QStringLiteral("10000"), p + QStringLiteral("9999")}
                                          << p + QStringLiteral("10001");
        // Row order does not matter: the largest value, 3, gives 0004.
        QTest::newRow("stored out of order") << QStringList{p + QStringLiteral("0003"), p + QStringLiteral("0001")} << p + QStringLiteral("0004");
        // "00x9" is no number and is skipped, so 0004 stays the largest.
        QTest::newRow("odd number ignored") << QStringList{p + QStringLiteral("0004"), p + QStringLiteral("00x9")} << p + QStringLiteral("0005");
    }
    void nextNumber()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        TestHome home;
        for (const QString &n : stored)
            home.exec(QStringLiteral("insert into T_Schedule (danhao) values (?)"), {n});
        // The date given, not today, decides the prefix WX-2008-03-05-.
        QCOMPARE(RepairNumbers::NextRepairNo(home.data()->ADOConnection1(), QDate(2008, 3, 5)), next);
    }

    // Adding writes every field of the form, the customer's details and the
    // operator, and leaves the editor open for the next record.
    void addWritesTheRecordAndStaysOpen()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // A C2 repair already holds 0041 today, so C1's proposal is 0042: numbering runs across
        // all customers.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, danhao) values ('C2', ?)"), {kTodayPrefix + QStringLiteral("0041")});
        TFrm_AddSchedule editor;
        // IsAdd is set before show, which decides the title, the button text and a disabled
        // navigator.
        editor.IsAdd = true;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("添加维修记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("新增(&A)"));
        QVERIFY(!editor.DBNavigator1->isEnabled());
        QCOMPARE(editor.Edit_danhao->text(), kTodayPrefix + QStringLiteral("0042"));
        QCOMPARE(editor.Combo_engineer->currentText(), QStringLiteral("小王"));
        QCOMPARE(editor.Combo_wx->currentText(), QStringLiteral("小王"));
        QCOMPARE(editor.combo_bx->text(), QStringLiteral("王芳"));
        QCOMPARE(editor.ComboBox1->currentText(), QStringLiteral("已修复"));

        editor.Combo_type->setEditText(QStringLiteral("戒指"));
        editor.Combo_xz->setEditText(QStringLiteral("保内"));
        editor.Edit_tm->setText(QStringLiteral("T-778"));
        editor.Combo_fw->setEditText(QStringLiteral("上门"));
        editor.ComboBox1->setEditText(QStringLiteral("待修复"));
        editor.memo2->setEditText(QStringLiteral("总店"));
        editor.DateTimePicker2->setDate(QDate(2024, 5, 2));
        editor.Combo_wx->setEditText(QStringLiteral("老李"));
        editor.Combo_yuanyin->setEditText(QStringLiteral("掉石"));
        editor.Memo1->setPlainText(QStringLiteral("补石"));
        editor.Combo_depart->setEditText(QStringLiteral("爪"));
        editor.Combo_depart1->setEditText(QStringLiteral("扣"));
        editor.Combo_depart2->setEditText(QStringLiteral("链"));
        // The charge keeps its blanks around it. It is still accepted and stored as 12.5.
        editor.Edit_money->setText(QStringLiteral(" 12.5 "));
        editor.combo_bx->setText(QStringLiteral("王先生"));
        editor.DateTimePicker3->setDate(QDate(2024, 5, 3));
        editor.edit_code->setPlainText(QStringLiteral("主石脱落"));
        // Called directly, so the save runs without a click and its messages go to
        // ScriptedMessages.
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));

        const QVariantMap row = storedRepair(home, QStringLiteral("CustCode='C1'"));
        // Form-to-column mapping checked here: Combo_xz to Subject, Combo_fw to Contact, ComboBox1
        // to zt, memo2 to jieguo, combo_bx to wxg, Combo_wx to engineer1. DateTimePicker2 goes to
        // finishdate and DateTimePicker3 to AwokeDate. Company, tel and address come from C1, and
        // repairdate is today because DateTimePicker1 was left alone. ks is written empty.
        compareRow(row, {
            {QStringLiteral("Company"), QStringLiteral("王芳")}, {QStringLiteral("tel"), QStringLiteral("13800001111")},
            {QStringLiteral("address"), QStringLiteral("解放路1号")}, {QStringLiteral("danhao"), kTodayPrefix + QStringLiteral("0042")},
            {QStringLiteral("repairdate"), kToday}, {QStringLiteral("finishdate"), QStringLiteral("2024-05-02")},
            {QStringLiteral("AwokeDate"), QStringLiteral("2024-05-03")}, {QStringLiteral("Type"), QStringLiteral("戒指")},
            {QStringLiteral("code"), QStringLiteral("主石脱落")}, {QStringLiteral("reason"), QStringLiteral("掉石")},
            {QStringLiteral("Memo"), QStringLiteral("补石")}, {QStringLiteral("engineer"), QStringLiteral("小王")},
            {QStringLiteral("engineer1"), QStringLiteral("老李")}, {QStringLiteral("depart"), QStringLiteral("爪")},
            {QStringLiteral("depart1"), QStringLiteral("扣")}, {QStringLiteral("depart2"), QStringLiteral("链")},
            {QStringLiteral("Subject"), QStringLiteral("保内")}, {QStringLiteral("Contact"), QStringLiteral("上门")},
            {QStringLiteral("zt"), QStringLiteral("待修复")}, {QStringLiteral("wxg"), QStringLiteral("王先生")},
            {QStringLiteral("jieguo"), QStringLiteral("总店")}, {QStringLiteral("tm"), QStringLiteral("T-778")},
            {QStringLiteral("ks"), QString()}, {QStringLiteral("F_User"), QStringLiteral("小王")},
        });
        QCOMPARE(row.value(QStringLiteral("money")).toDouble(), 12.5);
        QCOMPARE(row.value(QStringLiteral("cs")).toInt(), 1);   // never written: the column's default
        // The browser's list shows the new record at once.
        QCOMPARE(home.data()->Qry_Schedule->recordCount(), 1);

        // Still open for the next record: cleared, with the next number; the
        // repairers no longer default to the operator; state and charge stay.
        QVERIFY(editor.isVisible());
        // The next proposal is taken after the save, so 0042 is now used and 0043 follows.
        QCOMPARE(editor.Edit_danhao->text(), kTodayPrefix + QStringLiteral("0043"));
        QCOMPARE(editor.Combo_type->currentText(), QString());
        QCOMPARE(editor.Edit_tm->text(), QString());
        QCOMPARE(editor.Combo_engineer->currentText(), QString());
        QCOMPARE(editor.Combo_wx->currentText(), QString());
        QCOMPARE(editor.combo_bx->text(), QStringLiteral("王芳"));
        QCOMPARE(editor.DateTimePicker2->date(), QDate::currentDate());
        QCOMPARE(editor.ComboBox1->currentText(), QStringLiteral("待修复"));
        // The charge is kept as typed, blanks included. The second save sets "0", which is
        // accepted as a number and stored as 0.0.
        QCOMPARE(editor.Edit_money->text(), QStringLiteral(" 12.5 "));
        editor.Combo_type->setEditText(QStringLiteral("项链"));
        editor.Edit_money->setText(QStringLiteral("0"));
        editor.Btn_OKClick();
        const QVariantMap second = storedRepair(home, QStringLiteral("Type='项链'"));
        QCOMPARE(second.value(QStringLiteral("danhao")).toString(), kTodayPrefix + QStringLiteral("0043"));
        QCOMPARE(second.value(QStringLiteral("money")).toDouble(), 0.0);
        // The cleared engineer is stored as empty text.
        QCOMPARE(second.value(QStringLiteral("engineer")).toString(), QString());
    }

    // The number carries the report date it was computed with.
    void numberKeepsItsDate()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddSchedule editor;
        editor.show();
        // The report date is changed after the number was proposed. The stored number keeps
        // today's prefix, while repairdate takes 2008-03-05.
        editor.DateTimePicker1->setDate(QDate(2008, 3, 5));
        editor.Combo_type->setEditText(QStringLiteral("手镯"));
        editor.Btn_OKClick();
        const QVariantMap row = storedRepair(home, QStringLiteral("Type='手镯'"));
        QCOMPARE(row.value(QStringLiteral("danhao")).toString(), kTodayPrefix + QStringLiteral("0001"));
        QCOMPARE(row.value(QStringLiteral("repairdate")).toString(), QStringLiteral("2008-03-05"));
        // The next proposal also keeps today's prefix, with the sequence moved on to 0002.
        QCOMPARE(editor.Edit_danhao->text(), kTodayPrefix + QStringLiteral("0002"));
    }

    // The proposed number, stored meanwhile by another copy, is taken afresh
    // when the repair is saved, and the clerk is told the number it has; a
    // pasted second line of a code is cut off.
    void numberTakenMeanwhileMovesOn()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddSchedule editor;
        editor.show();
        QCOMPARE(editor.Edit_danhao->text(), kTodayPrefix + QStringLiteral("0001"));
        // Another writer takes 0001 after the editor proposed it. The save must choose the number
        // again, store 0002 and show that one message.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, danhao) values ('C2', ?)"), {kTodayPrefix + QStringLiteral("0001")});
        editor.Combo_type->setEditText(QStringLiteral("手镯"));
        // A pasted bar code with a second line is stored only up to the line break, as "690123".
        editor.Edit_tm->setText(QStringLiteral("690123\n[Config]"));
        editor.Btn_OKClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("已保存为 ") + kTodayPrefix + QStringLiteral("0002")});
        const QVariantMap row = storedRepair(home, QStringLiteral("Type='手镯'"));
        QCOMPARE(row.value(QStringLiteral("danhao")).toString(), kTodayPrefix + QStringLiteral("0002"));
        QCOMPARE(row.value(QStringLiteral("tm")).toString(), QStringLiteral("690123"));
        QCOMPARE(editor.Edit_danhao->text(), kTodayPrefix + QStringLiteral("0003"));
    }

    // A refused save names the cause, points at the control and writes nothing.
    void saveRefused_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("charge");
        QTest::addColumn<QString>("barCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString noName = QStringLiteral("品名不能为空!");
        const QString notNumber = QStringLiteral("维修收费必须是数字!");
        const QString repeated = QStringLiteral("条码号有重复!");
        // The blanks-only name is refused as empty. The name is checked before the charge, which
        // would also fail here with "abc".
        QTest::newRow("no product name") << true << QStringLiteral("   ") << QStringLiteral("abc") << QString() << noName << QStringLiteral("type");
        // Edit mode checks the name and the charge too; it only skips the bar-code check.
        QTest::newRow("edit: no product name") << false << QString() << QStringLiteral("5") << QString() << noName << QStringLiteral("type");
        QTest::newRow("charge is text") << true << QStringLiteral("戒指") << QStringLiteral("abc") << QString() << notNumber << QStringLiteral("money");
        QTest::newRow("charge with unit") << true << QStringLiteral("戒指") << QStringLiteral("12元") << QString() << notNumber << QStringLiteral("money");
        QTest::newRow("charge empty") << true << QStringLiteral("戒指") << QString() << QString() << notNumber << QStringLiteral("money");
        // "inf" and "1e30" both convert to a double but are refused, so the charge must also be
        // finite and below some bound.
        QTest::newRow("charge infinite") << true << QStringLiteral("戒指") << QStringLiteral("inf") << QString() << notNumber << QStringLiteral("money");
        QTest::newRow("charge too large") << true << QStringLiteral("戒指") << QStringLiteral("1e30") << QString() << notNumber << QStringLiteral("money");
        QTest::newRow("edit: charge is text") << false << QStringLiteral("戒指") << QStringLiteral("十元") << QString() << notNumber << QStringLiteral("money");
        QTest::newRow("bar code repeated") << true << QStringLiteral("戒指") << QStringLiteral("1") << QStringLiteral("A100") << repeated << QStringLiteral("tm");
        // The typed code is compared without its blanks, so " A100 " repeats C1's A100.
        QTest::newRow("bar code repeated, blanks around") << true << QStringLiteral("戒指") << QStringLiteral("1") << QStringLiteral(" A100 ") << repeated << QStringLiteral("tm");
        // Blanks trim to an empty code, which repeats C2's repair stored with an empty tm.
        QTest::newRow("bar code of blanks, a repair without one") << true << QStringLiteral("戒指") << QStringLiteral("1") << QStringLiteral("   ") << repeated << QStringLiteral("tm");
    }
    void saveRefused()
    {
        QFETCH(bool, adding);
        QFETCH(QString, product);
        QFETCH(QString, charge);
        QFETCH(QString, barCode);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // Two existing repairs: C1's with code A100, and C2's with an empty code. The refresh
        // shows C1's in the shared list.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm, money, F_User) values ('C1', '旧', 'A100', 8, '老张')"));
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm) values ('C2', '旧', '')"));
        QVERIFY(home.data()->Qry_Schedule->refresh());
        // Snapshot of the first row. After a refusal it must be unchanged, and the count must
        // still be 2.
        const QVariantMap before = storedRepair(home, QStringLiteral("1=1"));

        TFrm_AddSchedule editor;
        editor.IsAdd = adding;
        editor.show();
        editor.Combo_type->setEditText(product);
        editor.Edit_money->setText(charge);
        editor.Edit_tm->setText(barCode);
        editor.Btn_OKClick();

        // Exactly one message, titled 提醒, and the editor stays open with the shared list not left
        // editing.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().title, QStringLiteral("提醒"));
        QCOMPARE(repairCount(home), 2);
        QCOMPARE(storedRepair(home, QStringLiteral("1=1")), before);
        QVERIFY(!home.data()->Qry_Schedule->isEditing());
        QVERIFY(editor.isVisible());
        // The control expected to have focus follows from the focus column.
        QWidget *expected = focus == u"type" ? static_cast<QWidget *>(editor.Combo_type)
                            : focus == u"money" ? static_cast<QWidget *>(editor.Edit_money)
                                                : static_cast<QWidget *>(editor.Edit_tm);
        // Focus may land on a combo box's inner line edit, so the parent also counts.
        QVERIFY(editor.focusWidget() == expected || editor.focusWidget()->parentWidget() == expected);
    }

    // A bar code is stored as typed, blanks included; only a typed one is
    // checked, by its text without the surrounding blanks.
    void barCodeAccepted_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("typed");
        // One repair with an empty code and one with A100. Each new code must pass both.
        const QStringList withEmpty{QStringLiteral(""), QStringLiteral("A100")};
        QTest::newRow("new code") << withEmpty << QStringLiteral("B200");
        QTest::newRow("blanks around") << withEmpty << QStringLiteral(" B300 ");
        // An empty code is not checked, so the stored empty one does not block it.
        QTest::newRow("empty: not checked") << withEmpty << QStringLiteral("");
        // Blanks only pass when no repair has an empty code. The saveRefused case with C2's empty
        // code is refused.
        QTest::newRow("blanks only, no repair without a code") << QStringList{QStringLiteral("A100")} << QStringLiteral("   ");
    }
    void barCodeAccepted()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, typed);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        for (const QString &code : others)
            home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm) values ('C2', '旧', ?)"), {code});
        TFrm_AddSchedule editor;
        editor.show();
        editor.Combo_type->setEditText(QStringLiteral("耳环"));
        editor.Edit_tm->setText(typed);
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // Stored exactly as typed, so " B300 " and "   " keep their blanks.
        QCOMPARE(storedRepair(home, QStringLiteral("Type='耳环'")).value(QStringLiteral("tm")).toString(), typed);
    }

    // A scanned bar code of a piece sold here fills 品名, 款式号 and 购买地点,
    // proposes 保内 inside the warranty (保外 after it) and counts the
    // piece's earlier repairs; a piece unknown here changes nothing.
    void barCodeFillsFromThePiece_data()
    {
        QTest::addColumn<int>("monthsAgo");
        QTest::addColumn<QString>("proposed");
        // 11 months back proposes 保内 and 13 proposes 保外; only these two sides of the warranty are
        // checked.
        QTest::newRow("inside") << 11 << QStringLiteral("保内");
        QTest::newRow("after") << 13 << QStringLiteral("保外");
    }
    void barCodeFillsFromThePiece()
    {
        QFETCH(int, monthsAgo);
        QFETCH(QString, proposed);
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // Piece 690777 is in the goods list and sold on sale XS1, dated monthsAgo months back. It
        // was repaired once before, for C9, which gives the count of 1.
        home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName, GoodsUnit, tm) values ('SP1', '金手镯', 'K-9', '690777')"));
        home.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate) values ('XS1', ?)"),
                  {QDate::currentDate().addMonths(-monthsAgo)});
        home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, tm) values ('XS1', 'SP1', '金手镯', '690777')"));
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, danhao, tm) values ('C9', 'WX-OLD', '690777')"));
        TFrm_AddSchedule editor;
        editor.show();
        // The opposite kind is set first, so the check below proves the scan changed it.
        editor.Combo_xz->setCurrentText(proposed == u"保内" ? QStringLiteral("保外") : QStringLiteral("保内"));
        editor.activateWindow();
        // The window must be active before typing, or the key clicks would not reach the bar-code
        // field.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.Edit_tm->setFocus();
        QTest::keyClicks(editor.Edit_tm, QStringLiteral("690777"));
        // Return after the scanned code starts the lookup that fills the form.
        QTest::keyClick(editor.Edit_tm, Qt::Key_Return);
        QCOMPARE(editor.Combo_type->currentText(), QStringLiteral("金手镯"));
        QCOMPARE(editor.Edit_ks->text(), QStringLiteral("K-9"));
        QCOMPARE(editor.memo2->currentText(), QStringLiteral("本店"));
        QCOMPARE(editor.Combo_xz->currentText(), proposed);
        QVERIFY2(editor.Label_Piece->text().endsWith(QStringLiteral("以前维修 1 次")), qPrintable(editor.Label_Piece->text()));

        // An unknown code runs the lookup directly. Earlier filled fields stay, only the label
        // changes, and no message is shown.
        editor.Edit_tm->setText(QStringLiteral("000000"));
        editor.fillFromPiece();
        QCOMPARE(editor.Combo_type->currentText(), QStringLiteral("金手镯"));
        QCOMPARE(editor.Label_Piece->text(), QStringLiteral("本店没有这件货品的记录"));
        QVERIFY(messages.shown.isEmpty());
    }

    // A field that cannot be set stops the save: nothing is written, the
    // failure is reported and the form keeps what was typed.
    void aFieldThatCannotBeSetWritesNothing()
    {
        TestHome home;
        ScriptedMessages messages;
        // PostgreSQL drops the views that show the column with it.
        home.exec(QStringLiteral("alter table T_Schedule drop column ks")
                  + (TestHome::onPostgres() ? QStringLiteral(" cascade") : QString()));
        openCustomer(home);
        TFrm_AddSchedule editor;
        editor.show();
        editor.Combo_type->setEditText(QStringLiteral("戒指"));
        editor.Btn_OKClick();
        // One message naming ks. No row in the table or in the shared list, no edit left pending,
        // and the typed name stays.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(QStringLiteral("ks")), qPrintable(messages.lastText()));
        QCOMPARE(repairCount(home), 0);
        QCOMPARE(home.data()->Qry_Schedule->recordCount(), 0);
        QVERIFY(!home.data()->Qry_Schedule->isEditing());
        QCOMPARE(editor.Combo_type->currentText(), QStringLiteral("戒指"));
    }

    // Editing loads the record, makes the editing operator its owner, keeps
    // the hidden style number and the repair count, fills empty dates with
    // today, does not check the bar code and closes.
    void editRewritesTheCurrentRecord()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        // The record has repairdate and money empty, cs 3, ks KS-9 and finishdate with a time
        // part. Its owner is 老张, not the operator.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Company, danhao, Type, tm, ks, cs, zt, Subject, engineer1, "
                                 "finishdate, F_User) values ('C1', '王芳', 'WX-2020-01-02-0003', '戒指', 'K1', 'KS-9', 3, "
                                 "'待修复', '保外', '老李', '2020-01-05 10:30:00', '老张')"));
        // Another customer's repair holds A100, the code typed below.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm) values ('C2', '旧', 'A100')"));
        QVERIFY(home.data()->Qry_Schedule->refresh());
        // The editor loads whatever record is current in the shared repair list, here the first.
        QVERIFY(home.data()->Qry_Schedule->first());

        TFrm_AddSchedule editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("编辑维修记录"));
        QCOMPARE(editor.Btn_OK->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(editor.Edit_danhao->text(), QStringLiteral("WX-2020-01-02-0003"));
        QCOMPARE(editor.Combo_xz->currentText(), QStringLiteral("保外"));
        QCOMPARE(editor.ComboBox1->currentText(), QStringLiteral("待修复"));
        QCOMPARE(editor.Combo_wx->currentText(), QStringLiteral("老李"));
        QCOMPARE(editor.Edit_ks->text(), QStringLiteral("KS-9"));
        QCOMPARE(editor.DateTimePicker1->date(), QDate::currentDate());   // stored empty
        // The stored time of day is dropped; only 2020-01-05 is shown.
        QCOMPARE(editor.DateTimePicker2->date(), QDate(2020, 1, 5));
        QCOMPARE(editor.Edit_money->text(), QStringLiteral("0"));        // stored empty

        editor.Memo1->setPlainText(QStringLiteral("已抛光"));
        editor.Edit_tm->setText(QStringLiteral("A100"));   // another record's code: not checked when editing
        editor.Btn_OKClick();
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.lastText()));
        // In edit mode a good save closes the dialog as accepted, unlike adding, which stays open.
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        const QVariantMap row = storedRepair(home, QStringLiteral("danhao='WX-2020-01-02-0003'"));
        // The owner becomes the editing operator, 小王, instead of 老张.
        QCOMPARE(row.value(QStringLiteral("F_User")).toString(), QStringLiteral("小王"));
        QCOMPARE(row.value(QStringLiteral("Memo")).toString(), QStringLiteral("已抛光"));
        QCOMPARE(row.value(QStringLiteral("ks")).toString(), QStringLiteral("KS-9"));
        QCOMPARE(row.value(QStringLiteral("cs")).toInt(), 3);
        QCOMPARE(row.value(QStringLiteral("tm")).toString(), QStringLiteral("A100"));
        // The empty repair date loaded as today is written back as today. finishdate is written
        // without its time.
        QCOMPARE(row.value(QStringLiteral("repairdate")).toString(), kToday);
        QCOMPARE(row.value(QStringLiteral("finishdate")).toString(), QStringLiteral("2020-01-05"));
        // Phone is rewritten from C1's record.
        QCOMPARE(row.value(QStringLiteral("tel")).toString(), QStringLiteral("13800001111"));
        QCOMPARE(repairCount(home), 2);
    }

    void navigatorReloadsTheControls()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm) values ('C1', '戒指', 'R1')"));
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, tm) values ('C1', '项链', 'R2')"));
        QVERIFY(home.data()->Qry_Schedule->refresh());
        home.data()->Qry_Schedule->first();
        TFrm_AddSchedule editor;
        editor.IsAdd = false;
        editor.show();
        // The navigator is enabled only when editing. Prior is disabled at the first record and
        // Next at the last.
        QVERIFY(editor.DBNavigator1->isEnabled());
        QStringList captions;
        for (QPushButton *b : {editor.Nav_First, editor.Nav_Prior, editor.Nav_Next, editor.Nav_Last})
            captions << b->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("第一条"), QStringLiteral("前一条"), QStringLiteral("后一条"), QStringLiteral("末一条")}));
        QCOMPARE(editor.Edit_tm->text(), QStringLiteral("R1"));
        QVERIFY(!editor.Nav_Prior->isEnabled());
        // Moving to the next record reloads every control, bar code and product name alike.
        editor.Nav_Next->click();
        QCOMPARE(editor.Edit_tm->text(), QStringLiteral("R2"));
        QCOMPARE(editor.Combo_type->currentText(), QStringLiteral("项链"));
        QVERIFY(!editor.Nav_Next->isEnabled());
        editor.Nav_First->click();
        QCOMPARE(editor.Edit_tm->text(), QStringLiteral("R1"));
    }

    // Enter walks through the form; it saves only on a button.
    void enterMovesToTheNextControl()
    {
        TestHome home;
        ScriptedMessages messages;
        openCustomer(home);
        TFrm_AddSchedule editor;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.Combo_type->setEditText(QStringLiteral("戒指"));
        editor.Edit_tm->setFocus();
        // Return in the bar-code field moves focus to the product name, and from there Enter moves
        // on to the service kind (Combo_fw).
        QTest::keyClick(editor.Edit_tm, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), editor.Combo_type);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), editor.Combo_fw);
        editor.edit_code->setFocus();
        // In the fault text, Return neither adds a line break nor saves.
        QTest::keyClick(editor.edit_code, Qt::Key_Return);
        QCOMPARE(editor.edit_code->toPlainText(), QString());
        QCOMPARE(repairCount(home), 0);
        QVERIFY(editor.isVisible());
        editor.Btn_OK->setFocus();
        // Return on the OK button saves the record.
        QTest::keyClick(editor.Btn_OK, Qt::Key_Return);
        QCOMPARE(repairCount(home), 1);
    }

    void commandsNeedSomethingToWorkOn()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        // Logs in with the top role so permissions never block a command.
        loginAs(home, QStringLiteral("老板"), QStringLiteral("超级管理员"));
        TFrm_Data *d = home.data();
        // Opens the lists with no current customer.
        openCustomerLists(home, {QStringLiteral("T_Schedule")});
        // runCommand gives the title of the editor a command opened, or an empty string if none
        // opened. Without a customer, all three commands stay silent.
        QCOMPARE(runCommand<TFrm_AddSchedule>(main, "AddSchedule"), QString());
        QCOMPARE(runCommand<TFrm_AddSchedule>(main, "EditSchedule"), QString());
        runCommand<TFrm_AddSchedule>(main, "DelSchedule");
        QVERIFY(messages.shown.isEmpty());

        d->Qry_Cust->close();
        openCustomer(home);
        // runCommand sets isAdd from the opened editor, so false must turn true on adding.
        bool isAdd = false;
        QCOMPARE(runCommand<TFrm_AddSchedule>(main, "AddSchedule", &isAdd), QStringLiteral("添加维修记录"));
        QVERIFY(isAdd);
        // A current customer with no repairs still cannot be edited.
        QCOMPARE(runCommand<TFrm_AddSchedule>(main, "EditSchedule"), QString());
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type) values ('C1', '戒指')"));
        QVERIFY(d->Qry_Schedule->refresh());
        QCOMPARE(runCommand<TFrm_AddSchedule>(main, "EditSchedule", &isAdd), QStringLiteral("编辑维修记录"));
        QVERIFY(!isAdd);
    }

    void deleteChecksOwnership_data()
    {
        // Shared rows of role, owner, answer to the prompt, expected message and whether the
        // record goes. The refusal and confirmation texts are passed in.
        ownershipCases(QStringLiteral("record"), QStringLiteral("不是你的维修记录，你没有权限删除！"),
                       QStringLiteral("您确定要删除这条维修记录吗？"));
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
        // Two records with the same owner, so the list keeps a row whether or not the first is
        // deleted.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, F_User) values ('C1', '戒指', ?)"), {owner});
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, Type, F_User) values ('C1', '项链', ?)"), {owner});
        // Deletes the first record of the shared list, answering the prompt with answer. The
        // single message must be titled 警告, whether refusal or question.
        deleteFirst(main, messages, home.data()->Qry_Schedule, "DelSchedule", answer);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().title, QStringLiteral("警告"));
        checkDeleted(home, home.data()->Qry_Schedule, QStringLiteral("T_Schedule"), QStringLiteral("Type='项链'"), deleted);
    }

    void grabEditor()
    {
        // Runs only when AFTERSALES_GRAB_DIR is set and saves a picture of the editor as shown for
        // a new record.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the window");
        TestHome home;
        openCustomer(home);
        TFrm_AddSchedule editor;
        editor.show();
        editor.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/repair-editor.png"));
    }
};

QTEST_MAIN(TestRepair)
#include "tst_repair.moc"
