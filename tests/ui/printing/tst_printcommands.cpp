// The print and design commands: previews, PDF export, the designer and its
// template file.
#include "PdfText.h"
#include "TestSupport.h"
#include "core/printing/Reports.h"
#include "ui/printing/PrintCommands.h"
#include "ui/printing/U_Designer.h"
#include "ui/printing/U_Preview.h"
#include "ui/shell/U_Main.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Report;

// init gives each test function a fresh home, main window and logged-in user, and cleanup tears
// them down. Commands are triggered through the main window's actions, and runModal reaches the
// dialogs they open.
class TestPrintCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and cleanup after it, so no state set by one
    // test function carries into the next.
    void init();
    void cleanup();
    void printCommandsPreviewAndExport_data();
    void printCommandsPreviewAndExport();
    void billPrintNeedsACurrentBill();
    void pageSetupChangesThePage();
    void designerEditsUndoesAndSaves();
    void damagedTemplateIsToldOnceAtFirstPrint();
    void pdfIsProposedByReportAndRecordInTheLastFolder();
    void findMarksTheTextAndStepsThroughIt();
    void pngExportWritesEveryPageAtPrintResolution();
    void thumbnailsListThePagesAndShowTheOneClicked();
    void editOpensTheDesignerAndShowsItsLayout();

private:
    // Runs a command of the main window and hands the modal window it opens
    // to inspect, then closes it.
    template <class Window> bool runModal(const QString &command, const std::function<void(Window *)> &inspect);
    // Owns the test database and its folder. The main window and the templates are loaded from
    // this home.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TFrm_Main> m_main;
    // A temporary folder for the exported PDF and PNG files, removed when the test object is
    // destroyed.
    QTemporaryDir m_out;
};

