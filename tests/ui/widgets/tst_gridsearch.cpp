// Typing in a grid: the incremental search over the whole dataset, also the
// rows not fetched yet.
#include "ui/widgets/DataGrid.h"
#include "core/db/DatasetModel.h"
#include "TestSupport.h"

#include <QScrollBar>
#include <QTest>

namespace {

// 500 customers KH0001 .. KH0500, more than the dataset's first page; the
// names are "Kunde nnn" but for "Zhang Wei" at KH0300 and "zhao li" at KH0450.
Dataset *openCustomers(TestHome &home)
{
    home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                             "insert into Custom (CustCode, Company) "
                             "select 'KH' || substr(cast(10000 + i as text), 2), 'Kunde ' || substr(cast(1000 + i as text), 2) from n"));
    home.exec(QStringLiteral("update Custom set Company = 'Zhang Wei' where CustCode = 'KH0300'"));
    home.exec(QStringLiteral("update Custom set Company = 'zhao li' where CustCode = 'KH0450'"));
    Dataset *ds = home.data()->Qry_Cust;
    if (!home.data()->OpenSql(ds, QStringLiteral("select * from Custom order by CustCode")))
        qFatal("%s", qPrintable(home.data()->lastError()));
    return ds;
}

void showGrid(DataGrid &grid, Dataset *ds)
{
    grid.setDataset(ds);
    grid.setColumns({{QStringLiteral("CustCode"), QStringLiteral("编号")}, {QStringLiteral("Company"), QStringLiteral("姓名")}});
    grid.resize(400, 300);
    grid.show();
}

void makeCurrent(DataGrid &grid, int row, int column)
{
    grid.view()->setCurrentIndex(grid.model()->index(row, column));
}

} // namespace

class TestGridSearch : public QObject
{
    Q_OBJECT

private slots:
    // Characters typed in quick succession seek one text in the current
    // column, from the current row on and then from the top, fetching rows
    // as the search reaches them.
    void typingMovesToTheFirstRowStartingWithTheText_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expectedRow");   // 0-based; -1: stays where it was
        QTest::newRow("beyond the first page") << 0 << 0 << QStringLiteral("kh0450") << 449;
        QTest::newRow("the current row itself") << 449 << 0 << QStringLiteral("KH04") << 449;
        QTest::newRow("current column only") << 0 << 1 << QStringLiteral("ZHA") << 299;
        QTest::newRow("text added to the text") << 0 << 1 << QStringLiteral("zhao") << 449;
        QTest::newRow("from the top again") << 460 << 1 << QStringLiteral("zhang") << 299;
        QTest::newRow("no row starts with it") << 5 << 0 << QStringLiteral("KH9") << -1;
        QTest::newRow("only the start counts") << 0 << 1 << QStringLiteral("Wei") << -1;
    }
    void typingMovesToTheFirstRowStartingWithTheText()
    {
        QFETCH(int, startRow);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, expectedRow);
        TestHome home;
        Dataset *ds = openCustomers(home);
        QVERIFY(ds->heldCount() < 450);
        DataGrid grid;
        showGrid(grid, ds);
        if (startRow >= ds->fetchedCount())
            ds->fetchAll();
        makeCurrent(grid, startRow, column);
        QCOMPARE(ds->currentRow(), startRow);

        QTest::keyClicks(grid.view(), typed);
        const int row = expectedRow < 0 ? startRow : expectedRow;
        QCOMPARE(ds->currentRow(), row);
        QCOMPARE(grid.view()->currentIndex().row(), row);
        QCOMPARE(grid.view()->currentIndex().column(), column);
        QCOMPARE(grid.selectedRows(), QList<int>{row});
    }

    // Ctrl+End, the scroll bar's thumb at the bottom and a search that finds
    // nothing: each reaches the end of a long list at once, holding only a
    // window of its rows.
    void everyWayToTheEndOfALongList_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+End") << QStringLiteral("key");
        QTest::newRow("thumb at the bottom") << QStringLiteral("thumb");
        QTest::newRow("search finding nothing") << QStringLiteral("search");
    }
    void everyWayToTheEndOfALongList()
    {
        QFETCH(QString, way);
        TestHome home;
        home.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000) "
                                 "insert into Custom (CustCode, Company) select 'L' || substr(cast(100000 + i as text), 2), '客户' from n"));
        Dataset *ds = home.data()->Qry_Cust;
        QVERIFY(home.data()->OpenSql(ds, QStringLiteral("select * from Custom order by CustCode")));
        DataGrid grid;
        showGrid(grid, ds);
        QCOMPARE(grid.model()->rowCount(), 30000);
        if (way == u"key") {
            makeCurrent(grid, 0, 0);
            QTest::keyClick(grid.view(), Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(ds->currentRow(), 29999);
            QCOMPARE(ds->fieldText(QStringLiteral("CustCode")), QStringLiteral("L30000"));
        } else if (way == u"thumb") {
            QScrollBar *bar = grid.view()->verticalScrollBar();
            bar->setValue(bar->maximum());
            const QModelIndex bottom = grid.view()->indexAt(QPoint(5, grid.view()->viewport()->height() - 5));
            QVERIFY(bottom.isValid());
            QCOMPARE(bottom.data().toString(), QStringLiteral("L30000"));
            QCOMPARE(bottom.row(), 29999);
        } else {
            makeCurrent(grid, 3, 0);
            QTest::keyClicks(grid.view(), QStringLiteral("nothing"));
            QCOMPARE(ds->currentRow(), 3);
            QTest::keyClick(grid.view(), Qt::Key_Escape);
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClicks(grid.view(), QStringLiteral("L2999"));
            QCOMPARE(ds->currentRow(), 29989);
        }
        QVERIFY(ds->heldCount() <= 1000);
    }

    // After a pause longer than the keyboard input interval the text sought
    // starts anew.
    void aPauseStartsANewText()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        DataGrid grid;
        showGrid(grid, ds);
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(100);
        QTest::keyClicks(grid.view(), QStringLiteral("KH03"));
        QCOMPARE(ds->currentRow(), 299);
        QTest::qWait(200);
        QTest::keyClicks(grid.view(), QStringLiteral("KH04"));
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(ds->currentRow(), 399);
    }
};

QTEST_MAIN(TestGridSearch)
#include "tst_gridsearch.moc"
