/*
 * Exercises the report engine from layout to output. Built-in layouts are rendered from customer
 * and bill data, and hand-made layouts check page breaking, expressions and stretched text. Other
 * checks cover the written PDF's text and cross-reference table, fallback glyphs, templates saved
 * and loaded through the Templates singleton, refusal of undrawable measures, bill totals and
 * memos, bar codes and text search. init gives each test function a fresh TestHome database with
 * one company row, three customers, two repair records and one two-line sales bill. cleanup resets
 * the singleton and drops that database, so neither layouts nor rows carry over between tests.
 * Results are checked by reading text back from the PDF, or by rendering pages to images that
 * external tools read.
 */
#include "PdfText.h"
#include "TestHome.h"
#include "ToolOutput.h"
#include "core/db/Dataset.h"
#include "core/printing/PdfTextLayer.h"
#include "core/printing/PrintJobs.h"
#include "core/printing/ReportRenderer.h"
#include "core/printing/Reports.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void builtInLayoutToPdf_data();
    void builtInLayoutToPdf();
    void pagesAndExpressions();
    void stretchedTextWrapsByCharacter();
    void pdfTextIsThePrintedText();
    void rareIdeographsAreDrawn();
    void templatesLoadSaveAndFallBack();
    void everyBuiltInLayoutSurvivesItsFile();
    void unplaceableMeasuresRefused_data();
    void unplaceableMeasuresRefused();
    void billTotalsCountSavedLinesOnly();
    void billMemos_data();
    void billMemos();
    void barcodesReadBack_data();
    void barcodesReadBack();
    void findTextInReadingOrder();

private:
    Data customerData();
    // Created anew by init for each test function and released by cleanup.
    std::unique_ptr<TestHome> m_home;
    // One output folder lives for the whole run, so each test writes under its own file names.
    QTemporaryDir m_out;
};

namespace {
// Today's date in the form reports print after their print-date labels. It is computed once when
// the test starts.
const QString kToday = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

// Renders one page at the given resolution. Millimetres are turned into pixels as mm / 25.4 * dpi,
// so a 100 mm page at 100 dpi is 394 pixels wide. The painter is scaled by dpi / 25.4 pixels per
// millimetre, and the white fill gives the page a background.
QImage pageImage(Renderer &renderer, int page, double dpi)
{
    const QSizeF mm = renderer.layout().pageSize;
    QImage image(QSize(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.paintPage(painter, page, dpi / 25.4);
    return image;
}

// A 60 × 6 mm text object at the given height inside its band. stretch lets it grow to fit its
// text.
ReportObject textAt(double y, const QString &content, bool stretch = false)
{
    ReportObject o;
    o.rect = QRectF(0, y, 60, 6);
    o.text = content;
    o.stretch = stretch;
    return o;
}
} // namespace

void TestReportEngine::init()
{
    m_home = std::make_unique<TestHome>();
    TestHome &h = *m_home;
    // The Info table is emptied first so the single company row inserted next is the one reports
    // show.
    h.exec(QStringLiteral("delete from Info"));
    h.exec(QStringLiteral("insert into Info (Company, tel, fax) values ('金福珠宝', '0571-8888', '0571-9999')"));
    // 张三 as the customer editor stores him (地址 lianxi1, 电话 people1, 手机
    // tm, 备注 memo1, 性别 depart, 生日 installdate, 纪念日 buydate); 李四 as
    // older data keeps a customer, in Address, Tel and memo.
    h.exec(QStringLiteral("insert into Custom (CustCode, Company, lianxi1, people1, tm, memo1, Mobile, depart, installdate, "
                          "buydate, batch, post) values ('C001', '张三', '杭州市西湖区文三路1号', '0571-88001', '13900001111', "
                          "'常客', 'M1001', '男', '1980-05-06', '2005-10-01', 'B-7', '310000')"));
    h.exec(QStringLiteral("insert into Custom (CustCode, Company, Address, Tel, memo, Mobile, post) values "
                          "('C002', '李四', '上海市浦东新区', '021-66002', '老客户', 'M1002', '200000')"));
    // A third customer with only a name and address, which every customer report must still list.
    h.exec(QStringLiteral("insert into Custom (CustCode, Company, Address) values ('C003', '王五', '北京市')"));
    // Two repair records for the first customer. The second, fully filled, is the one whose fields
    // the repair and installation sheets must show.
    h.exec(QStringLiteral("insert into T_Schedule (CustCode, Company, tel, address, danhao, repairdate) values "
                          "('C001', '张三', '13900001111', '杭州市西湖区文三路1号', 'WX-2026-12-01-0001', '2026-12-01')"));
    h.exec(QStringLiteral("insert into T_Schedule (CustCode, Company, tel, address, danhao, repairdate, finishdate, Contact, "
                          "code, Memo, money, jieguo, tm, Type) values ('C001', '张三', '13900001111', '杭州市西湖区文三路1号', "
                          "'WX-2026-12-12-0007', '2026-12-12', '2026-12-14', '上门', '表链断裂', '已焊接', 120.5, '西湖店', "
                          "'TM-0001', '足金手链')"));
    h.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName, memo, F_User) values "
                          "('XS202612120001', '2026-12-12 10:30:00', 'C001', '张三', '国庆活动', '小林')"));
    h.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, GoodsUnit, Units, Number, SalePrice, "
                          "Discount, SaleMoney) values "
                          "('XS202612120001', 'G01', '足金手镯', 'KS-1', '克', 1, 150, 1, 150),"
                          "('XS202612120001', 'G02', '银耳钉', 'KS-2', '对', 2, 25, 1, 50)"));
}