namespace {
void grab(QWidget *w, const QString &name)
{
    // Pending events are handled first, so the screenshot shows the latest layout. Nothing is
    // saved unless AFTERSALES_GRAB_DIR is set.
    QCoreApplication::processEvents();   // the tool bars lay out what changed
    if (qEnvironmentVariableIsSet("AFTERSALES_GRAB_DIR"))
        w->grab().save(QDir(qEnvironmentVariable("AFTERSALES_GRAB_DIR")).filePath(name + QStringLiteral(".png")));
}

// Types a text as keys, one click a character (Chinese ones too).
void type(QWidget *w, const QString &text)
{
    // Each character is sent as text with Key_unknown, so the widget receives it as typed input
    // whether or not a key code exists for it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The pixels of the preview in the colour of the match shown (orange over
// white paper).
int currentMatchPixels(TFrm_Preview *preview)
{
    // Grabs only the page view, so the find bar's own colours are not counted.
    const QImage shot = preview->view()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts only when red is above 235, green is between 161 and 214, and blue is
            // below 140. White paper (255, 255, 255) fails the green test, and black text fails
            // the red test.
            n += c.red() > 235 && c.green() > 160 && c.green() < 215 && c.blue() < 140;
        }
    return n;
}

// Whether a picture holds anything dark, as printed text is.
bool hasInk(const QImage &image)
{
    // Checks every second pixel in each direction and stops at the first one darker than gray 100.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

void clickAction(TFrm_Preview *preview, const QString &name)
{
    QAction *action = preview->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // Looks for the action's button on the main tool bar first, then on the find bar, where the
    // find buttons sit.
    QWidget *button = preview->toolBar()->widgetForAction(action);
    QTest::mouseClick(button ? button : preview->findBar()->widgetForAction(action), Qt::LeftButton);
}

void mouse(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons)
{
    // The pressed button is always left. The buttons argument is the held state: LeftButton on
    // press and move, so a move counts as a drag, and NoButton on release.
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

// Returns whether the command opened a modal window of the requested type.
template <class Window> bool TestPrintCommands::runModal(const QString &command, const std::function<void(Window *)> &inspect)
{
    bool seen = false;
    // The single-shot timer fires inside the modal window's event loop once the command has opened
    // it. Without a modal window, the timer fires during the processEvents call below and sees
    // nothing.
    QTimer::singleShot(0, this, [&] {
        auto *w = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = true;
        inspect(w);
        // reject ends the modal loop, so trigger returns and control comes back to the test.
        w->reject();
    });
    m_main->action(command)->trigger();
    // Lets the timer fire when no window opened, so it cannot fire later in another step and leave
    // the flag as it was.
    QCoreApplication::processEvents();
    return seen;
}

void TestPrintCommands::init()
{
    m_home = std::make_unique<TestHome>();
    TestHome &h = *m_home;
    // Info is emptied first, so the single row inserted next is the only one in the table.
    h.exec(QStringLiteral("delete from Info"));
    h.exec(QStringLiteral("insert into Info (Company, tel) values ('金福珠宝', '0571-8888')"));
    // Two customers; the second has an empty mobile and department, which gives the lists a row
    // with blank cells.
    h.exec(QStringLiteral("insert into Custom (CustCode, Company, Address, Tel, Mobile, depart) values "
                          "('C001', '张三', '杭州市西湖区', '88001', 'M1001', '营业部'), ('C002', '李四', '上海市', '88002', '', '')"));
    // Both repairs belong to C001, so locating by danhao decides which of the two the sheet shows.
    h.exec(QStringLiteral("insert into T_Schedule (CustCode, Company, tel, danhao, repairdate) values "
                          "('C001', '张三', '139', 'WX-2026-12-01-0001', '2026-12-01'), ('C001', '张三', '139', 'WX-2026-12-02-0002', '2026-12-02')"));
    h.exec(QStringLiteral("insert into T_SALE (BillCode, BillDate, CustCode, CustName, F_User) values "
                          "('XS202612120001', '2026-12-12', 'C001', '张三', '小林')"));
    // A single line of 1001.01 gives the bill total whose capital form billPrintNeedsACurrentBill
    // checks.
    h.exec(QStringLiteral("insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, Number, SalePrice, Discount, SaleMoney) values "
                          "('XS202612120001', 'G01', '足金手镯', 1, 1001.01, 1, 1001.01)"));
    m_main = std::make_unique<TFrm_Main>();
    // Rights are applied after the login, so the window's actions are set for the role just logged
    // in.
    loginAs(h, QStringLiteral("老板"), QStringLiteral("超级管理员"));
    m_main->ApplyRights();
    TFrm_Data *data = h.data();
    // Sorted by code, so C001 comes first and a new locate or query decides the current customer.
    QVERIFY(data->OpenSql(data->Qry_Cust, QStringLiteral("select * from Custom order by CustCode")));
    // Templates are loaded from the home's Reports folder, the same folder the designer test saves
    // into.
    Templates::instance().load(h.path() + QStringLiteral("Reports"));
}

void TestPrintCommands::cleanup()
{
    // The main window is destroyed before the home it was built on, and the Templates singleton is
    // reset so the next test function does not inherit its state.
    m_main.reset();
    m_home.reset();
    Templates::instance().reset();
}

// Each row gives the main window command, the expected page count and texts that must appear in
// the exported PDF. The two sheet reports give two pages with two customers in the list.
void TestPrintCommands::printCommandsPreviewAndExport_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("customer list") << "P_CustBasic" << 1 << QStringList{"用户名称", "张三", "李四", "88002"};
    QTest::newRow("labels") << "P_Label" << 1 << QStringList{"标签信封打印", "杭州市西湖区", "上海市"};
    QTest::newRow("installation sheets") << "printaz" << 2 << QStringList{"金福珠宝安装单", "安装人员签名:"};
    // The selected customer's selected repair is the one on his sheet.
    QTest::newRow("repair sheets") << "printwx" << 2 << QStringList{"单号:WX-2026-12-01-0001", "维修人员签名:"};
}

void TestPrintCommands::printCommandsPreviewAndExport()
{
    QFETCH(QString, command);
    QFETCH(int, pages);
    QFETCH(QStringList, texts);
    TFrm_Data *data = m_home->data();
    QVERIFY(data->Qry_Cust->locate(QStringLiteral("CustCode"), QStringLiteral("C001")));
    // The schedule query takes its :CustCode parameter and is then positioned on the first repair,
    // which the repair sheet row expects to see.
    QVERIFY(data->OpenSql(data->Qry_Schedule, QStringLiteral("select * from T_Schedule where CustCode=:CustCode order by ScheduleID")));
    QVERIFY(data->Qry_Schedule->locate(QStringLiteral("danhao"), QStringLiteral("WX-2026-12-01-0001")));

    ScriptedMessages messages;
    ScriptedFiles files;
    const QString pdf = m_out.filePath(command + QStringLiteral(".pdf"));
    // Queued as the save dialog's answer for the PDF export that the preview starts.
    files.names << pdf;
    const bool opened = runModal<TFrm_Preview>(command, [&](TFrm_Preview *preview) {
        preview->show();
        QCOMPARE(preview->pageCount(), pages);
        QCOMPARE(preview->view()->pageCount(), pages);
        grab(preview, QStringLiteral("preview_") + command);
        QVERIFY(preview->Btn_PdfClick());
    });
    QVERIFY(opened);
    // The message shows the path with native separators, so it is compared in that form.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("已导出PDF文件: ") + QDir::toNativeSeparators(pdf)});
    const QString text = PdfText::read(pdf);
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" missing in ") + text));
}

