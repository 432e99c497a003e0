// The goods windows, the category tree dialog and the sales query window,
// driven as a user drives them.
#include "core/base/IniFile.h"
#include "core/base/Session.h"
#include "core/db/Dataset.h"
#include "TestSupport.h"
#include "ui/customers/U_tree.h"
#include "ui/sales/U_A_Sale.h"
#include "ui/sales/U_AddGoods.h"
#include "ui/sales/U_Goods.h"
#include "ui/sales/U_S_Goods.h"
#include "ui/widgets/DataGrid.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/DictComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStatusBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Inserts four categories: 01 with children 0101 and 0102, and 02. A child's code is its parent's
// code plus two digits, which the tree and list checks below build on.
void addCategories(TestHome &home)
{
    const char *rows[][2] = {{"01", "钻石"}, {"0101", "戒指"}, {"0102", "吊坠"}, {"02", "黄金"}};
    for (const auto &r : rows)
        home.exec("insert into Goods_Category (code, name) values (?, ?)", {r[0], QString::fromUtf8(r[1])});
}

// Finds a node by its exact text in column 0 at any depth. It returns the first match, or nullptr
// when there is none, so callers can QVERIFY it.
QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Does nothing unless AFTERSALES_GRAB_DIR is set. It waits 50 ms so pending paint events run
// before the widget is grabbed into that directory.
void grabTo(QWidget *w, const char *name)
{
    if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
        return;
    QTest::qWait(50);
    w->grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + u'/' + QString::fromLatin1(name));
}

} // namespace

