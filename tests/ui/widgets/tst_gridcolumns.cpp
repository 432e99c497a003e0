// Grids bound from the column metadata: binding, saving, the column
// dialogs, the sort text, footer sums and printing.
#include "PdfText.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/DatasetModel.h"
#include "ui/widgets/GridBinding.h"
#include "TestSupport.h"
#include "ui/widgets/U_Field.h"
#include "ui/widgets/U_FieldShow.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

// Each test fills Custom through TestHome, rewrites T_FieldShow rows and then binds or saves a
// DataGrid against them.
class TestGridColumns : public QObject
{
    Q_OBJECT

    static QStringList fields(const DataGrid &grid)
    {
        // Lists each bound column's field in the grid's column order.
        QStringList f;
        for (const auto &c : grid.columns())
            f << c.field;
        return f;
    }
    static Dataset *openCustomers(TestHome &home)
    {
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, retail) values ('KH0001', '王芳', 100.5)"));
        home.exec(QStringLiteral("insert into Custom (CustCode, Company, retail) values ('KH0002', '李四', 20)"));
        // The dataset belongs to home.data(); ordered by custid descending, KH0002 comes before
        // KH0001.
        Dataset *ds = home.data()->Qry_Cust;
        home.data()->OpenSql(ds, QStringLiteral("Select  * from Custom order by custid  desc"));
        return ds;
    }
    static void useThreeColumns(TestHome &home)
    {
        // Hides every Custom column, then shows CustCode, Company and retail in that order with
        // widths 60, 90 and 70; only retail is summed.
        home.exec(QStringLiteral("update T_FieldShow set show=0 where TableName='Custom'"));
        home.exec(QStringLiteral("update T_FieldShow set show=1, SumField=0, ShowID=0, Width=60 where TableName='Custom' and Field='CustCode'"));
        home.exec(QStringLiteral("update T_FieldShow set show=1, SumField=0, ShowID=1, Width=90 where TableName='Custom' and Field='Company'"));
        home.exec(QStringLiteral("update T_FieldShow set show=1, SumField=1, ShowID=2, Width=70 where TableName='Custom' and Field='retail'"));
    }