void TestPrintCommands::billPrintNeedsACurrentBill()
{
    TFrm_Data *data = m_home->data();
    ScriptedMessages messages;
    // No bill list open, or a customer without bills: nothing happens.
    QVERIFY(!runModal<TFrm_Preview>(QStringLiteral("PrintBill"), [](TFrm_Preview *) {}));
    // The bill query is open but returns no rows, which must also open no preview.
    QVERIFY(data->OpenSql(data->Qry_xs, QStringLiteral("select * from T_SALE where CustCode='none'")));
    QVERIFY(!runModal<TFrm_Preview>(QStringLiteral("PrintBill"), [](TFrm_Preview *) {}));
    QVERIFY(messages.shown.isEmpty());

    QVERIFY(data->OpenSql(data->Qry_xs, QStringLiteral("select * from T_SALE")));
    QString bigMoney;
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("PrintBill"), [&](TFrm_Preview *preview) {
        QCOMPARE(preview->pageCount(), 1);
        // layout() returns a const reference, and findObject is called on it through const_cast.
        bigMoney = const_cast<ReportLayout &>(preview->layout()).findObject(QStringLiteral("Memo_BigMoney"))->text;
        preview->show();
        grab(preview, QStringLiteral("preview_PrintBill"));
    }));
    // 1001.01 becomes one thousand, zero, one yuan, zero jiao, one fen in capital figures.
    QCOMPARE(bigMoney, QStringLiteral("壹仟零壹元零壹分"));

    // An amount past the capital figures' reach is refused with a warning.
    m_home->exec(QStringLiteral("update T_SALEDetail set SaleMoney=1000000000000"));
    QVERIFY(!runModal<TFrm_Preview>(QStringLiteral("PrintBill"), [](TFrm_Preview *) {}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
    QVERIFY(messages.shown[0].text.contains(QStringLiteral("超出大写金额的范围")));
}

void TestPrintCommands::pageSetupChangesThePage()
{
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("P_Label"), [&](TFrm_Preview *preview) {
        QCOMPARE(preview->pageCount(), 1);
        // A 100 by 80 mm page with 5 mm margins has room for one label after the title, which
        // gives two pages.
        preview->applyPage(QSizeF(100, 80), QMarginsF(5, 5, 5, 5));   // one label a page after the title
        QCOMPARE(preview->pageCount(), 2);
        QCOMPARE(preview->view()->pageCount(), 2);
        // 50 mm margins on each side of a 100 mm wide page leave zero width, so the change is
        // refused and the 5 mm margins stay.
        preview->applyPage(QSizeF(100, 80), QMarginsF(50, 50, 50, 50));   // no room: refused
        QCOMPARE(preview->layout().margins, QMarginsF(5, 5, 5, 5));
    }));
    // The report's own layout is untouched by a preview's page setup.
    QCOMPARE(Templates::instance().layout(ReportId::Labels).pageSize, QSizeF(210, 297));
}