void TestReportEngine::cleanup()
{
    // Templates is a singleton. Resetting it stops layouts loaded or changed in one test from
    // reaching the next.
    Templates::instance().reset();
    m_home.reset();
}

// Every customer in code order, handed with the connection to customerReportData to build the
// report's data.
Data TestReportEngine::customerData()
{
    const auto customers = TableData::fromSql(m_home->data()->ADOConnection1(),
                                              QStringLiteral("select * from Custom order by CustCode"));
    return customerReportData(m_home->data()->ADOConnection1(), customers);
}

void TestReportEngine::builtInLayoutToPdf_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("absent");   // values of customer columns that mean something else

    QTest::newRow("customer cards")
        << "frx_bill" << 1
        << QStringList{"用户名称", "张三", "李四", "王五", "联系地址", "杭州市西湖区文三路1号", "0571-88001", "13900001111",
                       "上海市浦东新区", "021-66002", "型号"}
        << QStringList{"M1001"};
    // The envelope layout still gives one page when no data set it names is present.
    QTest::newRow("envelope without its data set") << "frx_envelop" << 1 << QStringList{"(收）"} << QStringList();
    QTest::newRow("labels") << "frx_label" << 1
                            << QStringList{"标签信封打印", "张三", "杭州市西湖区文三路1号", "李四", "上海市浦东新区", "王五", "北京市",
                                           "打印日期:" + kToday}
                            << QStringList();
    QTest::newRow("customer list")
        << "frx_user" << 1
        << QStringList{"用户名称", "固定电话", "备注信息", "0571-88001", "杭州市西湖区文三路1号", "B-7", "常客", "021-66002",
                       "上海市浦东新区", "老客户",
                       "打印日期" + kToday}
        << QStringList();
    // Three pages, one for each of the three customers. The listed texts come from the fuller
    // repair record and the company row.
    QTest::newRow("repair sheets, one per customer")
        << "frx_wx" << 3
        << QStringList{"金福珠宝维修单", "单号:WX-2026-12-12-0007", "13900001111", "杭州市西湖区文三路1号", "TM-0001",
                       "西湖店", "足金手链", "维修方式:上门", "表链断裂", "已焊接",
                       "维修日期:2026-12-14", "120.50", "维修性质:保修期内保修期外", "有关费用结算", "合计费用", "维修人员签名:",
                       "服务电话:0571-8888", "日期:" + kToday, "上海市浦东新区"}
        << QStringList{"男", "2005-10-01"};
    QTest::newRow("installation sheets")
        << "frx_AN" << 3
        << QStringList{"金福珠宝安装单", "安装人员:", "单号:WX-2026-12-12-0007", "杭州市西湖区文三路1号", "材料名称",
                       "安装记录:", "安装日期:", "安装人员签名:"}
        << QStringList{"男", "1980-05-06", "2005-10-01"};
}

