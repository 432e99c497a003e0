// The period reports: grouped fills over a period, filters on the result,
// runs kept apart, the chart's data.
#include "core/db/Dataset.h"
#include "core/stats/ChartData.h"
#include "core/stats/StatsReports.h"
#include "TestHome.h"

#include <QFile>
#include <QTest>

namespace {

// Installations of three customers (industry in largess, province in model)
// and repairs around March 2024: some on the bounds of the period, one with
// a time of day, one without a count, two without a fault category (NULL
// and empty), one on goods found by bar code.
void seed(TestHome &home)
{
    // Three customers: C1 is in 浙江, and C2 and C3 are in 江苏; C1 and C3 share the industry 珠宝, and
    // C2 is 餐饮. The doubled quote in 'O''Brien' keeps the apostrophe inside the SQL literal.
    home.exec(QStringLiteral("insert into Custom (CustCode, Company, largess, model) values "
                             "('C1', '王芳', '珠宝', '浙江'), ('C2', 'O''Brien', '餐饮', '江苏'), "
                             "('C3', '李明', '珠宝', '江苏')"));
    // The bill dates fall on March's first, middle and last day, plus 2024-04-01 just past the
    // month, so a March period must take XS1 to XS3 and leave XS4 out.
    home.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode) values "
                             "('XS1', '2024-03-01', 'C1'), ('XS2', '2024-03-15', 'C2'), "
                             "('XS3', '2024-03-31', 'C3'), ('XS4', '2024-04-01', 'C1')"));
    // March pieces per product are 金戒指 2 + 3 + 1 = 6 and 银手镯 1. XS4's 5 pieces count only once
    // April is in the period, as in chartOfTwoGroups.
    home.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsName, Number) values "
                             "('XS1', '金戒指', 2), ('XS1', '银手镯', 1), ('XS2', '金戒指', 3), "
                             "('XS3', '金戒指', 1), ('XS4', '金戒指', 5)"));
    home.exec(QStringLiteral("insert into Goods_Category (code, name) values ('01', '黄金'), ('02', '铂金')"));
    // Repairs reach their groups through tm, then T_Goods.tm, then Category, then
    // Goods_Category.code. T1 leads to 黄金 and 足金项链, T2 leads to 铂金 and 铂金戒指, and an empty tm
    // matches no goods.
    home.exec(QStringLiteral("insert into T_Goods (Category, GoodsCode, GoodsName, tm) values "
                             "('01', 'G1', '足金项链', 'T1'), ('02', 'G2', '铂金戒指', 'T2')"));
    // Five of these rows fall in March. The 02-29 and 04-01 rows sit just outside the bounds, and
    // the 03-31 row carries a time of day, so the last day must be taken whole.
    const char *repairs[][6] = {
        // CustCode, repairdate, reason, engineer, tm, cs
        {"C1", "2024-02-29", "掉石", "老李", "", "1"},
        {"C1", "2024-03-01", "掉石", "老李", "T1", "1"},
        {"C2", "2024-03-10", "断链", "O'Neil", "T2", "2"},
        {"C2", "2024-03-12", "断链", "老李", "T1", ""},
        {"C3", "2024-03-20", "-", "小王", "", "1"},
        {"C3", "2024-03-31 16:45:00", "", "小王", "T2", "1"},
        {"C1", "2024-04-01", "掉石", "小王", "", "1"},
    };
    for (const auto &r : repairs) {
        QVariantList v = utf8Values(r);
        // The "-" marker becomes NULL, while the 03-31 row keeps an empty reason. The fault report
        // therefore sees both kinds of blank category and must merge them into one empty group: 1
        // + 1 = 2.
        if (v[2].toString() == u"-")
            v[2] = QVariant();                 // no fault category at all
        // An empty count becomes NULL, so the 03-12 repair adds nothing and 断链 sums to 2 + 0 = 2.
        if (v[5].toString().isEmpty())
            v[5] = QVariant();                 // no count
        // Values are bound as parameters, which keeps quotes such as the one in O'Neil out of the
        // SQL text.
        home.exec(QStringLiteral("insert into T_Schedule (CustCode, repairdate, reason, engineer, tm, cs) "
                                 "values (?,?,?,?,?,?)"),
                  v);
    }
}