void TestPrintCommands::designerEditsUndoesAndSaves()
{
    ScriptedMessages messages;
    const QString dir = m_home->path() + QStringLiteral("Reports");
    QVERIFY(runModal<TFrm_Designer>(QStringLiteral("D_CustBasic"), [&](TFrm_Designer *designer) {
        designer->show();
        const ReportLayout original = designer->layout();
        // Finds the master data band by kind, so the test does not depend on the band's position
        // in the list.
        const int master = int(original.bands.indexOf(*original.band(BandKind::MasterData)));
        auto *canvas = designer->findChild<QScrollArea *>()->widget();

        // Click on the first cell of the row: it is chosen.
        const QRectF area = designer->bandArea(master);
        // A press and release 10 by 5 pixels inside the band's top-left corner lands on the band's
        // first object.
        mouse(canvas, QEvent::MouseButtonPress, area.topLeft() + QPointF(10, 5), Qt::LeftButton);
        mouse(canvas, QEvent::MouseButtonRelease, area.topLeft() + QPointF(10, 5), Qt::NoButton);
        QCOMPARE(designer->selectedBand(), master);
        QCOMPARE(designer->selectedObject(), 0);
        QCOMPARE(designer->Edit_Text->toPlainText(), QStringLiteral("[S.Company]"));

        // A new text in the row, typed and given a field.
        designer->addObject(ObjectKind::Text);
        const int added = designer->selectedObject();
        // A new object is appended at the end of the band, so its index equals the band's original
        // object count.
        QCOMPARE(added, int(original.bands[master].objects.size()));
        // Selecting all before inserting replaces the new object's default text. The field button
        // then inserts the field at the cursor, after the typed text.
        designer->Edit_Text->selectAll();
        designer->Edit_Text->insertPlainText(QStringLiteral("会员:"));
        designer->Combo_Field->setCurrentText(QStringLiteral("[S.Mobile]"));
        designer->findChild<QPushButton *>(QStringLiteral("Btn_InsertField"))->click();
        QCOMPARE(designer->selected()->text, QStringLiteral("会员:[S.Mobile]"));

        // Arrow keys move it by half millimetres, Shift resizes it.
        canvas->setFocus();
        // Each Right moves the object 0.5 mm, giving x 1 after two presses. Shift+Down grows the
        // height from 7 to 7.5.
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(designer->selected()->rect, QRectF(1, 0, 40, 7.5));

        // Dragged with the mouse by 20 mm to the right.
        const double z = designer->zoom();
        // zoom converts millimetres to canvas pixels. The point 5 by 3 mm into the band lies
        // inside the new object at x 1 to 41, so the press picks it.
        const QPointF grabAt = designer->bandArea(master).topLeft() + QPointF(5 * z, 3 * z);
        mouse(canvas, QEvent::MouseButtonPress, grabAt, Qt::LeftButton);
        QCOMPARE(designer->selectedObject(), added);
        mouse(canvas, QEvent::MouseMove, grabAt + QPointF(20 * z, 0), Qt::LeftButton);
        mouse(canvas, QEvent::MouseButtonRelease, grabAt + QPointF(20 * z, 0), Qt::NoButton);
        // A 20 mm drag moves x from 1 to 21, and the size stays the same.
        QCOMPARE(designer->selected()->rect, QRectF(21, 0, 40, 7.5));

        // Undo goes back one step at a time: the drag, then the keys.
        designer->undo();
        QCOMPARE(designer->selected()->rect, QRectF(1, 0, 40, 7.5));
        // The second undo reverses all three key presses at once, giving (0, 0, 40, 7), so the key
        // moves form a single undo step.
        designer->undo();
        QCOMPARE(designer->selected()->rect, QRectF(0, 0, 40, 7));
        grab(designer, QStringLiteral("designer"));

        // Deleting and undoing brings the object back.
        designer->deleteSelected();
        // After the delete the band is back to its original count. The undo then restores the
        // object at its old index.
        QCOMPARE(designer->layout().bands[master].objects.size(), original.bands[master].objects.size());
        designer->undo();
        QCOMPARE(designer->layout().bands[master].objects[added].text, QStringLiteral("会员:[S.Mobile]"));

        QVERIFY(designer->Btn_SaveClick());
    }));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("成功"));
    // The designer writes the user template file into the Reports folder loaded in init.
    QVERIFY(QFile::exists(dir + QStringLiteral("/frx_user.json")));

    // After a restart the saved template is the layout in force, and prints.
    Templates::instance().reset();
    Templates::instance().load(dir);
    QVERIFY(Templates::instance().fromTemplateFile(ReportId::CustomerList));
    ScriptedFiles files;
    const QString pdf = m_out.filePath(QStringLiteral("designed.pdf"));
    files.names << pdf;
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("P_CustBasic"), [](TFrm_Preview *preview) { QVERIFY(preview->Btn_PdfClick()); }));
    // The new text prints C001's mobile, which shows that the designed field is filled from the
    // data.
    QVERIFY2(PdfText::read(pdf).contains(QStringLiteral("会员:M1001")), qPrintable(PdfText::read(pdf)));
}