void TestReportEngine::builtInLayoutToPdf()
{
    QFETCH(QString, report);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, absent);
    Data data = customerData();
    Renderer renderer(builtInLayout(*reportByName(report)), data);
    const QString pdf = m_out.filePath(report + QStringLiteral(".pdf"));
    QString error;
    QVERIFY2(renderer.writePdf(pdf, &error), qPrintable(error));
    // When AFTERSALES_GRAB_DIR is set, the first page is also saved as a PNG there so it can be
    // looked at.
    if (qEnvironmentVariableIsSet("AFTERSALES_GRAB_DIR"))
        pageImage(renderer, 0, 100).save(QDir(qEnvironmentVariable("AFTERSALES_GRAB_DIR")).filePath(report + QStringLiteral(".png")));
    QCOMPARE(PdfText::pages(pdf), pages);
    const QString text = PdfText::read(pdf);
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in:\n") + text));
    for (const QString &t : absent)
        QVERIFY2(!text.contains(t), qPrintable(t + QStringLiteral(" printed in:\n") + text));
}

void TestReportEngine::pagesAndExpressions()
{
    // Five rows of 30 mm on pages with room for two; a footer numbers them.
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= 5; ++i)
        rows.append({QStringLiteral("第%1行").arg(i), i * 1.25});
    auto set = std::make_shared<TableData>(QStringList{"Name", "Qty"}, rows);
    Data data;
    data.add(QStringLiteral("Lines"), set);

    ReportLayout layout;
    layout.pageSize = QSizeF(100, 100);
    layout.margins = QMarginsF(5, 5, 5, 5);
    // The header mixes a lower-case data set name, an unknown data set, an unknown field and a
    // bracketed word that is no field. The checks below expect the known field to show the current
    // row, the two unknown ones to print nothing, and [备注] to stay as typed.
    Band header{BandKind::PageHeader, 10, {}, {textAt(0, QStringLiteral("[lines.name]|[Nobody.Name]|[Lines.Missing]|[备注]"))}};
    // The data set is named in capitals here, while Data holds it as Lines, so the lookup ignores
    // case.
    Band master{BandKind::MasterData, 30, QStringLiteral("LINES"), {textAt(0, QStringLiteral("[LINES.NAME]"))}};
    // With the 0.00 format, the sum 18.75 prints as 18.75.
    ReportObject total = textAt(0, QStringLiteral("合计[SUM(Lines.Qty)]"));
    total.format = QStringLiteral("0.00");
    Band summary{BandKind::Summary, 10, {}, {total}};
    Band footer{BandKind::PageFooter, 10, {}, {textAt(0, QStringLiteral("第[Page]页 共[Pages]页"))}};
    layout.bands = {header, master, summary, footer};

    Renderer renderer(layout, data);
    const QList<PreparedPage> &pages = renderer.prepare();
    // 90 mm inside the margins, 10 for the header and 10 for the footer:
    // two rows a page, the summary on the third page after the fifth row.
    QCOMPARE(pages.size(), 3);
    auto texts = [&pages](int p) {
        QStringList t;
        for (const PlacedItem &item : pages[p].items)
            t << item.text;
        return t;
    };
    // Page one holds the header, rows one and two, and the footer. The summary appears only on the
    // last page, after row five.
    QCOMPARE(texts(0), (QStringList{"第1行|||[备注]", "第1行", "第2行", "第1页 共3页"}));
    QCOMPARE(texts(2), (QStringList{"第5行|||[备注]", "第5行", "合计18.75", "第3页 共3页"}));
    // Bands follow one another; the footer sits at the page's bottom.
    QCOMPARE(pages[0].items[2].rect.top(), 45.0);
    QCOMPARE(pages[0].items[3].rect.top(), 85.0);
}

