// The report windows: what each shows, a run with filters, the chart
// beside the grid, printing and saving the chart.
#include "core/db/Dataset.h"
#include "ui/stats/StatsChart.h"
#include "ui/stats/U_A_bao.h"
#include "ui/stats/U_A_chanpin.h"
#include "ui/stats/U_A_diqu.h"
#include "ui/stats/U_A_gctj.h"
#include "ui/stats/U_A_gy.h"
#include "ui/stats/U_A_gzlb.h"
#include "ui/stats/U_A_hangye.h"
#include "ui/stats/U_A_sf.h"
#include "ui/stats/U_A_spgz.h"
#include "ui/stats/U_A_weixiu.h"
#include "ui/shell/Commands.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/DataGrid.h"
#include "PdfText.h"
#include "SpreadsheetRead.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// Two customers, three sales with four lines, and four repairs; XS3 and the repair of 2024-04-03
// fall in April and the rest in March, so March and April runs pick different rows.
void seed(TestHome &home)
{
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, largess, model) values "
                             "('C1', '王芳', '珠宝', '浙江'), ('C2', '李明', '餐饮', '江苏')"));
    home.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode) values "
                             "('XS1', '2024-03-01', 'C1'), ('XS2', '2024-03-15', 'C2'), ('XS3', '2024-04-02', 'C1')"));
    home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsName, Number) values "
                             "('XS1', '金戒指', 2), ('XS1', '银手镯', 1), ('XS2', '金戒指', 3), ('XS3', '银手镯', 4)"));
    // Every repair has cs 1, and both repairs of C2 have the reason 断链, so March counts it twice;
    // March charges sum to 20 + 35.5 + 0 = 55.5.
    home.exec(QStringLiteral("insert into T_Schedule (CustCode, repairdate, reason, engineer, money, cs) values "
                             "('C1', '2024-03-02', '掉石', '老李', 20, 1), ('C2', '2024-03-02', '断链', '小王', 35.5, 1), "
                             "('C2', '2024-03-09', '断链', '老李', 0, 1), ('C1', '2024-04-03', '变形', '老李', 50, 1)"));
}

using Factory = std::function<StatsWindow *()>;

// The period typed into its two fields, as a clerk types it.
void setPeriod(StatsWindow &w, const QDate &from, const QDate &to)
{
    // Dates go in through the fields as typed input rather than being set directly.
    typeDate(w.DateTimePicker1, from);
    typeDate(w.DateTimePicker2, to);
}

// The grid's rows as "group/group=count" in the grid's order.
QString gridRows(StatsWindow &w)
{
    QStringList rows;
    Dataset *ds = w.result();
    // fetchAll comes first so fetchedCount covers every row, not only those loaded so far.
    ds->fetchAll();
    for (int r = 0; r < ds->fetchedCount(); ++r) {
        QStringList groups;
        // resultGroups names this report's grouping columns, so each row prints as its group
        // values joined by '/'.
        for (const QString &g : w.setup().report->resultGroups)
            groups << ds->value(r, g).toString();
        rows << groups.join(u'/') + u'=' + QString::number(ds->value(r, QStringLiteral("cs")).toDouble());
    }
    return rows.join(QStringLiteral(", "));
}

// The chart's bars in the same form, top bar first.
QString chartRows(StatsWindow &w)
{
    const Stats::ChartData &d = w.chart()->data();
    QStringList rows;
    for (int c = 0; c < d.categories.size(); ++c)
        for (int s = 0; s < d.series.size(); ++s)
            if (!d.stacked || d.values[s][c] != 0)
                rows << (d.stacked ? d.categories[c] + u'/' + d.series[s] : d.categories[c]) + u'='
                            + QString::number(d.values[s][c]);
    return rows.join(QStringLiteral(", "));
}

QString grabDir()
{
    // With AFTERSALES_GRAB_DIR set, tests save screenshots, chart pictures and the printed PDF
    // there; empty, nothing is saved.
    return qEnvironmentVariable("AFTERSALES_GRAB_DIR");
}

} // namespace