void TestPrintCommands::damagedTemplateIsToldOnceAtFirstPrint()
{
    const QString dir = m_home->path() + QStringLiteral("Reports");
    QDir().mkpath(dir);
    const QString broken = dir + QStringLiteral("/frx_user.json");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The JSON stops part-way, so the file exists but cannot be parsed.
    file.write("{\"report\": \"frx_user\", \"page\": {\"width\": 297,");   // cut off part-way
    file.close();
    Templates::instance().load(dir);

    ScriptedMessages messages;
    // Returns the page count, or -1 when the command opened no preview.
    const auto print = [this](const QString &command) {
        int pages = 0;
        const bool opened = runModal<TFrm_Preview>(command, [&](TFrm_Preview *preview) { pages = preview->pageCount(); });
        return opened ? pages : -1;
    };
    // The customer list falls back to its built-in layout and still prints one page, with a single
    // warning.
    QCOMPARE(print(QStringLiteral("P_CustBasic")), 1);   // the built-in list still prints
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
    QCOMPARE(messages.shown[0].icon, Messages::Icon::Warning);
    const QString text = messages.shown[0].text;
    // The warning must name the report, say that the built-in format is used, give the file's
    // native path and give the JSON error.
    for (const QString &part : {QStringLiteral("用户基础资料"), QStringLiteral("内置格式"), QDir::toNativeSeparators(broken),
                                QStringLiteral("不是有效的 JSON")})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" missing in ") + text));

    // Said once: neither the next print of that report nor another report's
    // print, whose template is fine or missing, says it again.
    QCOMPARE(print(QStringLiteral("P_CustBasic")), 1);
    QCOMPARE(print(QStringLiteral("P_Label")), 1);
    QCOMPARE(messages.shown.size(), 1);
}