void TestReportEngine::stretchedTextWrapsByCharacter()
{
    const QString longText = QStringLiteral("这是一段很长的备注文字，用来检查按字换行是否把整段文字都打印出来而不截断");
    auto set = std::make_shared<TableData>(QStringList{"memo"}, QVector<QVector<QVariant>>{{longText}, {QStringLiteral("短")}});
    Data data;
    data.add(QStringLiteral("S"), set);
    ReportLayout layout;
    layout.pageSize = QSizeF(100, 100);
    ReportObject memo = textAt(0, QStringLiteral("[S.memo]"), true);
    memo.frame = true;
    ReportObject side = textAt(0, QString());
    side.kind = ObjectKind::Frame;
    side.rect = QRectF(60, 0, 20, 6);
    layout.bands = {Band{BandKind::MasterData, 6, QStringLiteral("S"), {memo, side}}};

    Renderer renderer(layout, data);
    const auto &pages = renderer.prepare();
    QCOMPARE(pages.size(), 1);
    // Items come in band order: the long memo, the frame beside it, then the second row's memo.
    const QRectF first = pages[0].items[0].rect, second = pages[0].items[2].rect;
    QVERIFY2(first.height() > 10, "the long memo takes several lines");
    // The frame in the same band takes the stretched memo's height, so the row's cells stay level.
    QCOMPARE(pages[0].items[1].rect.height(), first.height());   // the row's other cell grows with it
    // The next row starts where the stretched row ends. Its short text keeps the band's 6 mm.
    QCOMPARE(second.top(), first.bottom());
    QCOMPARE(second.height(), 6.0);

    const QString pdf = m_out.filePath(QStringLiteral("wrap.pdf"));
    QVERIFY(renderer.writePdf(pdf));
    // Line breaks are removed from the extracted text, so the memo, wrapped over several lines,
    // must read back whole.
    QVERIFY2(PdfText::read(pdf).remove(u'\n').contains(longText), "every character of the memo is printed");
}

void TestReportEngine::pdfTextIsThePrintedText()
{
    // Words whose characters the CJK fonts share with a radical or a rare
    // ideograph drawn alike, in regular and bold type.
    const QStringList words = {QStringLiteral("用户"), QStringLiteral("客户"), QStringLiteral("日期"), QStringLiteral("文"),
                               QStringLiteral("金额"), QStringLiteral("门店"), QStringLiteral("长链"), QStringLiteral("页码"),
                               QStringLiteral("马"), QStringLiteral("胶"), QStringLiteral("见"), QStringLiteral("车")};
    QVector<QVector<QVariant>> rows;
    for (const QString &w : words)
        rows.append({w});
    Data data;
    data.add(QStringLiteral("S"), std::make_shared<TableData>(QStringList{"word"}, rows));
    ReportLayout layout;
    ReportObject bold = textAt(0, QStringLiteral("[S.word]"));
    bold.rect.moveLeft(80);
    bold.font.bold = true;
    // Each word is printed twice, in regular type at the left and in bold at 80 mm.
    layout.bands = {Band{BandKind::MasterData, 8, QStringLiteral("S"), {textAt(0, QStringLiteral("[S.word]")), bold}}};
    Renderer renderer(layout, data);
    const QString pdf = m_out.filePath(QStringLiteral("words.pdf"));
    QVERIFY(renderer.writePdf(pdf));
    const QString text = PdfText::read(pdf);
    for (const QString &w : words)
        QVERIFY2(text.count(w) == 2, qPrintable(w + QStringLiteral(" in:\n") + text));

    // The file stays whole: every object is where the cross-reference table
    // says it is.
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The number after the last startxref keyword, which is 9 characters long, is the byte offset
    // of the cross-reference table.
    const qsizetype xref = bytes.mid(bytes.lastIndexOf("startxref") + 9).trimmed().split('\n').first().toLongLong();
    QVERIFY(bytes.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> lines = bytes.mid(xref).split('\n');
    const int count = lines[1].split(' ').last().toInt();
    for (int i = 1; i < count; ++i) {
        const QByteArray &entry = lines[2 + i];
        if (entry.contains(" n"))
            QVERIFY2(bytes.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(i) + " 0 obj"), entry.constData());
    }
    // What is not such a file comes back as it was.
    for (const QByteArray &other : {QByteArray(), QByteArray("%PDF-1.4 broken"), bytes.left(bytes.size() / 2)})
        QCOMPARE(PdfTextLayer::repaired(other), other);
}

