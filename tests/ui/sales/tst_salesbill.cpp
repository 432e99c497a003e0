// The sales bill editor and the goods picker: lines picked and typed, the
// saves, the duplicate number, cancelling, and the bill record commands.
#include "core/base/Session.h"
#include "core/db/Dataset.h"
#include "core/db/NameOrder.h"
#include "core/db/DatasetModel.h"
#include "core/db/ScopedConnection.h"
#include "TestSupport.h"
#include "ui/sales/U_Addxs.h"
#include "ui/sales/U_SelectGoods.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Numbers for new bills are XS, today's date as yyyyMMdd and a four-digit sequence, for example
// XS202403010001. The prefix is computed once for the run.
const QString Prefix = QStringLiteral("XS") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

// Adds customer C1, whose mobile number fills the old-bill field, and three goods priced 12.5,
// 1.23456 and 300. It opens the customer query and the bill query that the editor works from; the
// bill query takes the customer code as its parameter.
void addCustomerAndGoods(TestHome &home)
{
    home.exec("insert into Custom (CustCode, Company, mobile) values ('C1', '王芳', '13800001111')");
    const char *goods[][4] = {{"SP0001", "钻石戒指", "12.5", "6901"}, {"SP0002", "黄金项链", "1.23456", "6902"},
                              {"SP0003", "铂金手链", "300", "6903"}};
    for (const auto &g : goods)
        home.exec("insert into T_Goods (GoodsCode, GoodsName, jg, tm, SalePrice, InPrice) values (?, ?, ?, ?, '0.3ct', '3g')",
                  {g[0], QString::fromUtf8(g[1]), QString::fromLatin1(g[2]).toDouble(), g[3]});
    TFrm_Data *d = home.data();
    QVERIFY(d->OpenSql(d->Qry_Cust, "select * from Custom order by custid"));
    QVERIFY(d->OpenSql(d->Qry_xs, "select * from T_SALE where CustCode=:CustCode order by SaleID"));
}

// Stores a bill for C1 made by 老李, with one line per code: quantity 1, price 10, discount 1, money
// 10. An empty code stores a line without a goods code. The bill query is then refreshed and moved
// to its last row, so the editor opens on this bill.
void storeBill(TestHome &home, const QString &code, const QStringList &goods)
{
    home.exec("insert into T_SALE (BillCode, BillDate, CustCode, CustName, F_User) values (?, '2024-01-05', 'C1', '王芳', '老李')",
              {code});
    for (const QString &g : goods)
        home.exec("insert into T_SALEDetail (BillCode, GoodsCode, Number, SalePrice, Discount, SaleMoney) "
                  "values (?, ?, 1, 10, 1, 10)", {code, g});
    QVERIFY(home.data()->Qry_xs->refresh());
    QVERIFY(home.data()->Qry_xs->last());
}

// Picks the goods codes in the picker the editor opens, as a user would.
void pickInPicker(TFrm_Addxs &editor, const QStringList &codes, int *leftInList = nullptr)
{
    // The picker opens modally, so the timer works it from inside its loop: it finds each code,
    // selects it, optionally counts what is left, and rejects the picker so SpeedButton1Click
    // returns. The references captured by the lambda are still alive, because it runs before that
    // call returns.
    QTimer::singleShot(0, [&] {
        auto *picker = qobject_cast<TFrm_SelectGoods *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        for (const QString &code : codes) {
            QVERIFY(picker->Qry_SelectGoods->locate("GoodsCode", code));
            picker->Btn_SelectClick();
        }
        if (leftInList)
            *leftInList = picker->Qry_SelectGoods->recordCount();
        picker->reject();
    });
    editor.SpeedButton1Click();
}

// Moves to the line, sets its quantity and discount, and posts it, so the money is worked out as
// the editor would work it.
void setQuantity(Dataset *lines, int row, double number, double discount)
{
    QVERIFY(lines->moveTo(row));
    QVERIFY(lines->setFieldValue("Number", number));
    QVERIFY(lines->setFieldValue("Discount", discount));
    QVERIFY(lines->post());
}