void TestPrintCommands::pdfIsProposedByReportAndRecordInTheLastFolder()
{
    TFrm_Data *data = m_home->data();
    ScriptedMessages messages;
    ScriptedFiles files;
    // Queues the answer for the save dialog, then runs the command and presses PDF in its preview.
    const auto exportPdf = [&](const QString &command, const QString &answer) {
        files.names << answer;
        return runModal<TFrm_Preview>(command, [](TFrm_Preview *preview) { QVERIFY(preview->Btn_PdfClick()); });
    };
    // No folder chosen yet: the documents folder, the bill's number in the name.
    QVERIFY(data->OpenSql(data->Qry_xs, QStringLiteral("select * from T_SALE")));
    QVERIFY(exportPdf(QStringLiteral("PrintBill"), m_out.filePath(QStringLiteral("bill.pdf"))));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // dirsSeen records the path proposed to the save dialog. With no folder remembered yet, it is
    // the documents folder plus the report name and the bill number.
    QCOMPARE(files.dirsSeen.value(0), QDir(documents).filePath(QStringLiteral("销售单_XS202612120001.pdf")));

    // Then the folder last chosen, kept for the next start; a list of many
    // customers is named after the report alone, a list of one after him
    // (a repair sheet after his selected repair).
    QVERIFY(exportPdf(QStringLiteral("P_CustBasic"), m_out.filePath(QStringLiteral("list.pdf"))));
    // The second proposal uses the folder of the previous answer. The list of two customers is
    // named after the report alone.
    QCOMPARE(files.dirsSeen.value(1), m_out.filePath(QStringLiteral("用户基础资料.pdf")));
    // The folder is saved under Other/LastFolder in the configuration, so it survives the next
    // start.
    QCOMPARE(data->config().readString(QStringLiteral("Other"), QStringLiteral("LastFolder")), QDir(m_out.path()).absolutePath());
    // The customer query now returns only C001, so the label file is named after that code.
    QVERIFY(data->OpenSql(data->Qry_Cust, QStringLiteral("select * from Custom where CustCode='C001'")));
    QVERIFY(data->OpenSql(data->Qry_Schedule, QStringLiteral("select * from T_Schedule where CustCode=:CustCode order by ScheduleID")));
    QVERIFY(exportPdf(QStringLiteral("P_Label"), m_out.filePath(QStringLiteral("label.pdf"))));
    QCOMPARE(files.dirsSeen.value(2), m_out.filePath(QStringLiteral("用户信封标签_C001.pdf")));
    QVERIFY(exportPdf(QStringLiteral("printwx"), m_out.filePath(QStringLiteral("sheet.pdf"))));
    // The repair sheet is named after the current repair's danhao.
    QCOMPARE(files.dirsSeen.value(3), m_out.filePath(QStringLiteral("维修单_WX-2026-12-01-0001.pdf")));
}