void TestReportEngine::rareIdeographsAreDrawn()
{
    // Ideographs beyond the common set (CJK Extension B, as in some names)
    // that the report's own font lacks: a fallback font draws each as itself,
    // where the report's font alone drew one and the same empty box for all.
    const QStringList rare = {QStringLiteral("𠀀"), QStringLiteral("𠀁"), QStringLiteral("𪚥")};
    QVector<QVector<QVariant>> rows;
    for (const QString &r : rare)
        rows.append({r});
    Data data;
    data.add(QStringLiteral("S"), std::make_shared<TableData>(QStringList{"name"}, rows));
    ReportLayout layout;
    layout.bands = {Band{BandKind::MasterData, 8, QStringLiteral("S"), {textAt(0, QStringLiteral("[S.name]"))}}};
    Renderer renderer(layout, data);
    const QString pdf = m_out.filePath(QStringLiteral("rare.pdf"));
    QVERIFY(renderer.writePdf(pdf));
    // With -singlefile, pdftoppm writes the one page to the given prefix with .png added.
    const QString png = m_out.filePath(QStringLiteral("rare"));
    toolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, png});
    const QImage page(png + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // Pixels per millimetre at 100 dpi, about 3.94.
    const double px = 100 / 25.4;
    QList<QImage> glyphs;
    for (int i = 0; i < rare.size(); ++i) {
        // The first character's square of each row (10 mm margins).
        const QImage glyph = page.copy(QRectF(10 * px, (10 + 8 * i) * px, 6 * px, 8 * px).toRect())
                                 .convertToFormat(QImage::Format_Grayscale8);
        int ink = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                ink += qGray(glyph.pixel(x, y)) < 128;
        QVERIFY2(ink > 10, qPrintable(rare[i] + QStringLiteral(" not drawn")));
        for (const QImage &other : std::as_const(glyphs))
            QVERIFY2(glyph != other, qPrintable(rare[i] + QStringLiteral(" drawn as another character or a box")));
        glyphs << glyph;
    }
}

void TestReportEngine::templatesLoadSaveAndFallBack()
{
    const QString dir = m_out.filePath(QStringLiteral("Reports"));
    Templates &templates = Templates::instance();
    templates.load(dir);   // no folder at all: built-in layouts, nothing to complain about
    QCOMPARE(templates.layout(ReportId::CustomerList), builtInLayout(ReportId::CustomerList));
    QVERIFY(templates.problems().isEmpty());

    ReportLayout changed = templates.layout(ReportId::CustomerList);
    changed.band(BandKind::ColumnHeader)->objects[0].text = QStringLiteral("客户姓名");
    changed.pageSize = QSizeF(210, 297);
    templates.setLayout(ReportId::CustomerList, changed);
    QString error;
    QVERIFY2(templates.save(ReportId::CustomerList, dir, &error), qPrintable(error));
    // save refuses a report without a template file, and this check does not look at the message.
    QVERIFY(!templates.save(ReportId::SalesBill, dir, &error));   // the bill has no template file
    QVERIFY(QFile::exists(dir + QStringLiteral("/frx_user.json")));

    // A broken file and a file of the repair sheet written by hand.
    QFile broken(dir + QStringLiteral("/frx_label.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{ \"page\": ");
    broken.close();
    QFile repair(dir + QStringLiteral("/frx_bill2.json"));
    QVERIFY(repair.open(QIODevice::WriteOnly));
    repair.write(R"({"page": {"width": 148, "height": 210}, "bands": [
        {"kind": "masterData", "height": 20, "dataSet": "S",
         "objects": [{"kind": "text", "rect": [0, 0, 100, 8], "text": "[s.company]"}]}]})");
    repair.close();

    templates.load(dir);   // as at the next start
    QCOMPARE(templates.layout(ReportId::CustomerList), changed);
    // fromTemplateFile tells that the layout came from a file, not from the built-in one.
    QVERIFY(templates.fromTemplateFile(ReportId::CustomerList));
    // The cut-off label file is ignored in favour of the built-in layout. The single problem
    // recorded names that file.
    QCOMPARE(templates.layout(ReportId::Labels), builtInLayout(ReportId::Labels));
    QCOMPARE(templates.problems().size(), 1);
    QVERIFY(templates.problems().first().contains(QStringLiteral("frx_label.json")));
    // frx_bill2.json is read as the repair sheet's template. The layout still carries the report's
    // name, and the margins the file leaves out come out as 10 mm on each side.
    const ReportLayout hand = templates.layout(ReportId::RepairSheet);
    QCOMPARE(hand.name, QStringLiteral("frx_wx"));
    QCOMPARE(hand.pageSize, QSizeF(148, 210));
    QCOMPARE(hand.margins, QMarginsF(10, 10, 10, 10));

    Data data = customerData();
    Renderer renderer(hand, data);
    // Three customers in 20 mm bands fit on one 148 × 210 mm page, one text each. The second text
    // is the customer with code C002.
    QCOMPARE(renderer.prepare().size(), 1);
    QCOMPARE(renderer.pages()[0].items.size(), 3);
    QCOMPARE(renderer.pages()[0].items[1].text, QStringLiteral("李四"));

    // Texts that are no layout are refused with a reason.
    for (const QByteArray &bad : {QByteArray("[]"), QByteArray(R"({"page": {"width": 0, "height": 0}})"),
                                  QByteArray(R"({"page": {"width": 210, "height": 297}, "bands": [{"kind": "sidebar"}]})")}) {
        error.clear();
        QVERIFY(!ReportLayout::fromJson(bad, &error));
        QVERIFY(!error.isEmpty());
    }
}