// Types a goods code into a new line and presses Enter in its column.
void typeCode(TFrm_Addxs &editor, const QString &code)
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    // The new empty line becomes the current one, which setFieldValue then writes.
    editor.appendEmptyLine();
    QVERIFY(lines->setFieldValue("GoodsCode", code));
    QTableView *view = editor.DBGridEh1->view();
    // Enter looks up a code only in the GoodsCode column, so the current cell must be there.
    QCOMPARE(editor.DBGridEh1->model()->fieldOf(view->currentIndex().column()), QStringLiteral("GoodsCode"));
    QTest::keyClick(view, Qt::Key_Return);
}

// Types into a line's cell as a clerk does: the first key opens the cell's
// editor (F2 opens it without typing), the rest go to it, Enter ends it.
void typeIntoCell(TFrm_Addxs &editor, int row, const QString &field, const QString &text)
{
    QTableView *view = editor.DBGridEh1->view();
    const QStringList columns = editor.DBGridEh1->model()->columns();
    // Columns are matched without regard to case. A field that is not found gives the column past
    // the end, whose invalid index fails the check below.
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [&](const QString &c) { return c.compare(field, Qt::CaseInsensitive) == 0; });
    const QModelIndex at = editor.DBGridEh1->model()->index(row, int(column - columns.begin()));
    QVERIFY2(at.isValid(), qPrintable(field));
    view->setCurrentIndex(at);
    // Text beyond ASCII (full-width digits) comes from the input method.
    const bool typedByKeys = !text.isEmpty() && text.at(0).unicode() < 0x80;
    // An ASCII first character is typed and opens the cell's editor. Otherwise F2 opens it, and
    // non-empty text is committed through an input method event. Empty text opens the cell and
    // leaves it as shown.
    if (typedByKeys)
        QTest::keyClicks(view, text.left(1));
    else
        QTest::keyClick(view, Qt::Key_F2);
    QWidget *cell = view->indexWidget(at);
    QVERIFY2(cell, qPrintable(field));
    if (typedByKeys) {
        QTest::keyClicks(cell, text.mid(1));
    } else if (!text.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(cell, &commit);
    }
    QTest::keyClick(cell, Qt::Key_Return);
    // The cell's value is written after the key, as the window's events run.
    QCoreApplication::processEvents();
}

// Each stored line is read as one space-joined text, in the order the lines were stored.
QStringList storedLines(TestHome &home)
{
    return rowsAsText(home, QStringLiteral("select BillCode, GoodsCode, Number, SaleMoney from T_SALEDetail order by BillDetailID"));
}

} // namespace

class TestSalesBill : public QObject
{
    Q_OBJECT

private slots:
    // Resets the operator before each case; unlike the goods tests, no rights are granted.
    void init()
    {
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("小王");
    }

    void newBillWithPickedAndTypedLines()
    {
        TestHome home;
        addCustomerAndGoods(home);
        ScriptedMessages messages;
        TFrm_Addxs editor;
        editor.IsAdd = true;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("新增销售单"));
        // The first bill of the day ends in 0001. The old-bill field takes the customer's mobile
        // number, and the operator and the current customer are filled in.
        QCOMPARE(editor.Edit_Bill->text(), Prefix + "0001");
        QCOMPARE(editor.Edit_oldbill->text(), QStringLiteral("13800001111"));
        QCOMPARE(editor.Edit_User->text(), QStringLiteral("小王"));
        QCOMPARE(editor.Combo_Cust->currentText(), QStringLiteral("王芳"));

        int left = -1;
        // Three goods, two picked, leave one in the picker's list.
        pickInPicker(editor, {"SP0001", "SP0002"}, &left);
        QCOMPARE(left, 1);   // the picked rows left the picker's list
        Dataset *lines = home.data()->Qry_BillDetail;
        QCOMPARE(lines->recordCount(), 2);
        QCOMPARE(lines->value(0, "Number").toDouble(), 0.0);
        // 3 × 12.5 × 0.9 = 33.75.
        setQuantity(lines, 0, 3, 0.9);
        // 1 × 1.23456 × 1 gives 1.2346, rounded to four decimals.
        setQuantity(lines, 1, 1, 1);
        QCOMPARE(lines->value(0, "MONEY").toDouble(), 33.75);
        QCOMPARE(lines->value(1, "MONEY").toDouble(), 1.2346);