void TestPrintCommands::findMarksTheTextAndStepsThroughIt()
{
    // One repair sheet a customer: 张三's on page 1, 李四's on page 2.
    TFrm_Data *data = m_home->data();
    // The schedule query is opened without a locate, so the first customer's first repair is
    // current.
    QVERIFY(data->OpenSql(data->Qry_Schedule, QStringLiteral("select * from T_Schedule where CustCode=:CustCode order by ScheduleID")));
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("printwx"), [&](TFrm_Preview *preview) {
        preview->show();
        preview->activateWindow();
        // The preview must be the active window for the Ctrl+F shortcut and the focus check to
        // work.
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QCOMPARE(preview->pageCount(), 2);
        QTest::keyClick(preview->view(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), preview->findEdit());
        // Nothing is marked before a search text is typed.
        QCOMPARE(currentMatchPixels(preview), 0);

        // Found on both sheets: the first is shown, marked, and F3, Shift+F3
        // and the buttons step through them and round again.
        type(preview->findEdit(), QStringLiteral("维修人员签名"));
        // The search runs as the text is typed, with no Enter needed. It finds one match on each
        // sheet.
        QCOMPARE(preview->matches().size(), 2);
        QCOMPARE(preview->findLabel()->text().trimmed(), QStringLiteral("第 1 处 / 共 2 处"));
        // currentPage counts from 1, while the page of a match counts from 0, as the loop below
        // compares.
        QCOMPARE(preview->view()->currentPage(), 1);
        QVERIFY(currentMatchPixels(preview) > 20);
        grab(preview, QStringLiteral("preview_find"));
        // With two matches the steps wrap around: F3 and Return go forward, Shift+F3 goes back,
        // and the two buttons do the same. Each match's page number equals its position in the
        // label.
        const struct {
            std::function<void()> step;
            int page;
        } steps[] = {
            {[&] { QTest::keyClick(preview->findEdit(), Qt::Key_F3); }, 2},
            {[&] { QTest::keyClick(preview->findEdit(), Qt::Key_F3); }, 1},
            {[&] { QTest::keyClick(preview->findEdit(), Qt::Key_F3, Qt::ShiftModifier); }, 2},
            {[&] { QTest::keyClick(preview->findEdit(), Qt::Key_Return); }, 1},
            {[&] { clickAction(preview, QStringLiteral("Btn_FindPrior")); }, 2},
            {[&] { clickAction(preview, QStringLiteral("Btn_FindNext")); }, 1},
        };
        for (const auto &s : steps) {
            s.step();
            QCOMPARE(preview->view()->currentPage(), s.page);
            QCOMPARE(preview->matches().value(preview->currentMatch()).page, s.page - 1);
            QCOMPARE(preview->findLabel()->text().trimmed(), QStringLiteral("第 %1 处 / 共 2 处").arg(s.page));
        }

        // A name found on the second sheet only goes there, in any case of
        // its letters.
        preview->findEdit()->selectAll();
        // A lower-case text finds the upper-case repair number, which appears only on the first
        // sheet.
        type(preview->findEdit(), QStringLiteral("wx-2026-12-01"));
        QCOMPARE(preview->matches().size(), 1);
        QCOMPARE(preview->view()->currentPage(), 1);
        preview->findEdit()->selectAll();
        // The second customer's name is found only on the second sheet, so the view moves to page
        // 2.
        type(preview->findEdit(), QStringLiteral("李四"));
        QVERIFY(!preview->matches().isEmpty());
        for (const TextMatch &m : preview->matches())
            QCOMPARE(m.page, 1);
        QCOMPARE(preview->view()->currentPage(), 2);

        // Nothing found: said beside the box, nothing marked, F3 stays.
        type(preview->findEdit(), QStringLiteral("王五"));
        QCOMPARE(preview->findLabel()->text().trimmed(), QStringLiteral("未找到“李四王五”"));
        // With no match, F3 leaves the current match at -1 and the page unchanged.
        QTest::keyClick(preview->findEdit(), Qt::Key_F3);
        QCOMPARE(preview->currentMatch(), -1);
        QCOMPARE(preview->view()->currentPage(), 2);
        QCOMPARE(currentMatchPixels(preview), 0);
    }));
}

void TestPrintCommands::pngExportWritesEveryPageAtPrintResolution()
{
    ScriptedMessages messages;
    ScriptedFiles files;
    const QString chosen = m_out.filePath(QStringLiteral("维修单.png"));
    const QString first = m_out.filePath(QStringLiteral("维修单_1.png"));
    const QString second = m_out.filePath(QStringLiteral("维修单_2.png"));
    // Three answers for the three PNG exports below.
    files.names << chosen << chosen << chosen;
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("printwx"), [&](TFrm_Preview *preview) {
        QVERIFY(preview->Btn_PngClick());
        QCOMPARE(messages.shown.size(), 1);
        // Pages are written as the chosen name with _1, _2 and so on. The chosen file itself is
        // not written, and with two pages there is no _3.
        QCOMPARE(messages.shown[0].text, QStringLiteral("已导出PNG图片 2 页: %1 至 维修单_2.png").arg(QDir::toNativeSeparators(first)));
        QCOMPARE(files.dirsSeen.value(0), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("维修单.png")));
        QVERIFY(!QFile::exists(chosen));
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("维修单_3.png"))));
        for (const QString &page : {first, second}) {
            QImageReader reader(page);
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage image = reader.read();
            QCOMPARE(image.size(), QSize(2480, 3508));   // A4 at 300 dpi
            // 11811 dots per metre is 300 dpi (300 / 0.0254).
            QCOMPARE(image.dotsPerMeterX(), 11811);
            QVERIFY(hasInk(image));
        }

        // The pages' files are there already: asked first, kept on 否.
        const QDateTime written = QFileInfo(first).lastModified();
        // The second export uses No, the third uses Yes.
        messages.answers << Messages::No << Messages::Yes;
        // On No the export returns false and the page files keep their old time.
        QVERIFY(!preview->Btn_PngClick());
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown[1].icon, Messages::Icon::Question);
        QVERIFY(messages.shown[1].text.contains(QStringLiteral("维修单_1.png\n维修单_2.png")));
        QCOMPARE(QFileInfo(first).lastModified(), written);
        QVERIFY(preview->Btn_PngClick());
        // The third export adds its question and then its result message, giving four messages in
        // all.
        QCOMPARE(messages.shown.size(), 4);
        QCOMPARE(messages.shown[3].title, QStringLiteral("提示"));
    }));
}