private slots:
    void printedColumnsFitThePage_data()
    {
        using Widths = QList<double>;
        QTest::addColumn<Widths>("shares");
        QTest::addColumn<Widths>("needed");
        QTest::addColumn<Widths>("fitted");
        // The page is 100 wide in each row; when everything fits, the shares are kept.
        QTest::newRow("every text fits its share") << Widths{50, 30, 20} << Widths{10, 10, 10} << Widths{50, 30, 20};
        // Column 2 needs 20 more; the others give it in proportion to their slack, 50 and 10: 60 -
        // 20·50/60 = 130/3 and 20 - 20·10/60 = 50/3.
        QTest::newRow("a date takes room from a wide column")
            << Widths{60, 20, 20} << Widths{10, 40, 10} << Widths{130.0 / 3, 40, 50.0 / 3};
        // Column 3 needs 10; slacks of 20 and 20 give 5 each, so 35, 35, 30.
        QTest::newRow("each column gives up its slack in proportion")
            << Widths{40, 40, 20} << Widths{20, 20, 30} << Widths{35, 35, 30};
        // Needs total 200 on a page of 100, so both are halved: 75 and 25.
        QTest::newRow("texts too wide for the page shrink alike")
            << Widths{50, 50} << Widths{150, 50} << Widths{75, 25};
    }
    void printedColumnsFitThePage()
    {
        QFETCH(QList<double>, shares);
        QFETCH(QList<double>, needed);
        QFETCH(QList<double>, fitted);
        const QList<double> widths = FitPrintColumns(shares, needed, 100);
        QCOMPARE(widths.size(), fitted.size());
        for (int i = 0; i < widths.size(); ++i)
            QVERIFY2(qAbs(widths[i] - fitted[i]) < 1e-9, qPrintable(QStringLiteral("column %1: %2").arg(i).arg(widths[i])));
    }

    void bindingFollowsTheKeyWhateverItsCase()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        useThreeColumns(home);
        DataGrid a, b;
        QVERIFY(BindGridColumns(&a, ds, QStringLiteral("Custom")));
        // The key is matched without regard to case, so both spellings bind the same columns.
        QVERIFY(BindGridColumns(&b, ds, QStringLiteral("custom")));
        QCOMPARE(fields(a), (QStringList{QStringLiteral("CustCode"), QStringLiteral("Company"), QStringLiteral("retail")}));
        QCOMPARE(fields(b), fields(a));
        QCOMPARE(a.view()->columnWidth(1), 90);
        // Headers take their text from the Name column of T_FieldShow.
        QCOMPARE(a.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                 home.scalar(QStringLiteral("select Name from T_FieldShow where TableName='Custom' and Field='Company'")).toString());
        QVERIFY(a.footerVisible());
        // retail has SumField 1, so the footer shows and sums 100.5 + 20 = 120.50 with two
        // decimals.
        QCOMPARE(a.footerText(QStringLiteral("retail")), QStringLiteral("120.50"));   // money sums with their cents
        QCOMPARE(a.footerText(QStringLiteral("Company")), QString());

        // A key without shown rows leaves the grid without columns.
        DataGrid none;
        // An unknown key still returns true and leaves no columns.
        QVERIFY(BindGridColumns(&none, ds, QStringLiteral("NoSuchKey")));
        QCOMPARE(none.columnCount(), 0);
    }

    void aMissingFieldStopsTheBindingAndIsNamed()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        useThreeColumns(home);
        // Company's row now names a field the dataset lacks; binding fails, names it in error, and
        // keeps only the column bound before it.
        home.exec(QStringLiteral("update T_FieldShow set Field='nosuch' where TableName='Custom' and Field='Company'"));
        DataGrid grid;
        QString error;
        QVERIFY(!BindGridColumns(&grid, ds, QStringLiteral("Custom"), &error));
        QVERIFY(error.contains(QStringLiteral("nosuch")));
        QCOMPARE(fields(grid), QStringList{QStringLiteral("CustCode")});
    }

    void savedOrderAndWidthsComeBack()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        useThreeColumns(home);
        ScriptedMessages messages;
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        QHeaderView *header = grid.view()->horizontalHeader();
        // The visual order becomes retail, CustCode, Company.
        header->moveSection(2, 0);             // the third column to the front
        grid.view()->setColumnWidth(1, 150);   // Company, now shown second... by its logical index
        // Saving under the lower-case key stores the Custom rows; true asks for the confirmation
        // message.
        QVERIFY(SaveGridColumns(&grid, QStringLiteral("custom"), true));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("列属性已成功保存!")});
        auto stored = [&](const char *field, const char *column) {
            return home.scalar(QStringLiteral("select %1 from T_FieldShow where TableName='Custom' and Field=?").arg(QLatin1String(column)),
                               {QString::fromLatin1(field)}).toInt();
        };
        // ShowID follows the visual order, not the logical one.
        QCOMPARE(stored("retail", "ShowID"), 0);
        QCOMPARE(stored("CustCode", "ShowID"), 1);
        QCOMPARE(stored("Company", "ShowID"), 2);
        QCOMPARE(stored("Company", "Width"), 150);
        DataGrid again;
        BindGridColumns(&again, ds, QStringLiteral("Custom"));
        // Rebinding restores the saved order.
        QCOMPARE(fields(again), (QStringList{QStringLiteral("retail"), QStringLiteral("CustCode"), QStringLiteral("Company")}));
    }

    void columnDialogsStoreTheShownSet()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        useThreeColumns(home);
        ScriptedMessages messages;
        const QString memo = home.scalar(QStringLiteral("select Name from T_FieldShow where TableName='Custom' and Field='memo1'")).toString();
        // memo1's display name and ShowID are read first to find it in the list and to check its
        // ShowID afterwards.
        const int memoShowId = home.scalar(QStringLiteral("select ShowID from T_FieldShow where TableName='Custom' and Field='memo1'")).toInt();
        {
            TFrm_Field dlg(QStringLiteral("custom"));
            QCOMPARE(dlg.List_Right->count(), 3);
            QVERIFY(dlg.List_Left->count() > 0);
            // Adding memo1 appends it as the fourth shown field and moves the left selection to
            // its first row.
            dlg.List_Left->setCurrentItem(dlg.List_Left->findItems(memo, Qt::MatchExactly).first());
            dlg.Btn_Add->click();
            QCOMPARE(dlg.List_Right->item(3)->text(), memo);
            QCOMPARE(dlg.List_Left->currentRow(), 0);
            dlg.List_Right->setCurrentRow(0);   // CustCode goes back
            dlg.Btn_Remove->click();
            dlg.Btn_OK->click();
            QCOMPARE(messages.lastText(), QStringLiteral("修改完成！"));
            // The completion message is a plain one.
            QCOMPARE(messages.shown.last().kind, Messages::Kind::Plain);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(home.scalar(QStringLiteral("select show from T_FieldShow where TableName='Custom' and Field='memo1'")).toInt(), 1);
        // Showing memo1 leaves its stored ShowID unchanged.
        QCOMPARE(home.scalar(QStringLiteral("select ShowID from T_FieldShow where TableName='Custom' and Field='memo1'")).toInt(), memoShowId);
        QCOMPARE(home.scalar(QStringLiteral("select show from T_FieldShow where TableName='Custom' and Field='CustCode'")).toInt(), 0);
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        QVERIFY(fields(grid).contains(QStringLiteral("memo1")) && !fields(grid).contains(QStringLiteral("CustCode")));

        // ">>" then "<<", with the buttons following the lists; the search
        // windows' dialog stays open after OK; cancel writes nothing.
        TFrm_FieldShow show(QStringLiteral("Custom"));
        // Moving every field right empties the left list, which disables Add and AddAll and
        // enables RemoveAll.
        show.Btn_AddAll->click();
        QCOMPARE(show.List_Left->count(), 0);
        QVERIFY(!show.Btn_Add->isEnabled() && !show.Btn_AddAll->isEnabled() && show.Btn_RemoveAll->isEnabled());
        // OK stores the set but leaves this dialog open (result 0), and every Custom row is now
        // shown.
        show.Btn_OK->click();
        QCOMPARE(show.result(), 0);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_FieldShow where TableName='Custom' and show=0")).toInt(), 0);
        // RemoveAll followed by Cancel stores nothing, so no row is hidden.
        show.Btn_RemoveAll->click();
        show.Btn_Cancel->click();
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_FieldShow where TableName='Custom' and show=0")).toInt(), 0);
    }

    void sortTextFollowsTheMarkers_data()
    {
        QTest::addColumn<QStringList>("marks");   // field, "+" for the up arrow
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one ascending") << QStringList{QStringLiteral("Company")} << QStringLiteral("  Company");
        // A "+" marker sorts descending; the text starts with two spaces and puts DESC between
        // spaces.
        QTest::newRow("one descending") << QStringList{QStringLiteral("Company+")} << QStringLiteral("  Company DESC ");
        QTest::newRow("a up, then b") << QStringList{QStringLiteral("CustCode+"), QStringLiteral("Company")}
                                      << QStringLiteral("  CustCode DESC , Company");
        // A field name ending in a digit is taken whole.
        QTest::newRow("a field with a 1") << QStringList{QStringLiteral("memo1"), QStringLiteral("lianxi1+")}
                                          << QStringLiteral("  memo1, lianxi1 DESC ");
    }
    void sortTextFollowsTheMarkers()
    {
        QFETCH(QStringList, marks);
        QFETCH(QString, text);
        TestHome home;
        Dataset *ds = openCustomers(home);
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        QList<DataGrid::SortMarker> markers;
        // The "+" is cut off and becomes the marker's up flag.
        for (QString m : marks) {
            const bool up = m.endsWith(u'+');
            if (up)
                m.chop(1);
            markers.append({m, up});
        }
        grid.setSortMarkers(markers);
        QCOMPARE(GridSortText(&grid), text);
        QVERIFY(ApplyGridSort(&grid, ds));
        // ApplyGridSort gives the dataset the same order text, compared without the outer spaces.
        QCOMPARE(ds->sort().trimmed(), text.trimmed());
    }

    void headerClicksMarkColumns()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        useThreeColumns(home);
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        grid.resize(400, 200);
        grid.show();
        QHeaderView *h = grid.view()->horizontalHeader();
        // The button goes up `shift` pixels to the right of where it went down.
        auto click = [&](int logical, Qt::KeyboardModifiers mods, int shift = 0) {
            // Each click lands 5 pixels inside the section's left edge, at half the header height.
            const QPoint p(h->sectionViewportPosition(logical) + 5, h->height() / 2);
            QTest::mousePress(h->viewport(), Qt::LeftButton, mods, p);
            QTest::mouseRelease(h->viewport(), Qt::LeftButton, mods, p + QPoint(shift, 0));
        };
        // The first click sorts Company ascending; the second, moved by one pixel, still counts as
        // a click and turns it descending; Ctrl adds CustCode after it.
        click(1, {});
        click(1, {}, 1);                   // second click turns it round, the hand shaking a little
        click(0, Qt::ControlModifier);     // adds a second column
        QCOMPARE(GridSortText(&grid), QStringLiteral("  Company DESC , CustCode"));
        // Moving by the full drag distance counts as a drag, so the markers stay.
        click(2, {}, QApplication::startDragDistance());   // a drag, not a click
        QCOMPARE(GridSortText(&grid), QStringLiteral("  Company DESC , CustCode"));
        // A click without Ctrl replaces all markers with retail ascending.
        click(2, {});                      // a plain click starts over
        QCOMPARE(GridSortText(&grid), QStringLiteral("  retail"));
    }

    // A click on the name's title orders customers by their readings, the
    // surname read as a surname (曾 zeng, 单 shan, 翟 zhai).
    void nameTitleSortsBySurnameReading()
    {
        TestHome home;
        const QStringList names = QString::fromUtf8("曾国藩 陈静 单雄信 翟志刚 丁伟 解缙 谢娜 张伟").split(u' ');
        for (const QString &name : names)
            home.exec(QStringLiteral("insert into Custom (Company) values (?)"), {name});
        // The database is reopened after the inserts, before the dataset is opened.
        home.data()->disconnectDatabase();
        QVERIFY(home.data()->connectDatabase());
        Dataset *ds = home.data()->Qry_Cust;
        home.data()->OpenSql(ds, QStringLiteral("Select  * from Custom order by custid  desc"));
        useThreeColumns(home);
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        grid.resize(400, 200);
        grid.show();
        QHeaderView *h = grid.view()->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(1) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(GridSortText(&grid), QStringLiteral("  Company"));
        QVERIFY(ApplyGridSort(&grid, ds));
        QStringList shown;
        for (int r = 0; r < ds->recordCount(); ++r)
            shown << ds->value(r, QStringLiteral("Company")).toString();
        // Readings chen, ding, shan, xie, xie, zeng, zhai, zhang; the two xie names follow their
        // given names, jin before na.
        QCOMPARE(shown.join(u' '), QString::fromUtf8("陈静 丁伟 单雄信 解缙 谢娜 曾国藩 翟志刚 张伟"));
    }

    void printingFitsEveryRow()
    {
        TestHome home;
        Dataset *ds = openCustomers(home);
        // 120 more rows, with notes one to five times as long, so rows differ in height.
        for (int i = 0; i < 120; ++i)
            home.exec(QStringLiteral("insert into Custom (CustCode, Company, memo1) values (?, '客户', ?)"),
                      {QStringLiteral("P%1").arg(i), QStringLiteral("很长的备注文字").repeated(i % 5 + 1)});
        // The refresh picks up the inserted rows.
        ds->refresh();
        DataGrid grid;
        BindGridColumns(&grid, ds, QStringLiteral("Custom"));
        grid.setPrintPageFooter(true);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            grid.render(&printer, QStringLiteral("用户资料"));
        }
        // 2 customers plus 120 inserted make 122 fetched rows.
        QCOMPARE(ds->fetchedCount(), 122);   // every row, not only those on screen
        // Every page ends with the date printed and its number of all.
        const int pages = PdfText::pages(file);
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        // Pages are split on form feeds, and their count must match the PDF's page count.
        const QStringList text = PdfText::read(file).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(text.size(), pages);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (int page = 1; page <= pages; ++page) {
            const QString footer = QStringLiteral("第%1页共%2页").arg(page).arg(pages);
            QVERIFY2(text[page - 1].contains(footer) && text[page - 1].contains(today), qPrintable(text[page - 1]));
        }
        // Every row is printed.
        const QString all = text.join(u'\n') + u'\n';
        for (int i = 0; i < 120; ++i)
            QVERIFY2(all.contains(QStringLiteral("\nP%1\n").arg(i)), qPrintable(QString::number(i)));
    }

    void grab()
    {
        // Without AFTERSALES_GRAB_DIR the test is skipped.
        if (qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR"))
            QSKIP("set AFTERSALES_GRAB_DIR to look at the dialogs");
        TestHome home;
        const QString dir = qEnvironmentVariable("AFTERSALES_GRAB_DIR");
        TFrm_Field browser(QStringLiteral("Custom"));
        browser.show();
        browser.grab().save(dir + QStringLiteral("/columns-field.png"));
        TFrm_FieldShow search(QStringLiteral("Contact1"));
        search.show();
        // The first left row is selected before the picture is taken.
        search.List_Left->setCurrentRow(0);
        search.grab().save(dir + QStringLiteral("/columns-fieldshow.png"));
    }
};

// QTEST_MAIN builds the application and runs each private slot.
QTEST_MAIN(TestGridColumns)
#include "tst_gridcolumns.moc"