void TestReportEngine::everyBuiltInLayoutSurvivesItsFile()
{
    for (const ReportInfo &info : reports()) {
        ReportLayout layout = builtInLayout(info.id);
        // The customer cards also get a small PNG picture in their first band. The picture's bytes
        // must survive the trip through JSON.
        if (info.id == ReportId::CustomerCards) {
            // A picture travels inside the file.
            QImage logo(8, 8, QImage::Format_RGB32);
            logo.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            logo.save(&buffer, "PNG");
            ReportObject picture;
            picture.kind = ObjectKind::Picture;
            picture.rect = QRectF(1, 2, 3, 4);
            picture.image = png;
            layout.bands[0].objects << picture;
        }
        QString error;
        // Written with toJson and read back with fromJson, each layout must compare equal to the
        // original, picture included.
        const auto back = ReportLayout::fromJson(layout.toJson(), &error);
        QVERIFY2(back, qPrintable(error));
        QVERIFY2(*back == layout, qPrintable(info.name));
    }
}

void TestReportEngine::unplaceableMeasuresRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");   // part of the message
    QFile found(QStringLiteral(AFTERSALES_SOURCE_DIR "/tests/fixtures/fuzz/report-negative-margin.json"));
    QVERIFY(found.open(QIODevice::ReadOnly));
    QTest::newRow("negative margin (found by fuzzing)") << found.readAll() << "页边距无效";
    const QByteArray page = R"({"page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]}, )";
    // Wraps the given fields in a layout with a single text object named M1, so each error must
    // name the object at fault.
    auto object = [&page](const QByteArray &fields) {
        return page + R"("bands": [{"kind": "masterData", "height": 8, "objects": [{"kind": "text", "name": "M1", )"
               + fields + "}]}]}";
    };
    // JSON holds no infinite number or NaN (Qt refuses 1e999 as text).
    QTest::newRow("negative page font") << page + R"("font": {"size": -3}})" << "字号无效";
    QTest::newRow("negative line width") << object(R"("rect": [0, 0, 10, 5], "lineWidth": -0.3)") << "线宽无效: M1";
    QTest::newRow("negative object font") << object(R"("rect": [0, 0, 10, 5], "font": {"size": -9})") << "字号无效: M1";
    QTest::newRow("negative width") << object(R"("rect": [0, 0, -10, 5])") << "位置无效: M1";
}