// The rows of a result as "group/group=count", in order.
QString rowsOf(Dataset *ds, const Stats::Report &report)
{
    QStringList rows;
    // fetchAll comes first so that fetchedCount counts every row of the result.
    ds->fetchAll();
    for (int r = 0; r < ds->fetchedCount(); ++r) {
        QStringList groups;
        for (const QString &g : report.resultGroups)
            groups << ds->value(r, g).toString();
        rows << groups.join(u'/') + u'=' + QString::number(ds->value(r, QStringLiteral("cs")).toDouble());
    }
    return rows.join(QStringLiteral(", "));
}

// Opens the report's result with the given filters on the data module's connection and returns its
// rows as rowsOf text. If the open fails, it returns the database error as text, so the failure
// shows up in the comparison.
QString runRows(TestHome &home, Stats::ReportRun &run, const QStringList &filters)
{
    Dataset ds;
    ds.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    // result turns the filters into SQL and parameters over the rows this run filled.
    const Stats::Statement s = run.result(filters);
    if (!ds.open(s.sql, s.params))
        return QStringLiteral("error: ") + ds.lastError();
    Q_UNUSED(home);
    return rowsOf(&ds, run.report());
}

// Counts every row of a table, whichever run wrote it; the tests use it to check that finished
// runs leave none behind.
int storedRows(TestHome &home, const QString &table)
{
    return home.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

// Runs the statistics command on the test's database (the data module
// already open).
CliResult runStats(const QStringList &args)
{
    // Prepends the stats command word, so args hold only the report key and its options.
    return runCli(QStringList{QStringLiteral("stats")} + args);
}

} // namespace