class TestGoodsWindows : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every case. It resets the operator and grants all rights, so no permission check
    // stands in the way of a window.
    void init()
    {
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
        CurrentOperator().Rights.fill(true);
    }

    void editorNumbersItemsOneAfterAnother()
    {
        TestHome home;
        addCategories(home);
        ScriptedMessages messages;
        {
            // The scope ends this editor before the stored rows and Config.ini are read and a
            // second editor opens.
            TFrm_AddGoods editor;
            editor.IsAdd = true;
            editor.show();
            QCOMPARE(editor.windowTitle(), QStringLiteral("添加商品"));
            // Both price fields open holding only their unit text.
            QCOMPARE(editor.Edit_SalePrice->text(), QStringLiteral("  ct"));
            QCOMPARE(editor.Edit_InPrice->text(), QStringLiteral("  g"));
            QVERIFY(editor.cb_Auto->isChecked());
            // setCategory takes the name that is shown and the code that is stored, which the
            // stored rows check below as 0101.
            editor.setCategory(QStringLiteral("戒指"), QStringLiteral("0101"));
            editor.Edit_GoodsCode->setText("SP0009");
            // Each pass saves one item and moves the code on by one: SP0009, then SP0010, leaving
            // SP0011. The price is typed again each time because a save resets it to 0, as checked
            // below.
            for (int i = 0; i < 2; ++i) {
                editor.Edit_GoodsName->setEditText(QStringLiteral("钻石戒指"));
                editor.Edit_jg->setText("12800");
                editor.Btn_OKClick();
            }
            QCOMPARE(editor.Edit_GoodsCode->text(), QStringLiteral("SP0011"));
            // The category stays for the next item, while the price is cleared.
            QCOMPARE(editor.Edit_Category->text(), QStringLiteral("戒指"));
            QCOMPARE(editor.Edit_jg->text(), QStringLiteral("0"));
            editor.reject();
        }
        // No messages: both adds went through silently.
        QVERIFY(messages.shown.isEmpty());
        QSqlQuery stored(home.data()->ADOConnection1());
        QVERIFY(stored.exec("select GoodsCode || ':' || Category from T_Goods order by GoodsCode"));
        QStringList goods;
        while (stored.next())
            goods << stored.value(0).toString();
        QCOMPARE(goods, QStringList({"SP0009:0101", "SP0010:0101"}));
        // The next code is also written to Config.ini under Other/GoodsCode, and a new editor
        // starts from it.
        QCOMPARE(IniFile(home.path() + "Config.ini").readString("Other", "GoodsCode"), QStringLiteral("SP0011"));
        TFrm_AddGoods again;
        again.show();
        QCOMPARE(again.Edit_GoodsCode->text(), QStringLiteral("SP0011"));
        grabTo(&again, "goods-editor.png");
        again.reject();
    }

    void editorRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule. With automatic codes on, the last four characters must be
        // digits (SPX1A fails). The duplicate row turns automatic codes off and uses lower case
        // sp0100 against the stored SP0100, so the duplicate check ignores case.
        QTest::newRow("no code") << "" << "戒指" << "1" << true << "商品编码不能为空!";
        QTest::newRow("no name") << "SP0001" << "" << "1" << true << "品名不能为空!";
        QTest::newRow("price empty") << "SP0001" << "戒指" << "" << true << "价格必须是数字，请重新输入价格!";
        QTest::newRow("price text") << "SP0001" << "戒指" << "一千" << true << "价格必须是数字，请重新输入价格!";
        QTest::newRow("no number tail") << "SPX1A" << "戒指" << "1" << true << "请保持编码最后四位为数字";
        QTest::newRow("duplicate") << "sp0100" << "戒指" << "1" << false << "商品编码有重复，请您换一个商品编码!";
    }
    void editorRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(bool, automatic);
        QFETCH(QString, message);
        TestHome home;
        // This one stored item serves the duplicate row. The count of 1 afterwards shows that no
        // row of the table stores anything.
        home.exec("insert into T_Goods (GoodsCode, GoodsName) values ('SP0100', 'x')");
        ScriptedMessages messages;
        TFrm_AddGoods editor;
        editor.show();
        editor.cb_Auto->setChecked(automatic);
        editor.Edit_GoodsCode->setText(code);
        editor.Edit_GoodsName->setEditText(name);
        editor.Edit_jg->setText(price);
        editor.Btn_OKClick();
        QCOMPARE(messages.lastText(), message);
        QCOMPARE(home.scalar("select count(*) from T_Goods").toInt(), 1);
        // A refused save leaves the editor open for correction.
        QVERIFY(editor.isVisible());
        editor.reject();
    }

    // Code, Enter, name, Enter, ... as a clerk types an item: Enter goes on
    // to the name, not to the 自动 switch.
    void enterGoesFromTheCodeToTheName()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_AddGoods editor;
        editor.show();
        // Focus moves and key handling need the editor to be the active window, so the test waits
        // for that.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.Edit_GoodsCode->setFocus();
        // The field is cleared first, because with automatic codes on the editor may open holding
        // a generated code.
        editor.Edit_GoodsCode->clear();
        QTest::keyClicks(editor.Edit_GoodsCode, "SP0001");
        QTest::keyClick(editor.Edit_GoodsCode, Qt::Key_Return);
        // The text goes to whichever widget has focus, so getting it into the name box proves
        // Enter moved the focus there.
        QTest::keyClicks(QApplication::focusWidget(), "Ring");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(editor.Edit_GoodsName->currentText(), QStringLiteral("Ring"));
        // The switch is still on, so Enter did not toggle it on its way past.
        QVERIFY(editor.cb_Auto->isChecked());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.Edit_GoodsUnit));
        editor.reject();
    }

    void withoutAutomaticCodesAnyCodeGoes()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_AddGoods editor;
        editor.show();
        editor.cb_Auto->setChecked(false);
        editor.Edit_GoodsCode->setText("SPX1A");
        editor.Edit_GoodsName->setEditText("戒指");
        editor.Btn_OKClick();
        QCOMPARE(home.scalar("select GoodsCode from T_Goods").toString(), QStringLiteral("SPX1A"));
        // Without automatic codes the code field is left empty after a save.
        QCOMPARE(editor.Edit_GoodsCode->text(), QString());
        // F_GoodsCode stays 0 after a code typed by hand.
        QCOMPARE(home.scalar("select F_GoodsCode from T_SoftInfo").toInt(), 0);
        editor.reject();
    }

    void listFiltersByCategoryAndSearch()
    {
        TestHome home;
        addCategories(home);
        // Two items sit in the children of 01 and one in 02.
        const char *goods[][3] = {{"SP0001", "钻戒", "0101"}, {"SP0002", "钻坠", "0102"}, {"SP0003", "金链", "02"}};
        for (const auto &g : goods)
            home.exec("insert into T_Goods (GoodsCode, GoodsName, Category) values (?, ?, ?)",
                      {g[0], QString::fromUtf8(g[1]), g[2]});
        TFrm_Goods list;
        list.show();
        QCOMPARE(list.StatusBar1->currentMessage(), QStringLiteral("当前共有 3 条商品记录"));
        // Node texts read code-name. Clicking 01 lists the items of its child categories, SP0001
        // and SP0002, and the status bar follows.
        list.TreeView1Click(nodeOf(list.TreeView1, "01-钻石"));
        QCOMPARE(columnValues(home.data()->Qry_Goods, "GoodsCode"), (QStringList{"SP0001", "SP0002"}));
        QCOMPARE(list.StatusBar1->currentMessage(), QStringLiteral("当前共有 2 条商品记录"));
        // The first top-level item shows all three items again.
        list.TreeView1Click(list.TreeView1->topLevelItem(0));
        QCOMPARE(home.data()->Qry_Goods->recordCount(), 3);

        // Btn_SearchClick opens the search dialog modally and blocks in its event loop. The zero
        // timer fires inside that loop, drives the dialog, and closes it so the call returns.
        QTimer::singleShot(0, [&] {
            auto *search = qobject_cast<TFrm_S_Goods *>(QApplication::activeModalWidget());
            QVERIFY(search);
            // Each key typed searches again.
            QTest::keyClicks(search->Edit_Code, QStringLiteral("000"));
            // "000" still matches all three codes; the added "2" narrows the list to SP0002.
            QCOMPARE(home.data()->Qry_Goods->recordCount(), 3);
            QTest::keyClicks(search->Edit_Code, QStringLiteral("2"));
            QCOMPARE(columnValues(home.data()->Qry_Goods, "GoodsCode"), QStringList{"SP0002"});
            QCOMPARE(list.StatusBar1->currentMessage(), QStringLiteral("当前共有 1 条商品记录"));
            search->Edit_Code->clear();
            search->Btn_OKClick();   // all boxes empty: lists all and closes
        });
        list.Btn_SearchClick();
        // After the dialog closes, the list holds all three items again.
        QCOMPARE(home.data()->Qry_Goods->recordCount(), 3);
        grabTo(&list, "goods-list.png");
        list.reject();
    }

    void treeDialogAddsRenamesAndDeletes()
    {
        TestHome home;
        addCategories(home);
        ScriptedMessages messages;
        TFrm_Tree tree;
        // TableName chooses the table the tree edits, and Caption becomes the window title.
        tree.TableName = QStringLiteral("Goods_Category");
        tree.Caption = QStringLiteral("商品分类");
        tree.show();
        QCOMPARE(tree.windowTitle(), QStringLiteral("商品分类"));
        QTreeWidgetItem *ring = nodeOf(tree.TreeView1, "0101-戒指");
        QVERIFY(ring);
        tree.TreeView1Click(ring);
        // A sibling of 0101 is offered the next free code, 0103, because 0102 is taken. Add stays
        // disabled while the new node is open.
        tree.Act_AddSibling->trigger();
        QCOMPARE(tree.Edit_Code->text(), QStringLiteral("0103"));
        QVERIFY(!tree.Act_Add->isEnabled());
        // The checks, in order, keep the add going.
        tree.Edit_Code->setText("01a2");
        // Letters in the code are refused.
        tree.Btn_SaveClick();
        tree.Edit_Code->setText("012");
        // A three-digit code is refused.
        tree.Btn_SaveClick();
        tree.Edit_Code->setText("0102");
        // An existing code is refused.
        tree.Btn_SaveClick();
        tree.Edit_Code->setText("0305");
        // A code whose parent, 03, does not exist is refused. Each refusal keeps the add open, so
        // the next code can be tried.
        tree.Btn_SaveClick();
        QCOMPARE(messages.texts(), (QStringList{"编码必须是数字!", "编码规则出错!", "编码重复!,不能保存!", "编码错误,父节点不存在!"}));
        tree.Edit_Code->setText("0103");
        tree.Edit_Name->setText("手镯");
        // A valid code and name save the node under 01 and enable Add again.
        tree.Btn_SaveClick();
        QVERIFY(tree.Act_Add->isEnabled());
        QCOMPARE(nodeOf(tree.TreeView1, "0103-手镯")->parent()->text(0), QStringLiteral("01-钻石"));

        tree.TreeView1Click(nodeOf(tree.TreeView1, "0103-手镯"));
        tree.Btn_EditClick();
        // While editing, the code cannot change; only the name and the warranty can.
        QVERIFY(!tree.Edit_Code->isEnabled());
        tree.Edit_Name->setText("玉镯");
        // A goods category keeps its months of warranty; "同上级" keeps none.
        QCOMPARE(tree.Spin_Warranty->text(), QStringLiteral("同上级"));
        tree.Spin_Warranty->setValue(36);
        tree.Btn_SaveClick();
        QVERIFY(nodeOf(tree.TreeView1, "0103-玉镯"));
        QCOMPARE(home.scalar("select name from Goods_Category where code='0103'").toString(), QStringLiteral("玉镯"));
        QCOMPARE(home.scalar("select Warranty from Goods_Category where code='0103'").toInt(), 36);
        // The warranty change is logged, from empty to 36.
        QCOMPARE(home.scalar("select Detail from T_Log where TableName='Goods_Category' and Detail like 'Warranty%'").toString(),
                 QStringLiteral("Warranty:  → 36"));
        tree.TreeView1Click(nodeOf(tree.TreeView1, "01-钻石"));
        // The parent has no warranty of its own and reads 0; the child shows its 36 again when
        // selected.
        QCOMPARE(tree.Spin_Warranty->value(), 0);
        tree.TreeView1Click(nodeOf(tree.TreeView1, "0103-玉镯"));
        QCOMPARE(tree.Spin_Warranty->value(), 36);

        // The root cannot be renamed.
        tree.TreeView1Click(tree.TreeView1->topLevelItem(0));
        tree.Btn_EditClick();
        // Saving an edit of the root is refused with a message, and Cancel ends the edit.
        tree.Btn_SaveClick();
        QCOMPARE(messages.lastText(), QStringLiteral("请点击取消按钮再重新选择一个节点进行编辑!"));
        tree.Btn_CancelClick();

        tree.TreeView1Click(nodeOf(tree.TreeView1, "01-钻石"));
        tree.Btn_DeleteClick();
        // 01 has three children, 0101, 0102 and 0103, so it cannot be deleted.
        QCOMPARE(messages.lastText(), QStringLiteral("不能删除有子目录的目录，请先删除子目录！\n该目录下有 3 个子目录。"));
        // The scripted Ok answers the delete confirmation.
        messages.answers = {Messages::Ok};
        tree.TreeView1Click(nodeOf(tree.TreeView1, "0103-玉镯"));
        tree.Btn_DeleteClick();
        QCOMPARE(messages.lastText(), QStringLiteral("你真的要删除所选择的目录吗？"));
        QVERIFY(!nodeOf(tree.TreeView1, "0103-玉镯"));
        // Only the category added here is gone; the four from addCategories remain.
        QCOMPARE(home.scalar("select count(*) from Goods_Category").toInt(), 4);
        grabTo(&tree, "category-tree.png");
    }

    void pickingACategoryFillsTheGoodsEditor()
    {
        TestHome home;
        addCategories(home);
        TFrm_Main main;
        TFrm_AddGoods editor;
        editor.show();
        // The category button opens the tree modally. The timer double-clicks 0102 inside that
        // dialog's loop, which picks the node and lets Edit_CategoryButtonClick return.
        QTimer::singleShot(0, [&] {
            auto *tree = qobject_cast<TFrm_Tree *>(QApplication::activeModalWidget());
            QVERIFY(tree);
            QTreeWidgetItem *item = nodeOf(tree->TreeView1, "0102-吊坠");
            QVERIFY(item);
            emit tree->TreeView1->itemDoubleClicked(item, 0);
        });
        editor.Edit_CategoryButtonClick();
        QCOMPARE(editor.Edit_Category->text(), QStringLiteral("吊坠"));
        // The editor shows the name and keeps the code apart from it.
        QCOMPARE(editor.categoryCode(), QStringLiteral("0102"));
        editor.reject();
    }

    void salesQueryWindow()
    {
        TestHome home;
        home.exec("insert into T_SALE (BillCode, BillDate, CustName, oldbill) values ('XS202403010001', '2024-03-01', '王芳', '138')");
        home.exec("insert into T_SALE (BillCode, BillDate, CustName, oldbill) values ('XS202403020001', '2024-03-02', '李强', '139')");
        // Three lines over two March bills: 100.5 + 20 + 7.25 = 127.75. The second line has no
        // barcode.
        const char *lines[][4] = {{"XS202403010001", "SP0001", "6901", "100.5"}, {"XS202403010001", "SP0002", "", "20"},
                                  {"XS202403020001", "SP0001", "6903", "7.25"}};
        for (const auto &l : lines)
            home.exec("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, tm, Number, SaleMoney) values (?, ?, '戒指', ?, 1, ?)",
                      {l[0], l[1], l[2], l[3]});
        TFrm_A_Sale window;
        window.resize(1200, 500);
        window.show();
        // The range opens from the first of the current month to today, so it is typed over to
        // cover March 2024.
        QCOMPARE(window.DateTimePicker1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        QCOMPARE(window.DateTimePicker2->date(), QDate::currentDate());
        typeDate(window.DateTimePicker1, QDate(2024, 3, 1));
        typeDate(window.DateTimePicker2, QDate(2024, 3, 31));
        window.BitBtn1Click();
        // The query has one row per line, so two bills give three rows.
        QCOMPARE(home.data()->Qry_Count->recordCount(), 3);
        // The footer sums SaleMoney over the lines: 127.75.
        QCOMPARE(window.Grid_Sale->footerText("SaleMoney").toDouble(), 127.75);
        // Filtering by SP0001 keeps its two lines, one on each bill.
        window.Edit_GoodsCode->setText("SP0001");
        window.BitBtn1Click();
        QCOMPARE(home.data()->Qry_Count->recordCount(), 2);
        grabTo(&window, "sales-query.png");
    }
};

QTEST_MAIN(TestGoodsWindows)
#include "tst_goodswindows.moc"