        // A known code typed into a new line fills in the name and a quantity of 1.
        typeCode(editor, "SP0003");
        QCOMPARE(lines->fieldValue("GoodsName").toString(), QStringLiteral("铂金手链"));
        QCOMPARE(lines->fieldValue("Number").toDouble(), 1.0);
        typeCode(editor, "NOPE");
        QCOMPARE(messages.lastText(), QStringLiteral("商品\"NOPE\"不存在，请检查输入!"));
        // After an unknown code, the cursor goes back to the first column.
        QCOMPARE(editor.DBGridEh1->view()->currentIndex().column(), 0);
        // The line with the unknown code is left out, as are blank lines.
        QVERIFY(lines->locate("GoodsCode", "NOPE"));
        QVERIFY(lines->setFieldValue("GoodsCode", QString()));
        QVERIFY(lines->post());

        editor.Memo1->setPlainText("生日礼物");
        // The line with a blank code is left out, so three lines are stored.
        editor.Btn_OKClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const QString bill = Prefix + "0001";
        QCOMPARE(storedLines(home), (QStringList{bill + " SP0001 3 33.75", bill + " SP0002 1 1.2346", bill + " SP0003 1 300"}));
        compareRow(home.row("select * from T_SALE"), {{"BillCode", bill}, {"CustCode", "C1"}, {"CustName", QStringLiteral("王芳")},
                                                      {"F_User", QStringLiteral("小王")}, {"memo", QStringLiteral("生日礼物")},
                                                      {"oldbill", "13800001111"}});
        // The customer's name is kept with its order key, read as a name.
        QCOMPARE(home.scalar("select CustNameSort from T_SALE"),
                 NameOrder::keyValue(home.data()->ADOConnection1(), "CustName", QStringLiteral("王芳")));
        // The sales list shows the new bill as its current row, with its lines.
        QCOMPARE(home.data()->Qry_xs->fieldText("BillCode"), bill);
        QCOMPARE(columnValues(lines, "GoodsCode"), (QStringList{"SP0001", "SP0002", "SP0003"}));
    }

    // Quantities, discounts and prices are typed with their decimals and
    // stored exactly; a value not typed over is not rounded; letters in a
    // number column are refused in the cell.
    void linesTakeNumbersAsTyped()
    {
        TestHome home;
        addCustomerAndGoods(home);
        ScriptedMessages messages;
        TFrm_Addxs editor;
        editor.show();
        pickInPicker(editor, {"SP0001", "SP0002"});
        // 12.36 × 0.9 = 11.124, and 11.124 × 1.2346 = 13.73369, stored as 13.7337.
        typeIntoCell(editor, 0, "Number", "12.36");
        typeIntoCell(editor, 0, "Discount", "0.9");
        typeIntoCell(editor, 0, "SalePrice", "1.2346");
        // A full-width digit from the input method is stored as 2.
        typeIntoCell(editor, 1, "Number", "２");
        // Five decimals are refused with a message. The line keeps its price of 1.2346, and 2 ×
        // 1.2346 = 2.4692.
        typeIntoCell(editor, 1, "SalePrice", "1.23456");
        // Letters in the points column are refused, so no line stores a non-zero value there.
        typeIntoCell(editor, 1, "jf", "abc");
        QCOMPARE(messages.texts(), (QStringList{QStringLiteral("\"单价\"最多填写4位小数!"),
                                                QStringLiteral("\"积分\"只能填写数字!")}));
        editor.Btn_OKClick();
        QCOMPARE(rowsAsText(home, "select GoodsCode, Number, Discount, SalePrice, SaleMoney from T_SALEDetail order by BillDetailID"),
                 (QStringList{"SP0001 12.36 0.9 1.2346 13.7337", "SP0002 2 1 1.2346 2.4692"}));
        QCOMPARE(home.scalar("select count(*) from T_SALEDetail where jf is not null and jf <> 0").toInt(), 0);
    }

    // A stored price with more decimals than a cell shows stays as stored
    // when its cell is opened and left.
    void aCellLeftAsShownWritesNothing()
    {
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        // The price is written with six decimals, more than a cell shows.
        home.exec("update T_SALEDetail set SalePrice=1.234567");
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        // The price cell is opened and left without typing, so its stored value must survive the
        // save while Number changes.
        typeIntoCell(editor, 0, "SalePrice", QString());
        typeIntoCell(editor, 0, "Number", "3");
        editor.Btn_OKClick();
        QCOMPARE(home.scalar("select SalePrice from T_SALEDetail").toDouble(), 1.234567);
        QCOMPARE(home.scalar("select Number from T_SALEDetail").toDouble(), 3.0);
    }

    // Enter in a header field moves on; only 保存 saves, and a bill without
    // lines, or with a line of quantity or money 0, is saved only when the
    // clerk says so.
    void savingAsksAboutEmptyLines_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("question");
        QTest::newRow("no lines") << QStringList() << QStringLiteral("本单没有商品明细，确定要保存吗？");
        QTest::newRow("quantity 0") << QStringList{"SP0001"}
                                    << QStringLiteral("以下商品的数量或金额为0：\nSP0001 钻石戒指\n确定要保存吗？");
    }
    void savingAsksAboutEmptyLines()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, question);
        TestHome home;
        addCustomerAndGoods(home);
        ScriptedMessages messages;
        // The answers are used in order: No declines the first save, and Yes accepts the second.
        messages.answers = {Messages::No, Messages::Yes};
        TFrm_Addxs editor;
        editor.show();
        if (!picked.isEmpty())
            pickInPicker(editor, picked);
        editor.Edit_oldbill->setFocus();
        // Enter in the old-bill field only moves the focus; it neither saves nor asks anything.
        QTest::keyClick(editor.Edit_oldbill, Qt::Key_Return);
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.Edit_oldbill->hasFocus());
        QVERIFY(messages.shown.isEmpty());
        editor.Btn_OKClick();
        // The question depends on the row: one for no lines, one for a line of quantity 0.
        QCOMPARE(messages.texts(), QStringList{question});
        QVERIFY(editor.isVisible());
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 0);
        editor.Btn_OKClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 1);
    }

    // 打印 with unsaved changes asks: 取消 does nothing, 否 leaves the
    // changes unsaved (the stored bill prints), 是 saves first.
    void printingAnEditedBillAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("storedMemo");
        QTest::addColumn<bool>("open");
        // Only 是 saves the memo and closes the editor; 取消 and 否 leave the editor open and the
        // stored memo empty.
        QTest::newRow("取消") << int(Messages::Cancel) << QString() << true;
        QTest::newRow("否") << int(Messages::No) << QString() << true;
        QTest::newRow("是") << int(Messages::Yes) << QStringLiteral("改过") << false;
    }
    void printingAnEditedBillAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, storedMemo);
        QFETCH(bool, open);
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        ScriptedMessages messages;
        messages.answers = {answer};
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        // With nothing changed, printing asks nothing.
        editor.Btn_PrintClick();
        QVERIFY(messages.shown.isEmpty());   // nothing changed: nothing to ask
        editor.Memo1->setPlainText(QStringLiteral("改过"));
        editor.Btn_PrintClick();
        QCOMPARE(messages.lastText(), QStringLiteral("单据已修改，打印前要先保存吗？\n否：打印已保存的单据。"));
        QCOMPARE(home.scalar("select memo from T_SALE").toString(), storedMemo);
        QCOMPARE(editor.isVisible(), open);
    }

    // Another workstation deleted the bill being edited: the save says so and
    // stores nothing, not even the new lines. Changed there, the clerk chooses.
    void editedBillChangedOrDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedMemo");
        QTest::addColumn<int>("lines");
        // Deleted elsewhere, the save stores nothing, and only the original line remains.
        // Overwrite keeps this editor's memo and its new line, two lines in all. Reread takes the
        // other memo and drops the new line.
        QTest::newRow("deleted") << "delete from T_SALE" << int(Messages::Ok)
                                 << QStringLiteral("单据 XS202401050001 已被其他工作站删除，不能保存!") << QString() << 1;
        QTest::newRow("changed, 仍然保存") << "update T_SALE set memo='他们的'" << int(Messages::Overwrite)
                                        << QStringLiteral("该记录已被其他工作站修改") << QStringLiteral("我的") << 2;
        QTest::newRow("changed, 重新读取") << "update T_SALE set memo='他们的'" << int(Messages::Reread)
                                        << QStringLiteral("该记录已被其他工作站修改") << QStringLiteral("他们的") << 1;
    }
    void editedBillChangedOrDeletedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(QString, storedMemo);
        QFETCH(int, lines);
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        ScriptedMessages messages;
        messages.answers = {answer};
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        pickInPicker(editor, {"SP0002"});
        // The picked line gets quantity 1 at row 1, so the save has a new line to store.
        setQuantity(home.data()->Qry_BillDetail, 1, 1, 1);
        editor.Memo1->setPlainText(QStringLiteral("我的"));
        // A second connection to the same database changes the bill as another workstation would.
        ScopedConnection other(home.connectionString());
        QVERIFY(other.exec(elsewhere));
        editor.Btn_OKClick();
        // Only the start is compared, because the message about a changed record goes on after it.
        QVERIFY2(messages.lastText().startsWith(message), qPrintable(messages.lastText()));
        QCOMPARE(home.scalar("select memo from T_SALE").toString(), storedMemo);
        QCOMPARE(home.scalar("select count(*) from T_SALEDetail").toInt(), lines);
        if (answer == Messages::Reread)
            QCOMPARE(editor.Memo1->toPlainText(), storedMemo);
    }

    // A stored line without a goods code (older data) stays when the bill
    // is saved; the navigator asks before it drops unsaved line changes.
    void storedLinesStayAndTheNavigatorAsks()
    {
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        // The second bill, on which the editor opens, has one line with a goods code and one
        // without.
        storeBill(home, "XS202401060001", {"SP0002", ""});
        ScriptedMessages messages;
        messages.answers = {Messages::No};
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        Dataset *lines = home.data()->Qry_BillDetail;
        QVERIFY(lines->first());
        // SpeedButton2Click deletes the current line, here SP0002.
        editor.SpeedButton2Click();
        QTest::mouseClick(editor.DBNavigator1->Nav_First, Qt::LeftButton);
        // Answering No keeps the unsaved changes, so the editor stays on the same bill with one
        // line left.
        QCOMPARE(messages.lastText(), QStringLiteral("本单的修改尚未保存，要放弃这些修改吗？"));
        QCOMPARE(editor.Edit_Bill->text(), QStringLiteral("XS202401060001"));
        QCOMPARE(lines->recordCount(), 1);
        editor.Btn_OKClick();
        // The save removes SP0002, and the line without a code stays.
        QCOMPARE(storedLines(home), (QStringList{"XS202401050001 SP0001 1 10", "XS202401060001  1 10"}));
    }

    void navigatorMovesThroughTheCustomersBills()
    {
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        storeBill(home, "XS202401060001", {"SP0002", "SP0003"});
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        // The editor opens on the customer's last bill; First moves it to the earlier bill, and
        // the lines follow.
        QCOMPARE(editor.Edit_Bill->text(), QStringLiteral("XS202401060001"));
        QTest::mouseClick(editor.DBNavigator1->Nav_First, Qt::LeftButton);
        QCOMPARE(editor.Edit_Bill->text(), QStringLiteral("XS202401050001"));
        QCOMPARE(columnValues(home.data()->Qry_BillDetail, "GoodsCode"), QStringList{"SP0001"});
        editor.reject();
    }

    void duplicateNumberGivesANewOne()
    {
        TestHome home;
        addCustomerAndGoods(home);
        ScriptedMessages messages;
        TFrm_Addxs editor;
        editor.show();
        pickInPicker(editor, {"SP0001"});
        // Another workstation saves a bill under the number shown.
        home.exec("insert into T_SALE (BillCode) values (?)", {Prefix + "0001"});
        editor.Btn_OKClick();
        QCOMPARE(messages.lastText(), QStringLiteral("单据编号有重复，程序将自动生成新的编号!"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("提醒"));
        QVERIFY(editor.isVisible());
        // The editor offers the next sequence number and stays open; the second OK saves under it.
        QCOMPARE(editor.Edit_Bill->text(), Prefix + "0002");
        editor.Btn_OKClick();
        QCOMPARE(storedLines(home), QStringList{Prefix + "0002 SP0001 0 0"});
    }

    void cancelStoresNothing()
    {
        TestHome home;
        addCustomerAndGoods(home);
        TFrm_Addxs editor;
        editor.show();
        pickInPicker(editor, {"SP0001", "SP0003"});
        editor.reject();
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 0);
        QVERIFY(storedLines(home).isEmpty());
        // Cancelling also empties the shared line list and leaves no pending updates in it.
        QVERIFY(!home.data()->Qry_BillDetail->hasPendingUpdates());
        QCOMPARE(home.data()->Qry_BillDetail->recordCount(), 0);
    }

    void deletedLineComesBackOnCancel()
    {
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001", "SP0002"});
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("保存销售单"));
        // An existing bill shows the user who stored it, not the current operator.
        QCOMPARE(editor.Edit_User->text(), QStringLiteral("老李"));
        Dataset *lines = home.data()->Qry_BillDetail;
        QCOMPARE(lines->recordCount(), 2);
        QVERIFY(lines->first());
        editor.SpeedButton2Click();
        QCOMPARE(lines->recordCount(), 1);
        editor.reject();
        // Cancelling leaves both stored lines in the table.
        QCOMPARE(storedLines(home), (QStringList{"XS202401050001 SP0001 1 10", "XS202401050001 SP0002 1 10"}));
        // The shared line list shows the stored bill again, for the print.
        QCOMPARE(columnValues(lines, "GoodsCode"), (QStringList{"SP0001", "SP0002"}));
    }

    void pickingGoodsAlreadyOnTheBillAsks()
    {
        TestHome home;
        addCustomerAndGoods(home);
        storeBill(home, "XS202401050001", {"SP0001"});
        ScriptedMessages messages;
        messages.answers = {Messages::No, Messages::Yes};
        TFrm_Addxs editor;
        editor.IsAdd = false;
        editor.show();
        pickInPicker(editor, {"SP0001"});
        // SP0001 is already on the bill, so the first pick asks and is declined; the second pick
        // is answered Yes and adds it again.
        QCOMPARE(messages.lastText(), QStringLiteral("SP0001已经添加，还要添加吗？"));
        QCOMPARE(messages.shown.last().title, QStringLiteral("询问"));
        QCOMPARE(home.data()->Qry_BillDetail->recordCount(), 1);
        pickInPicker(editor, {"SP0001"});
        QCOMPARE(home.data()->Qry_BillDetail->recordCount(), 2);
        editor.Btn_OKClick();
        QCOMPARE(home.scalar("select count(*) from T_SALEDetail where GoodsCode='SP0001'").toInt(), 2);
    }

    void failedSaveStoresNothing()
    {
        TestHome home;
        addCustomerAndGoods(home);
        // refuseChange makes the insert of the SP0003 line fail with "disk full".
        home.refuseChange("insert", "T_SALEDetail", "new.GoodsCode='SP0003'", "disk full");
        ScriptedMessages messages;
        TFrm_Addxs editor;
        editor.show();
        pickInPicker(editor, {"SP0001", "SP0003"});
        editor.Btn_OKClick();
        // The whole bill is lost: after the error message the editor closes, and neither the bill
        // nor its SP0001 line is stored.
        QCOMPARE(messages.lastText(), QStringLiteral("数据出错,单据不能保存!"));
        QVERIFY(!editor.isVisible());
        QCOMPARE(home.scalar("select count(*) from T_SALE").toInt(), 0);
        QVERIFY(storedLines(home).isEmpty());
    }

    void grab()
    {
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("AFTERSALES_GRAB_DIR not set");
        TestHome home;
        addCustomerAndGoods(home);
        TFrm_Addxs editor;
        editor.show();
        pickInPicker(editor, {"SP0001", "SP0002"});
        setQuantity(home.data()->Qry_BillDetail, 0, 2, 0.95);
        QTest::qWait(50);
        editor.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/sales-bill.png"));
        // A picker is built directly in AddLines mode only for its screenshot.
        TFrm_SelectGoods picker(TFrm_SelectGoods::AddLines);
        picker.show();
        QTest::qWait(50);
        picker.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/goods-picker.png"));
        editor.reject();
    }
};

QTEST_MAIN(TestSalesBill)
#include "tst_salesbill.moc"
