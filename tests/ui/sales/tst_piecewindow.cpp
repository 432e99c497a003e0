// 货品档案 as the counter uses it: a scanned code and Enter show the piece's
// sale, its repairs and its warranty; a double click on the sale opens its
// customer in the customer browser.
#include "TestSupport.h"
#include "core/base/Session.h"
#include "core/db/Dataset.h"
#include "ui/sales/U_PieceHistory.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

class TestPieceWindow : public QObject
{
    Q_OBJECT
private slots:
    void scannedPieceShowsItsStory()
    {
        TestHome home;
        ScriptedMessages messages;
        // The operator gets all rights so the piece window's menu action can run.
        CurrentOperator() = TCurrentOperator();
        CurrentOperator().UserName = QStringLiteral("Admin");
        CurrentOperator().Rights.fill(true);
        // The piece was sold two months ago, so it is still inside the twelve-month warranty whose
        // end date the label shows.
        const QDate sold = QDate::currentDate().addMonths(-2);
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C1', '王芳'), ('C2', '张伟')"));
        home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName, Units, tm) values ('SP1', '金戒指', 'ZS-001', '690001')"));
        home.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName) values ('XS1', ?, 'C2', '张伟')"), {sold});
        home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, tm, SaleMoney) "
                                 "values ('XS1', 'SP1', '金戒指', '690001', 1999)"));
        // The repairs are inserted newest first; the grid lists WX-1 first, the earlier repair
        // date.
        home.exec(QStringLiteral("insert into T_Schedule (danhao, repairdate, tm, code) values "
                                 "('WX-2', '2026-02-01', '690001', '掉钻'), ('WX-1', '2026-01-01', '690001', '变形')"));

        TFrm_Main main;
        main.operatorLoggedIn();
        main.action(QStringLiteral("M_Piece"))->trigger();
        // The menu action creates the window as a child of the main window, where findChild finds
        // it.
        auto *w = main.findChild<TFrm_PieceHistory *>();
        QVERIFY(w);
        // A scanner types the code and Enter.
        QTest::keyClicks(w->Edit_Code, QStringLiteral("690001"));
        QTest::keyClick(w->Edit_Code, Qt::Key_Return);
        QCOMPARE(w->Grid_Sales->rowCount(), 1);
        QCOMPARE(w->Grid_Repairs->rowCount(), 2);
        QCOMPARE(w->Grid_Repairs->item(0, 0)->text(), QStringLiteral("WX-1"));
        QVERIFY2(w->Label_Warranty->text().startsWith(QStringLiteral("保修: 保修期内（至 %1）")
                                                              .arg(sold.addMonths(12).toString(QStringLiteral("yyyy-MM-dd")))),
                 qPrintable(w->Label_Warranty->text()));
        // The goods label includes the item's Units value.
        QVERIFY(w->Label_Goods->text().contains(QStringLiteral("ZS-001")));

        // Double-clicking the sale row moves the customer query to C2, the sale's customer, and
        // not to C1, which comes first in the table.
        emit w->Grid_Sales->cellDoubleClicked(0, 3);
        QCOMPARE(home.data()->Qry_Cust->fieldText(QStringLiteral("CustCode")), QStringLiteral("C2"));
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestPieceWindow)
#include "tst_piecewindow.moc"