void TestPrintCommands::thumbnailsListThePagesAndShowTheOneClicked()
{
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("P_Label"), [&](TFrm_Preview *preview) {
        preview->show();
        QListWidget *list = preview->pageList();
        QCOMPARE(list->count(), 1);
        preview->applyPage(QSizeF(100, 80), QMarginsF(5, 5, 5, 5));   // one label a page after the title
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("第 2 页"));
        // 110 by 88 keeps the 100 by 80 mm page's proportion of 1.25.
        QCOMPARE(list->iconSize(), QSize(110, 88));   // the new page's shape
        QVERIFY(hasInk(list->item(1)->icon().pixmap(list->iconSize()).toImage()));
        grab(preview, QStringLiteral("preview_thumbnails"));

        // Clicking the second thumbnail shows page 2 in the view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(preview->view()->currentPage(), 2);
        clickAction(preview, QStringLiteral("Btn_First"));
        QCOMPARE(list->currentRow(), 0);   // the list follows the page shown
    }));
}

void TestPrintCommands::editOpensTheDesignerAndShowsItsLayout()
{
    // The sales bill has no designer: no 编辑.
    TFrm_Data *data = m_home->data();
    QVERIFY(data->OpenSql(data->Qry_xs, QStringLiteral("select * from T_SALE")));
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("PrintBill"), [](TFrm_Preview *preview) {
        // The action exists but is hidden, so the lookup succeeds and the test checks its
        // visibility.
        QVERIFY(!preview->findChild<QAction *>(QStringLiteral("Btn_Edit"))->isVisible());
    }));

    bool designed = false;
    QVERIFY(runModal<TFrm_Preview>(QStringLiteral("P_CustBasic"), [&](TFrm_Preview *preview) {
        preview->show();
        // This inner timer fires inside the designer's modal loop, which the Edit button opens
        // from within the preview's own loop.
        QTimer::singleShot(0, preview, [&] {
            auto *designer = qobject_cast<TFrm_Designer *>(QApplication::activeModalWidget());
            if (!designer)
                return;
            designed = true;
            // Selects the first object of the master data band, so the new text is added to that
            // band.
            designer->select(int(designer->layout().bands.indexOf(*designer->layout().band(BandKind::MasterData))), 0);
            designer->addObject(ObjectKind::Text);
            designer->Edit_Text->selectAll();
            designer->Edit_Text->insertPlainText(QStringLiteral("会员须知"));
            // accept keeps the edit, whereas runModal's reject would drop it.
            designer->accept();
        });
        clickAction(preview, QStringLiteral("Btn_Edit"));
        QVERIFY(designed);
        type(preview->findEdit(), QStringLiteral("会员须知"));
        // The master band is repeated once per customer, so the new text appears twice in the
        // preview, which has been rebuilt from the edited layout.
        QCOMPARE(preview->matches().size(), 2);   // the new text, in both customers' rows
    }));
}

// QTEST_MAIN creates the application and runs every private slot, and the moc include is needed
// for this Q_OBJECT class in a .cpp file.
QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