// A template whose page, margins, places, line widths or font sizes cannot
// be drawn is refused, saying which.
void TestReportEngine::unplaceableMeasuresRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!ReportLayout::fromJson(json, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestReportEngine::billTotalsCountSavedLinesOnly()
{
    TFrm_Data *data = m_home->data();
    // A line added in the editor but not saved yet.
    Dataset *lines = data->Qry_BillDetail;
    // With cached updates, the appended line stays pending in the dataset and is not written to
    // the database.
    lines->setCachedUpdates(true);
    QVERIFY(data->OpenSql(lines, QStringLiteral("select * from T_SALEDetail where BillCode=:b"),
                          {{QStringLiteral("b"), QStringLiteral("XS202612120001")}}));
    QVERIFY(lines->append());
    lines->setFieldValue(QStringLiteral("BillCode"), QStringLiteral("XS202612120001"));
    // This unsaved line of 5 pieces and 1000 would make the totals 8 and 1200 if it were counted.
    lines->setFieldValue(QStringLiteral("Number"), 5);
    lines->setFieldValue(QStringLiteral("SaleMoney"), 1000);
    QVERIFY(lines->post());
    QVERIFY(lines->hasPendingUpdates());

    const auto totals = savedBillTotals(data->ADOConnection1(), QStringLiteral("XS202612120001"));
    QVERIFY(totals);
    // The saved lines give 150 + 50 = 200 yuan, which is 2000000 units, and 1 + 2 = 3 pieces.
    QCOMPARE(totals->money, Money::fromUnits(200 * 10000));
    QCOMPARE(totals->number, 3.0);
    // A bill with no saved lines still yields totals, both zero.
    const auto none = savedBillTotals(data->ADOConnection1(), QStringLiteral("XS-NO-LINES"));
    QVERIFY(none);
    QCOMPARE(none->money, Money());
    QCOMPARE(none->number, 0.0);

    // The printed bill shows the saved lines, their sums and the capital amount.
    auto billData = billReportData(data->ADOConnection1(), QStringLiteral("XS202612120001"));
    QVERIFY(billData);
    ReportLayout layout = builtInLayout(ReportId::SalesBill);
    // fillBillMemos writes the totals, including the capital amount, into the layout's memo
    // objects before rendering.
    QVERIFY(fillBillMemos(layout, *totals));
    Renderer renderer(layout, *billData);
    const QString pdf = m_out.filePath(QStringLiteral("bill.pdf"));
    QVERIFY(renderer.writePdf(pdf));
    if (qEnvironmentVariableIsSet("AFTERSALES_GRAB_DIR"))
        pageImage(renderer, 0, 100).save(QDir(qEnvironmentVariable("AFTERSALES_GRAB_DIR")).filePath(QStringLiteral("frx_Bills.png")));
    QCOMPARE(PdfText::pages(pdf), 1);
    const QString text = PdfText::read(pdf);
    for (const char *t : {"金福珠宝", "销售单", "XS202612120001", "2026-12-12", "张三", "国庆活动", "杭州市西湖区文三路1号", "0571-88001",
                             "商品编码", "足金手镯", "银耳钉", "150.00", "大写金额", "贰佰元整", "合计:", "200.00", "制单人:小林"})
        QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    // No 1000 in the printed text shows that the unsaved line was left out.
    QVERIFY(!text.contains(QStringLiteral("1000")));
    // An unknown bill number gives no report data at all.
    QVERIFY(!billReportData(data->ADOConnection1(), QStringLiteral("XS-NONE")));
}

void TestReportEngine::billMemos_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("bigMoney");
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("numberText");
    // The money memo carries ￥ and four decimals. The number is shown without decimals, so 2.5
    // prints as 3 and -1 as -1.
    QTest::newRow("whole amount") << qint64(2000000) << 3.0 << "贰佰元整" << "￥200.0000" << "3";
    QTest::newRow("fen") << qint64(10010100) << 2.5 << "壹仟零壹元零壹分" << "￥1001.0100" << "3";
    QTest::newRow("returned goods") << qint64(-125000) << -1.0 << "-壹拾贰元伍角" << "￥-12.5000" << "-1";
}