// Each test creates its own TestHome and, where it needs data, seeds it afresh.
class TestStatsReports : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a report key, a period, the filters typed and the expected rows in order.
    // Filters match the group columns by position, so an empty first filter leaves the first group
    // unfiltered.
    void grouped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("rows");
        const QString f = QStringLiteral("2024-03-01"), t = QStringLiteral("2024-03-31");
        // Installations: the bill lines of the period, pieces counted.
        QTest::newRow("products, both bounds") << "cptj" << f << t << QStringList() << "金戒指=6, 银手镯=1";
        QTest::newRow("products, filtered") << "cptj" << f << t << QStringList{"银手镯"} << "银手镯=1";
        QTest::newRow("products, one day") << "cptj" << t << t << QStringList() << "金戒指=1";
        // With to before from, the run still succeeds and simply yields no rows.
        QTest::newRow("products, to before from") << "cptj" << t << f << QStringList() << "";
        QTest::newRow("industry") << "hytj" << f << t << QStringList() << "餐饮/金戒指=3, 珠宝/金戒指=3, 珠宝/银手镯=1";
        QTest::newRow("industry, both filters") << "hytj" << f << t << QStringList{"珠宝", "金戒指"} << "珠宝/金戒指=3";
        // A filter of only spaces counts as none, so only the industry is filtered.
        QTest::newRow("industry, industry only") << "hytj" << f << t << QStringList{"珠宝", " "} << "珠宝/金戒指=3, 珠宝/银手镯=1";
        QTest::newRow("industry, product only") << "hytj" << f << t << QStringList{"", "金戒指"} << "餐饮/金戒指=3, 珠宝/金戒指=3";
        // Text with a trailing space is matched as typed, so "珠宝 " finds no industry and the
        // result is empty.
        QTest::newRow("industry, typed text not trimmed") << "hytj" << f << t << QStringList{"珠宝 ", ""} << "";
        // 江苏 holds C2 and C3, giving 金戒指 3 + 1 = 4; no 银手镯 was sold there.
        QTest::newRow("province") << "sftj" << f << t << QStringList{"江苏"} << "江苏/金戒指=4";
        // Repairs: counts summed from cs, an empty count adding nothing.
        QTest::newRow("fault category, empty group, empty count") << "gztj" << f << t << QStringList() << "=2, 掉石=1, 断链=2";
        QTest::newRow("fault category, filtered") << "gztj" << f << t << QStringList{"断链"} << "断链=2";
        QTest::newRow("fault category, no match") << "gztj" << f << t << QStringList{"变形"} << "";
        QTest::newRow("fault category, to before from") << "gztj" << t << f << QStringList() << "";
        // Only the 03-31 16:45 repair falls on that day, and its empty reason gives a single empty
        // group of 1.
        QTest::newRow("fault category, last day with a time") << "gztj" << t << t << QStringList() << "=1";
        // The apostrophe in O'Neil must reach the query intact for the filter to match.
        QTest::newRow("engineer, quote in the filter") << "gcstj" << f << t << QStringList{"O'Neil"} << "O'Neil=2";
        // 老李 has 1 plus an empty count, so 1, and 小王 has 1 + 1 = 2. Groups come in reading order,
        // not by count.
        QTest::newRow("engineer") << "gcstj" << f << t << QStringList() << "老李=1, O'Neil=2, 小王=2";
        // 江苏 gets C2's 2 plus nothing and C3's 1 + 1, so 4; 浙江 gets C1's 1.
        QTest::newRow("region") << "dqtj" << f << t << QStringList() << "江苏=4, 浙江=1";
        // 铂金 through T2 is 2 + 1 = 3, and 黄金 through T1 is 1 plus nothing, so 1. The 03-20 repair
        // has an empty tm and lands in the empty group.
        QTest::newRow("supplier class") << "gytj" << f << t << QStringList() << "=1, 铂金=3, 黄金=1";
        QTest::newRow("device") << "cpgz" << f << t << QStringList{"足金项链"} << "足金项链=1";
        // Groups in Chinese order (铂 bo before 足 zu), on either engine.
        QTest::newRow("device, groups in Chinese order") << "cpgz" << f << t << QStringList() << "=1, 铂金戒指=3, 足金项链=1";
    }
    // run fills the report's rows for the period and reports failure through error; only after
    // that does result read those rows.
    void grouped()
    {
        QFETCH(QString, key);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, filters);
        QFETCH(QString, rows);
        TestHome home;
        seed(home);
        const Stats::Report *report = Stats::reportByKey(key);
        QVERIFY(report);
        Stats::ReportRun run(home.data()->ADOConnection1(), *report);
        QString error;
        QVERIFY2(run.run(QDate::fromString(from, Qt::ISODate), QDate::fromString(to, Qt::ISODate), &error),
                 qPrintable(error));
        QCOMPARE(runRows(home, run, filters), rows);
    }

    // Engineers come in the order of their names' readings, the surname read
    // as a surname (单 shan, 解 xie, 曾 zeng, 翟 zhai; 尉迟 yuchi as one), the
    // larger count first for one name; a filter keeps that order.
    void engineersByReading()
    {
        TestHome home;
        // Thirteen engineers each get one March repair with a count of 1, so only the order of the
        // names tells them apart.
        const QStringList names =
                QString::fromUtf8("曾国藩 陈静 单雄信 翟志刚 丁伟 解缙 谢娜 张伟 尉迟恭 区志 仇英 查良镛 于谦").split(u' ');
        for (const QString &name : names)
            home.exec(QStringLiteral("insert into T_Schedule (CustCode, repairdate, engineer, cs) values ('C1', '2024-03-05', ?, 1)"),
                      {name});
        const Stats::Report &report = *Stats::reportByKey(QStringLiteral("gcstj"));
        Stats::ReportRun run(home.data()->ADOConnection1(), report);
        QString error;
        QVERIFY2(run.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error), qPrintable(error));
        QCOMPARE(runRows(home, run, {}),
                 QString::fromUtf8("陈静=1, 丁伟=1, 区志=1, 仇英=1, 单雄信=1, 解缙=1, 谢娜=1, 于谦=1, 尉迟恭=1, "
                                   "曾国藩=1, 查良镛=1, 翟志刚=1, 张伟=1"));
        // Filtering on one full name returns that engineer alone.
        QCOMPARE(runRows(home, run, {QString::fromUtf8("单雄信")}), QString::fromUtf8("单雄信=1"));
    }

    // Two windows (or workstations) running the same report over different
    // periods at once each keep showing their own figures; a new run
    // replaces the window's previous rows, and closing removes them.
    void runsKeptApart()
    {
        TestHome home;
        seed(home);
        const Stats::Report &report = *Stats::reportByKey(QStringLiteral("gztj"));
        QString error;
        {
            // Two runs of one report on one connection get their own ids, and each result shows
            // only the rows filled under its id.
            Stats::ReportRun march(home.data()->ADOConnection1(), report);
            Stats::ReportRun february(home.data()->ADOConnection1(), report);
            QVERIFY(march.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error));
            QVERIFY(february.run(QDate(2024, 2, 1), QDate(2024, 2, 29), &error));
            QCOMPARE(runRows(home, march, {}), QStringLiteral("=2, 掉石=1, 断链=2"));
            QCOMPARE(runRows(home, february, {}), QStringLiteral("掉石=1"));
            QVERIFY(march.id() != february.id());

            // The supplier-class and device reports share a table, not rows.
            Stats::ReportRun device(home.data()->ADOConnection1(), *Stats::reportByKey(QStringLiteral("cpgz")));
            // The supplier-class result must stay unchanged by the device rows stored in the same
            // table.
            Stats::ReportRun supplier(home.data()->ADOConnection1(), *Stats::reportByKey(QStringLiteral("gytj")));
            QVERIFY(supplier.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error));
            QVERIFY(device.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error));
            QCOMPARE(runRows(home, supplier, {}), QStringLiteral("=1, 铂金=3, 黄金=1"));

            const qint64 first = march.id();
            // Re-running march over April removes every row stored under its earlier id, while
            // february's rows stay untouched.
            QVERIFY(march.run(QDate(2024, 4, 1), QDate(2024, 4, 30), &error));
            QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_Tempgzlb where RunID = ?"), {first}).toInt(), 0);
            // April holds only the 04-01 repair, 掉石 with a count of 1; February's only repair is
            // also 掉石 with 1.
            QCOMPARE(runRows(home, march, {}), QStringLiteral("掉石=1"));
            QCOMPARE(runRows(home, february, {}), QStringLiteral("掉石=1"));
        }
        // Leaving the block destroys all four runs, and with them their rows in both result tables
        // and in T_StatRun.
        QCOMPARE(storedRows(home, QStringLiteral("T_Tempgzlb")), 0);
        QCOMPARE(storedRows(home, QStringLiteral("T_Tempgy")), 0);
        QCOMPARE(storedRows(home, QStringLiteral("T_StatRun")), 0);
    }

    // A fill that fails leaves the previous result of the window in place.
    void failedFillKeepsResult()
    {
        TestHome home;
        seed(home);
        Stats::ReportRun run(home.data()->ADOConnection1(), *Stats::reportByKey(QStringLiteral("dqtj")));
        QString error;
        QVERIFY(run.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error));
        const qint64 shown = run.id();
        // Dropping view2 makes the region report's next fill fail.
        home.exec(QStringLiteral("drop view view2"));
        QVERIFY(!run.run(QDate(2024, 4, 1), QDate(2024, 4, 30), &error));
        QVERIFY(!error.isEmpty());
        // The failed run keeps its id and the rows of its March fill, and T_StatRun still holds
        // just that one run.
        QCOMPARE(run.id(), shown);
        QCOMPARE(runRows(home, run, {}), QStringLiteral("江苏=4, 浙江=1"));
        QCOMPARE(storedRows(home, QStringLiteral("T_StatRun")), 1);
    }

    // Rows left by a program that ended without cleaning up go once they are
    // a day old; a younger run of another window stays.
    void abandonedRunsRemoved()
    {
        TestHome home;
        seed(home);
        // Both times are UTC text: one two days old and one ten minutes old, on either side of the
        // one-day limit.
        const QString old = QDateTime::currentDateTimeUtc().addDays(-2).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString recent = QDateTime::currentDateTimeUtc().addSecs(-600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        home.exec(QStringLiteral("insert into T_StatRun (RunID, RunTime, TableName) values (900, ?, 'T_Tempgcstj'), "
                                 "(901, ?, 'T_Tempgcstj')"),
                  {old, recent});
        home.exec(QStringLiteral("insert into T_Tempgcstj (RunID, gcs, cs) values (900, 'x', 1), (901, 'y', 1)"));
        Stats::ReportRun run(home.data()->ADOConnection1(), *Stats::reportByKey(QStringLiteral("gcstj")));
        QString error;
        // This fill removes run 900 and its row, while run 901, only ten minutes old, keeps its
        // 'y' row.
        QVERIFY(run.run(QDate(2024, 3, 1), QDate(2024, 3, 31), &error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_Tempgcstj where RunID in (900, 901)")).toInt(), 1);
        QCOMPARE(home.scalar(QStringLiteral("select gcs from T_Tempgcstj where RunID = 901")).toString(), QStringLiteral("y"));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_StatRun where RunID = 900")).toInt(), 0);
    }

    void repairList()
    {
        TestHome home;
        seed(home);
        // repairListStatement builds the list's SQL and parameters straight from the period, with
        // no ReportRun involved.
        const Stats::Statement s = Stats::repairListStatement(QDate(2024, 3, 1), QDate(2024, 3, 31));
        Dataset ds;
        ds.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
        QVERIFY2(ds.open(s.sql, s.params), qPrintable(ds.lastError()));
        // Rows come in date order. The 02-29 and 04-01 repairs are left out, and the 03-31 repair
        // is kept along with its time of day.
        QCOMPARE(columnValues(&ds, QStringLiteral("repairdate")),
                 QStringList({"2024-03-01", "2024-03-10", "2024-03-12", "2024-03-20", "2024-03-31 16:45:00"}));
    }

    // Two group columns: one bar per first group, stacked by the second;
    // the categories keep the rows' order.
    void chartOfTwoGroups()
    {
        TestHome home;
        seed(home);
        const Stats::Report &report = *Stats::reportByKey(QStringLiteral("sftj"));
        Stats::ReportRun run(home.data()->ADOConnection1(), report);
        QString error;
        // Over March and April, 浙江 gets 金戒指 2 + 5 = 7 and 银手镯 1, and 江苏 gets 金戒指 3 + 1 = 4.
        QVERIFY(run.run(QDate(2024, 3, 1), QDate(2024, 4, 30), &error));
        Dataset ds;
        ds.setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
        const Stats::Statement s = run.result({});
        QVERIFY(ds.open(s.sql, s.params));
        // Sorted by count, the rows run 浙江/金戒指=7, 江苏/金戒指=4, 浙江/银手镯=1. Categories and series follow
        // the order in which they first appear, so 浙江 comes first.
        QVERIFY(ds.setSort(QStringLiteral("cs DESC")));
        const Stats::ChartData chart = Stats::chartData(&ds, report.resultGroups, QStringLiteral("cs"), QStringLiteral("次数"));
        QVERIFY(chart.stacked);
        QCOMPARE(chart.categories, QStringList({"浙江", "江苏"}));   // 浙江 has 8 pieces, 江苏 4
        QCOMPARE(chart.series, QStringList({"金戒指", "银手镯"}));
        QCOMPARE(chart.value(QStringLiteral("浙江"), QStringLiteral("金戒指")), 7.0);
        QCOMPARE(chart.value(QStringLiteral("浙江"), QStringLiteral("银手镯")), 1.0);
        QCOMPARE(chart.value(QStringLiteral("江苏"), QStringLiteral("金戒指")), 4.0);
        // A category and series pair with no row reads as 0.
        QCOMPARE(chart.value(QStringLiteral("江苏"), QStringLiteral("银手镯")), 0.0);
    }

    // The command-line report: text with captions and the sums as the last
    // line, or a file by its extension; it leaves no result rows behind.
    void commandLine_data()
    {
        // code is the exit status: 0 on success and 2 for the usage errors below. err only needs
        // to contain the given text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QStringList march{"--from", "2024-03-01", "--to", "2024-03-31"};
        // Text output is tab-separated, with a captions line first and a 合计 line last: 2 + 1 + 2 =
        // 5.
        QTest::newRow("fault category") << (QStringList{"gztj"} + march) << 0
                                        << "故障类别\t维修次数\n\t2\n掉石\t1\n断链\t2\n合计\t5\n" << "";
        // The key is accepted in capitals, and the sum line leaves the industry column empty.
        QTest::newRow("industry, both filters")
            << (QStringList{"HYTJ"} + march + QStringList{"--filter", "珠宝", "--filter", "金戒指"}) << 0
            << "行业\t产品名称\t安装次数\n珠宝\t金戒指\t3\n合计\t\t3\n" << "";
        QTest::newRow("industry, product only")
            << (QStringList{"hytj"} + march + QStringList{"--filter", "", "--filter", "金戒指"}) << 0
            << "行业\t产品名称\t安装次数\n餐饮\t金戒指\t3\n珠宝\t金戒指\t3\n合计\t\t6\n" << "";
        QTest::newRow("unknown report") << (QStringList{"xyz"} + march) << 2 << "" << "未知的统计";
        QTest::newRow("date not ISO") << QStringList{"gztj", "--from", "2024/03/01", "--to", "2024-03-31"} << 2 << ""
                                      << "用法";
        // The fault report takes one filter and the repair list takes none; any more are refused
        // with exit code 2.
        QTest::newRow("too many filters") << (QStringList{"gztj"} + march + QStringList{"--filter", "a", "--filter", "b"})
                                          << 2 << "" << "最多可用 1 个";
        QTest::newRow("repair list takes no filter") << (QStringList{"wxf"} + march + QStringList{"--filter", "a"}) << 2
                                                     << "" << "最多可用 0 个";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TestHome home;
        seed(home);
        const CliResult r = runStats(args);
        QCOMPARE(r.code, code);
        QCOMPARE(r.out, out);
        // An empty expected err demands no error output at all.
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
        // Every case, whether it succeeds or is refused, must leave T_StatRun empty.
        QCOMPARE(storedRows(home, QStringLiteral("T_StatRun")), 0);
    }

    void commandLineWritesFiles()
    {
        TestHome home;
        seed(home);
        // The .csv extension of the --out path selects comma-separated output.
        const QString csv = home.path() + QStringLiteral("engineers.csv");
        const CliResult r = runStats({QStringLiteral("gcstj"), QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                      QStringLiteral("--to"), QStringLiteral("2024-03-31"), QStringLiteral("--out"), csv});
        QCOMPARE(r.code, 0);
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte order mark and CR characters are stripped, so the comparison holds whether or not
        // the writer emits them.
        const QStringList lines = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
        // The file holds captions and one line per engineer, with no sum line.
        QCOMPARE(lines, QStringList({"维修工程师,维修次数", "老李,1", "O'Neil,2", "小王,2"}));
        QCOMPARE(storedRows(home, QStringLiteral("T_Tempgcstj")), 0);

        // The repair list: every repair of the period, its charges summed.
        const CliResult list = runStats({QStringLiteral("wxf"), QStringLiteral("--from"), QStringLiteral("2024-03-01"),
                                         QStringLiteral("--to"), QStringLiteral("2024-03-01")});
        QCOMPARE(list.code, 0);
        const QStringList rows = list.out.split(u'\n', Qt::SkipEmptyParts);
        // Only the 03-01 repair falls on that single day.
        QCOMPARE(rows.size(), 3);   // captions, one repair, the sums
        QVERIFY(rows[0].startsWith(QStringLiteral("维修单号\t报修日期")));
        QVERIFY(rows[1].contains(QStringLiteral("2024-03-01")));
        QVERIFY(rows[2].startsWith(QStringLiteral("合计\t")));
    }
};

QTEST_MAIN(TestStatsReports)
#include "tst_statsreports.moc"