// Most tests build their own TestHome and ScriptedMessages, so each starts from a fresh database
// and an empty message log.
class TestStatsWindows : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a window factory and what the window must show: caption, grid key, print
    // title, filter labels and leading grid captions.
    void windows_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("printTitle");
        QTest::addColumn<QStringList>("labels");   // filters, then the period
        QTest::addColumn<QStringList>("columns");  // the grid's captions
        auto add = [](const char *name, Factory make, const char *caption, const char *key, const char *title,
                      const QStringList &labels, const QStringList &columns) {
            // add turns the UTF-8 literals into QStrings and appends one data row; the two lists
            // take their literals through initializer lists.
            QTest::newRow(name) << make << QString::fromUtf8(caption) << QString::fromUtf8(key)
                                << QString::fromUtf8(title) << labels << columns;
        };
        add("chanpin", [] { return new TFrm_A_chanpin; }, "产品安装次数统计", "cptj", "工程师安装次数统计",
            {"产品", "安装日期"}, {"产品名称", "安装次数"});
        add("hangye", [] { return new TFrm_A_hangye; }, "行业统计", "hytj", "工程师安装次数统计",
            {"行业", "产品", "安装日期"}, {"行业", "产品名称", "安装次数"});
        add("sf", [] { return new TFrm_A_sf; }, "省份统计", "sftj", "工程师安装次数统计", {"省份", "产品", "安装日期"},
            {"省份", "产品名称", "安装次数"});
        add("gzlb", [] { return new TFrm_A_gzlb; }, "故障类别统计", "gztj", "故障类别统计", {"故障类别", "报修日期"},
            {"故障类别", "维修次数"});
        // bao repeats gzlb in every column; only the factory tells the two rows apart.
        add("bao", [] { return new TFrm_A_bao; }, "故障类别统计", "gztj", "故障类别统计", {"故障类别", "报修日期"},
            {"故障类别", "维修次数"});
        add("gctj", [] { return new TFrm_A_gctj; }, "维修工程师按月统计", "gcstj", "工程师安装次数统计",
            {"维修工程师", "报修日期"}, {"维修工程师", "维修次数"});
        add("diqu", [] { return new TFrm_A_diqu; }, "维修地区次数统计", "dqtj", "故障类别统计", {"地区", "报修日期"},
            {"地区", "维修次数"});
        add("gy", [] { return new TFrm_A_gy; }, "故障设备厂家统计", "gytj", "故障类别统计", {"供应商类别", "报修日期"},
            {"商品类别", "维修次数"});
        add("spgz", [] { return new TFrm_A_spgz; }, "产品故障统计", "cpgz", "故障类别统计", {"设备名称", "报修日期"},
            {"产品名称", "维修次数"});
        // weixiu lists repairs instead of counting groups, so its only filter is the period.
        add("weixiu", [] { return new TFrm_A_weixiu; }, "产品安装次数统计", "wxf", "工程师安装次数统计", {"报修日期"},
            {"维修单号", "报修日期", "客户姓名"});
    }
    // Each window when shown: caption, filters, the period from the first
    // of the month to today, the grid's columns bound, nothing shown yet.
    void windows()
    {
        QFETCH(Factory, make);
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QFETCH(QString, printTitle);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, columns);
        TestHome home;
        ScriptedMessages messages;
        // The unique_ptr owns the window the factory made and deletes it at the end of each row.
        std::unique_ptr<StatsWindow> w(make());
        w->resize(1100, 600);
        w->show();
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->setup().gridKey, key);
        QCOMPARE(w->setup().printTitle, printTitle);
        QStringList shown;
        // Only labels with a buddy are filter captions, compared in the order findChildren returns
        // them.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy())
                shown << l->text();
        QCOMPARE(shown, labels);
        const QDate today = QDate::currentDate();
        // The default period runs from the first of the current month to today.
        QCOMPARE(w->DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w->DateTimePicker2->date(), today);
        QStringList captions;
        for (const DataGrid::Column &c : w->grid()->columns())
            captions << c.caption;
        // Only the leading captions are compared, so a window may carry more columns after them.
        QCOMPARE(captions.mid(0, columns.size()), columns);
        QCOMPARE(w->result()->recordCount(), 0);
        QVERIFY(w->chart()->data().isEmpty());
        QVERIFY(messages.shown.isEmpty());
        // Only with a grab folder: seed, run over March and April, and save a screenshot named
        // after the data tag.
        if (!grabDir().isEmpty()) {
            seed(home);
            setPeriod(*w, QDate(2024, 3, 1), QDate(2024, 4, 30));
            w->RunReport();
            QTest::qWait(50);   // the chart lays out its axes in the event loop
            w->grab().save(grabDir() + QStringLiteral("/stats-") + QString::fromLatin1(QTest::currentDataTag())
                           + QStringLiteral(".png"));
        }
    }

    // The industry report with its two filters; the chart shows the rows
    // the grid shows, in the grid's order, and the footer sums the counts.
    void runWithFilters()
    {
        TestHome home;
        ScriptedMessages messages;
        seed(home);
        TFrm_A_hangye w;
        w.show();
        setPeriod(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
        w.Btn_Run->click();
        // March only: XS3 is in April, so 珠宝/银手镯 counts just XS1's 1, and the footer totals 3 + 2
        // + 1 = 6.
        QCOMPARE(gridRows(w), QStringLiteral("餐饮/金戒指=3, 珠宝/金戒指=2, 珠宝/银手镯=1"));
        QCOMPARE(chartRows(w), gridRows(w));
        QCOMPARE(w.grid()->footerText(QStringLiteral("cs")), QStringLiteral("6"));

        // The product filter reads the combo's edit text, so a typed value filters without being
        // picked from the list.
        w.Combo_chanpin->setEditText(QStringLiteral("金戒指"));
        w.Btn_Run->click();
        QCOMPARE(gridRows(w), QStringLiteral("餐饮/金戒指=3, 珠宝/金戒指=2"));
        QCOMPARE(chartRows(w), gridRows(w));
        // Filters combine: both product and industry must match.
        w.Combo_hy->setEditText(QStringLiteral("餐饮"));
        w.Btn_Run->click();
        QCOMPARE(gridRows(w), QStringLiteral("餐饮/金戒指=3"));
        QCOMPARE(chartRows(w), gridRows(w));

        // Sorting by a title reorders the chart's bars too.
        w.Combo_hy->setEditText(QString());
        w.Combo_chanpin->setEditText(QString());
        w.Btn_Run->click();
        // After sorting on cs the grid still reads 3, 2, 1, and the chart's categories follow the
        // grid as 餐饮 then 珠宝.
        w.grid()->setSortMarkers({{QStringLiteral("cs"), true}});
        QCOMPARE(gridRows(w), QStringLiteral("餐饮/金戒指=3, 珠宝/金戒指=2, 珠宝/银手镯=1"));
        QCOMPARE(w.chart()->data().categories, QStringList({"餐饮", "珠宝"}));
        QVERIFY(messages.shown.isEmpty());
    }

    // The fault-category and warranty windows share a result table; run
    // over different periods at once, each keeps showing its own figures.
    void windowsKeepTheirOwnRun()
    {
        TestHome home;
        ScriptedMessages messages;
        seed(home);
        // The two windows share one result table, and each is given its own month.
        TFrm_A_gzlb march;
        TFrm_A_bao april;
        march.show();
        april.show();
        setPeriod(march, QDate(2024, 3, 1), QDate(2024, 3, 31));
        setPeriod(april, QDate(2024, 4, 1), QDate(2024, 4, 30));
        march.RunReport();
        april.RunReport();
        // Refreshing march after april has run must still give March's figures: 掉石 once and 断链
        // twice.
        march.result()->refresh();
        QCOMPARE(gridRows(march), QStringLiteral("掉石=1, 断链=2"));
        QCOMPARE(gridRows(april), QStringLiteral("变形=1"));
    }

    // The repair list: the repairs of the period with their charges summed;
    // its chart shows the charges of each day.
    void repairList()
    {
        TestHome home;
        ScriptedMessages messages;
        seed(home);
        TFrm_A_weixiu w;
        w.show();
        setPeriod(w, QDate(2024, 3, 1), QDate(2024, 3, 31));
        w.Btn_Run->click();
        // The three March repairs in date order; 04-03 lies outside the period.
        QCOMPARE(columnValues(w.result(), QStringLiteral("repairdate")),
                 QStringList({"2024-03-02", "2024-03-02", "2024-03-09"}));
        QCOMPARE(w.grid()->footerText(QStringLiteral("money")).toDouble(), 55.5);
        QCOMPARE(w.chart()->data().categories, QStringList({"2024-03-02", "2024-03-09"}));
        // Charges per day: 20 + 35.5 on 03-02 and 0 on 03-09.
        QCOMPARE(w.chart()->data().values.value(0), QVector<double>({55.5, 0}));

        // Over more than two months the chart sums the charges by month and
        // says so in its title; two months are still charted by day.
        setPeriod(w, QDate(2024, 1, 15), QDate(2024, 4, 30));
        w.Btn_Run->click();
        QCOMPARE(w.chart()->data().categories, QStringList({"2024-03", "2024-04"}));
        QCOMPARE(w.chart()->data().values.value(0), QVector<double>({55.5, 50}));
        QVERIFY2(w.chart()->chart()->title().contains(QStringLiteral("按月")), qPrintable(w.chart()->chart()->title()));
        // 1 March to 30 April is two months, so days are kept: three repair days.
        setPeriod(w, QDate(2024, 3, 1), QDate(2024, 4, 30));
        w.Btn_Run->click();
        QCOMPARE(w.chart()->data().categories, QStringList({"2024-03-02", "2024-03-09", "2024-04-03"}));
        QVERIFY(!w.chart()->chart()->title().contains(QStringLiteral("按月")));
    }

    // A figure is shown whole or not at all, and the legend names every
    // part of stacked bars whole: on screen and in the saved picture.
    void chartFiguresAndLegendWhole()
    {
        // A plain chart whose figures 120.5 and 3000 must show as values, and a stacked one whose
        // long series names must all appear whole in the legend.
        Stats::ChartData single;
        single.categories = {QStringLiteral("戒指"), QStringLiteral("手镯")};
        single.series = {QStringLiteral("金额")};
        single.values = {{120.5, 3000}};
        Stats::ChartData stacked;
        stacked.stacked = true;
        stacked.categories = {QStringLiteral("老李"), QStringLiteral("小王")};
        stacked.series = {QStringLiteral("珍珠耳环（淡水）"), QStringLiteral("钻石戒指（18K白金）"), QStringLiteral("钻石戒指（铂金）")};
        // values holds one row per series: 40 and 1 are the first series for 老李 and 小王.
        stacked.values = {{40, 1}, {30, 20}, {25, 15}};
        for (const Stats::ChartData &data : {single, stacked}) {
            StatsChart chart;
            chart.resize(420, 360);
            chart.show();
            chart.setData(data, QStringLiteral("统计"));
            // processEvents lets the chart lay out its text items before they are read.
            QCoreApplication::processEvents();
            const auto texts = [&chart] {
                QStringList shown;
                // Only visible QGraphicsTextItem objects in the scene count as shown text.
                for (QGraphicsItem *item : chart.scene()->items())
                    if (auto *t = dynamic_cast<QGraphicsTextItem *>(item); t && t->isVisible())
                        shown << t->toPlainText();
                return shown;
            };
            const auto check = [&](const QString &where) {
                const QStringList shown = texts();
                const QString all = where + QStringLiteral(": ") + shown.join(u'|');
                if (data.stacked) {
                    for (const QString &name : data.series)
                        QVERIFY2(shown.contains(name), qPrintable(all));
                } else {
                    QVERIFY2(shown.contains(QStringLiteral("120.5")) && shown.contains(QStringLiteral("3000")), qPrintable(all));
                }
                // Neither the ellipsis character nor three dots may appear, since either marks a
                // cut text.
                for (const QString &t : shown)
                    QVERIFY2(!t.contains(u'…') && !t.contains(QStringLiteral("...")), qPrintable(all));
            };
            check(QStringLiteral("screen"));
            // The picture is written to the system temporary folder and removed at the end of each
            // pass.
            const QString png = QDir::temp().filePath(QStringLiteral("chart-%1.png").arg(data.stacked));
            QVERIFY(chart.savePng(png));
            if (!grabDir().isEmpty()) {
                // QFile::copy does not overwrite, so an older copy is removed first.
                QFile::remove(grabDir() + u'/' + QFileInfo(png).fileName());
                QFile::copy(png, grabDir() + u'/' + QFileInfo(png).fileName());
                chart.grab().save(grabDir() + QStringLiteral("/chart-screen-%1.png").arg(data.stacked));
            }
            QFile::remove(png);
        }
    }

    // The printed report has the title, the grid and the chart under it; the
    // chart can be saved as a picture.
    // The spreadsheet names the report and its period above the rows and
    // ends with the sums.
    void exportHasTitleAndTotals()
    {
        TestHome home;
        ScriptedMessages messages;
        // The question after saving is answered Cancel so the file is not opened.
        messages.answers << Messages::Cancel;   // do not open the file
        ScriptedFiles files;
        // ScriptedFiles supplies the save name without an extension; the test then reads
        // engineers.xls, so the window adds .xls.
        files.names << home.path() + QStringLiteral("engineers");
        seed(home);
        TFrm_A_gctj w;
        w.show();
        setPeriod(w, QDate(2024, 3, 1), QDate(2024, 4, 30));
        w.Btn_Run->click();
        w.Btn_Excel->click();
        const SpreadsheetRead::Grid read = SpreadsheetRead::readXls(home.path() + QStringLiteral("engineers.xls"));
        const int groups = w.result()->recordCount();
        QVERIFY(groups > 1);
        // One title row, one header row, the group rows and one total row: groups + 3.
        QCOMPARE(read.size(), groups + 3);
        // The title joins the report name and both ends of the period with a tilde between them.
        QCOMPARE(read[0].value(0).toString(), QStringLiteral("维修工程师按月统计  2024-03-01 ~ 2024-04-30"));
        QCOMPARE(read[1].value(0).toString(), w.grid()->columns().first().caption);
        double sum = 0;
        // Rows 2 to groups + 1 are the group rows, each with its count in the last cell.
        for (int r = 2; r < groups + 2; ++r)
            sum += read[r].last().toDouble();
        QCOMPARE(read.last().value(0).toString(), QStringLiteral("合计"));
        QCOMPARE(read.last().last().toDouble(), sum);
        // The spreadsheet's total and the grid footer's text must agree.
        QCOMPARE(QString::number(sum), w.grid()->footerText(QStringLiteral("cs")));
    }

    void printAndSaveChart()
    {
        TestHome home;
        ScriptedMessages messages;
        ScriptedFiles files;
        seed(home);
        TFrm_A_gctj w;
        w.show();
        setPeriod(w, QDate(2024, 3, 1), QDate(2024, 4, 30));
        w.Btn_Run->click();
        const QString pdf = home.path() + QStringLiteral("report.pdf");
        {
            // The printer writes a PDF so the page can be read back as text; leaving the block
            // destroys the printer and finishes the file.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            w.renderReport(&printer);
        }
        // PdfText needs the pdftotext tool; without it the text checks are skipped.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing");
        const QString text = PdfText::read(pdf);
        // The printed heading is gctj's print title, not its window caption.
        QVERIFY2(text.contains(QStringLiteral("工程师安装次数统计")), qPrintable(text));
        // The grid's row, then the chart's title and labels below it.
        const int row = int(text.indexOf(QStringLiteral("老李")));
        // The chart title has the caption and the period on two lines; finding it after the grid
        // row for 老李 shows the chart is printed under the grid.
        const int chartTitle = int(text.indexOf(QStringLiteral("维修工程师按月统计\n2024-03-01~2024-04-30")));
        QVERIFY2(row >= 0 && chartTitle > row, qPrintable(text));
        // The other engineer's label comes after the chart title, so it belongs to the chart.
        QVERIFY(text.indexOf(QStringLiteral("小王"), chartTitle) > chartTitle);
        if (!grabDir().isEmpty())
            QFile::copy(pdf, grabDir() + QStringLiteral("/stats-print.pdf"));

        // The next save name; the save button writes chart.png from it.
        files.names << home.path() + QStringLiteral("chart");
        w.Btn_SaveChart->click();
        const QImage png(home.path() + QStringLiteral("chart.png"));
        QVERIFY(!png.isNull());
        // The saved picture has a fixed 1200 by 800 size, whatever the window's size.
        QCOMPARE(png.size(), QSize(1200, 800));
        int coloured = 0;
        // Every eighth pixel each way is sampled, 150 x 100 = 15000 points; a point counts when
        // darker than gray 200 and saturated above 80, which white, gray and black never are.
        for (int y = 0; y < png.height(); y += 8)
            for (int x = 0; x < png.width(); x += 8)
                coloured += qGray(png.pixel(x, y)) < 200 && png.pixelColor(x, y).saturation() > 80;
        QVERIFY2(coloured > 50, "the saved chart has no bars");
        QVERIFY(messages.shown.isEmpty());
    }

    // Each entry of the statistics menu opens its window once, maximised;
    // the first entry runs the sales analysis command.
    void menuEntries()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Main main;
        main.show();
        const QList<QPair<const char *, const char *>> entries = {
            {"A_chanpin", "TFrm_A_chanpin"}, {"A_hangye", "TFrm_A_hangye"}, {"A_sf", "TFrm_A_sf"},
            {"A_bao", "TFrm_A_bao"},         {"A_spgz", "TFrm_A_spgz"},     {"A_gzlb", "TFrm_A_gzlb"},
            {"A_gctj", "TFrm_A_gctj"},       {"A_gy", "TFrm_A_gy"},         {"A_weixiu", "TFrm_A_weixiu"},
            {"A_diqu", "TFrm_A_diqu"},
        };
        // Each command is triggered twice, yet the window count grows by one, so the second
        // trigger reuses the open window.
        for (const auto &e : entries) {
            const QString command = QString::fromLatin1(e.first);
            const int before = int(main.mdiArea()->subWindowList().size());
            main.action(command)->trigger();
            main.action(command)->trigger();
            QCOMPARE(main.mdiArea()->subWindowList().size(), before + 1);
            QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
            QVERIFY(sub && sub->isMaximized());
            // The active window must be the one the command opened, checked by class name.
            QCOMPARE(QString::fromLatin1(sub->widget()->metaObject()->className()), QString::fromLatin1(e.second));
        }
        bool salesOpened = false;
        // A handler on Command::M_A_Sale catches the A_Engineer entry instead of a window opening,
        // so only the call is checked.
        main.setCommandHandler(Command::M_A_Sale, [&](const QVariant &) { salesOpened = true; });
        main.action(QStringLiteral("A_Engineer"))->trigger();
        QVERIFY(salesOpened);
        QVERIFY(messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestStatsWindows)
#include "tst_statswindows.moc"