void TestReportEngine::billMemos()
{
    QFETCH(qint64, units);
    QFETCH(double, number);
    ReportLayout layout = builtInLayout(ReportId::SalesBill);
    Band &summary = *layout.band(BandKind::Summary);
    // Adds two copies of the summary's first object, named with different letter case from the
    // lookups below, so the memos are found whatever their case.
    for (const char *name : {"Memo_money", "memo_NUMBER"}) {
        ReportObject o = summary.objects.first();
        o.name = QString::fromLatin1(name);
        summary.objects << o;
    }
    QVERIFY(fillBillMemos(layout, BillTotals{Money::fromUnits(units), number}));
    QTEST(layout.findObject(QStringLiteral("Memo_BigMoney"))->text, "bigMoney");
    QTEST(layout.findObject(QStringLiteral("Memo_money"))->text, "money");
    QTEST(layout.findObject(QStringLiteral("Memo_number"))->text, "numberText");

    // A layout without the memos is left alone; an amount too large is refused.
    ReportLayout plain = builtInLayout(ReportId::CustomerList);
    // A layout without the memos is accepted and must come back equal to the built-in one.
    QVERIFY(fillBillMemos(plain, BillTotals{Money::fromUnits(units), number}));
    QCOMPARE(plain, builtInLayout(ReportId::CustomerList));
    QString error;
    // 10^12 yuan cannot be written in capitals, so filling the memos fails and says so.
    QVERIFY(!fillBillMemos(layout, BillTotals{Money::fromUnits(qint64(1000000000000LL) * 10000), 1}, &error));
    QVERIFY(error.contains(QStringLiteral("超出")));
}

void TestReportEngine::barcodesReadBack_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("expected");
    QTest::newRow("repair number as Code 128") << "frx_wx" << "CODE-128:WX-2026-12-12-0007";
    // zbarimg prints each symbol it finds on its own line, as type:data.
    QTest::newRow("member number as QR") << "frx_bill" << "QR-Code:M1001";
}

void TestReportEngine::barcodesReadBack()
{
    QFETCH(QString, report);
    QFETCH(QString, expected);
    Data data = customerData();
    Renderer renderer(builtInLayout(*reportByName(report)), data);
    renderer.prepare();
    const QString png = m_out.filePath(report + QStringLiteral(".png"));
    // The first page is rendered at 200 dpi to a PNG that zbarimg reads.
    QVERIFY(pageImage(renderer, 0, 200).save(png));
    const QString found = toolOutput(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), png});
    QVERIFY2(found.split(u'\n').contains(expected), qPrintable(found));
}

void TestReportEngine::findTextInReadingOrder()
{
    // Placed band by band, the right cell before the left one: found as read,
    // line by line, left to right, in any case; bar codes are not text read.
    const auto item = [](ObjectKind kind, double x, double y, const QString &text) {
        PlacedItem i;
        i.object.kind = kind;
        i.rect = QRectF(x, y, 40, 6);
        i.text = text;
        return i;
    };
    QList<PreparedPage> pages(2);
    // The right cell is listed before the left one and sits 0.2 mm lower, yet the expected order
    // treats the two as one line read left to right. The bar code also holds XS001 but must not be
    // found. The title holds no match.
    pages[0].items = {item(ObjectKind::Text, 100, 20.2, QStringLiteral("单号:XS001")), item(ObjectKind::Text, 10, 20, QStringLiteral("客户 xs")),
                      item(ObjectKind::Barcode, 10, 40, QStringLiteral("XS001")), item(ObjectKind::Text, 10, 10, QStringLiteral("销售单"))};
    pages[1].items = {item(ObjectKind::Text, 10, 10, QStringLiteral("XS002"))};
    const QList<TextMatch> found = findText(pages, QStringLiteral("xS"));
    // Each match gives its page, its item's index on that page and the item's rectangle.
    const QList<TextMatch> expected{{0, 1, pages[0].items[1].rect}, {0, 0, pages[0].items[0].rect}, {1, 0, pages[1].items[0].rect}};
    QCOMPARE(found, expected);
    // An empty search text finds nothing, as does text that appears nowhere.
    QVERIFY(findText(pages, QString()).isEmpty());
    QVERIFY(findText(pages, QStringLiteral("王五")).isEmpty());

    // Page files get _1, _2 and so on before a lower-case .png. The given extension is dropped
    // whatever its case, and a name without one just gains .png.
    QCOMPARE(pngPageFiles(QStringLiteral("/d/维修单.PNG"), 2), (QStringList{QStringLiteral("/d/维修单_1.png"), QStringLiteral("/d/维修单_2.png")}));
    QCOMPARE(pngPageFiles(QStringLiteral("/d/label"), 1), QStringList{QStringLiteral("/d/label_1.png")});
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
