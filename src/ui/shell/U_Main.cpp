#include "ui/shell/U_Main.h"
#include "core/base/AppPaths.h"
#include "ui/shell/Commands.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "core/base/SoftInfo.h"
#include "ui/shell/U_ChangePass.h"
#include "core/db/U_Data.h"
#include "ui/shell/U_login.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {
TFrm_Main *g_main = nullptr;

// A clear 32 x 32 picture for a toolbar button: a coloured tile with one glyph.
QIcon tileIcon(const QString &glyph, const QColor &color)
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, color.lighter(130));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 64, 62), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// Rights positions and the commands they enable.
const QList<QPair<int, const char *>> &rightsTable()
{
    static const QList<QPair<int, const char *>> table = {
        {RightPos::AddCust, "AddCust"},         {RightPos::EditCust, "EditCust"},
        {RightPos::DelCust, "DelCust"},         {RightPos::SearchCust, "SearchCust"},
        {RightPos::ExportCust, "ExportCustCSV"}, {RightPos::AddContact, "AddContact"},
        {RightPos::EditContact, "EditContact"}, {RightPos::DelContact, "DelContact"},
        {RightPos::AddSchedule, "AddSchedule"}, {RightPos::EditSchedule, "EditSchedule"},
        {RightPos::DelSchedule, "DelSchedule"}, {RightPos::SearchRepair, "Searchwx"},
        {RightPos::AddBill, "AddBill"},         {RightPos::EditBill, "EditBill"},
        {RightPos::DelBill, "DelBill"},         {RightPos::PrintCustBasic, "P_CustBasic"},
        {RightPos::PrintLabel, "P_Label"},      {RightPos::PrintBill, "PrintBill"},
        {RightPos::PrintRepair, "printwx"},     {RightPos::UserList, "M_UserList"},
        {RightPos::ClearData, "M_ClearData"},   {RightPos::Options, "M_OPTION"},
        {RightPos::Import, "M_Import"},         {RightPos::Backup, "M_Backup"},
    };
    return table;
}
} // namespace

TFrm_Main *Frm_Main()
{
    return g_main;
}

TFrm_Main::TFrm_Main(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    setWindowTitle(QStringLiteral("售后服务管理系统"));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x8a, 0x9b, 0xb0));
    setCentralWidget(m_mdi);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFrm_Main::checkReminders);

    static const int widths[4] = {150, 250, 300, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    buildMenus();
    buildToolBar();

    setCommandHandler(QStringLiteral("M_ChangePass"), [this] {
        TFrm_ChangePass dlg(this);
        dlg.exec();
    });
    setCommandHandler(QStringLiteral("M_Relogin"), [this] { Relogin(); });
    setCommandHandler(QStringLiteral("M_Exit"), [this] { close(); });
    setCommandHandler(QStringLiteral("M_Calc"), [this] { startTool(QStringLiteral("calculator")); });
    setCommandHandler(QStringLiteral("M_Notepad"), [this] { startTool(QStringLiteral("notepad")); });
    setCommandHandler(QStringLiteral("M_Web"), [] { QDesktopServices::openUrl(QUrl::fromUserInput(webAddress())); });
    // The first entry of the statistics menu opens the sales analysis.
    setCommandHandler(QStringLiteral("A_Engineer"), [this] { run(QStringLiteral("M_A_Sale")); });
    setApplyRightsHandler([this] { ApplyRights(); });
    RegisterCommands(this);
}

TFrm_Main::~TFrm_Main()
{
    setApplyRightsHandler({});
    if (g_main == this)
        g_main = nullptr;
}

QAction *TFrm_Main::makeAction(const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, [this, name] { run(name); });
    m_actions.insert(name, a);
    return a;
}

QAction *TFrm_Main::action(const QString &name) const
{
    return m_actions.value(name);
}

void TFrm_Main::setCommandHandler(const QString &name, std::function<void()> handler)
{
    m_handlers.insert(name, std::move(handler));
}

void TFrm_Main::run(const QString &name)
{
    QAction *a = action(name);
    if (a && !a->isEnabled())
        return;
    const auto it = m_handlers.constFind(name);
    if (it != m_handlers.constEnd() && *it)
        (*it)();
}

void TFrm_Main::buildMenus()
{
    auto menuOf = [this](QMenu *parent, const QString &title) {
        QMenu *m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m_menus.insert(title, m);
        return m;
    };
    auto add = [this](QMenu *m, const char *name, const char *caption, const QKeySequence &key = {}) {
        QAction *a = m_actions.value(QString::fromLatin1(name));
        if (!a)
            a = makeAction(QString::fromLatin1(name), QString::fromUtf8(caption), key);
        m->addAction(a);
        return a;
    };

    QMenu *system = menuOf(nullptr, QStringLiteral("系统设置"));
    add(system, "M_UserList", "用户权限管理");
    add(system, "M_ChangePass", "修改我的登录密码");
    add(system, "M_ClearData", "数据初始化");
    add(system, "M_OPTION", "选项设置");
    add(system, "M_Relogin", "重新登录");
    system->addSeparator();
    add(menuOf(system, QStringLiteral("导入数据")), "M_Import", "从Excel导入用户数据");
    system->addSeparator();
    add(system, "M_Backup", "数据库备份、恢复");
    system->addSeparator();
    QMenu *reportSettings = menuOf(system, QStringLiteral("报表设置"));
    add(reportSettings, "D_CustBasic", "用户基础资料打印设置");
    add(reportSettings, "D_Label", "用户信封标签打印设置");
    reportSettings->addSeparator();
    add(reportSettings, "D_AN", "安装单打印设置");
    add(reportSettings, "D_WX", "维修单打印设置");
    reportSettings->menuAction()->setVisible(false);
    add(system, "M_Exit", "退出程序", QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *data = menuOf(nullptr, QStringLiteral("数据操作"));
    QMenu *cust = menuOf(data, QStringLiteral("用户资料"));
    add(cust, "AddCust", "添加&A", QKeySequence(Qt::CTRL | Qt::Key_A));
    add(cust, "EditCust", "编辑&E", QKeySequence(Qt::CTRL | Qt::Key_E));
    add(cust, "DelCust", "删除&D", QKeySequence(Qt::CTRL | Qt::Key_D));
    for (auto [title, prefix] : {std::pair{"回访记录", "Contact"}, std::pair{"维修记录", "Schedule"}, std::pair{"投诉记录", "Bill"}}) {
        QMenu *m = menuOf(data, QString::fromUtf8(title));
        add(m, ("Add" + QByteArray(prefix)).constData(), "添加&A");
        add(m, ("Edit" + QByteArray(prefix)).constData(), "编辑&E");
        add(m, ("Del" + QByteArray(prefix)).constData(), "删除&D");
    }
    data->addSeparator();
    add(data, "M_Device", "设备信息管理")->setVisible(false);
    add(data, "M_Other", "其它管理");
    data->addSeparator();
    add(data, "M_Company", "公司信息");
    add(data, "M_Awoke", "回访提醒");
    add(data, "M_Awoke1", "纪念日生日提醒");

    QMenu *search = menuOf(nullptr, QStringLiteral("组合查询"));
    add(search, "SearchCust", "用户资料查询");
    // The repair search is captioned "维修单查询"; its menu entry reads differently.
    QAction *searchwx = makeAction(QStringLiteral("Searchwx"), QStringLiteral("维修单查询"));
    auto *searchwxEntry = new QAction(QStringLiteral("维修记录查询"), this);
    connect(searchwxEntry, &QAction::triggered, searchwx, &QAction::trigger);
    connect(searchwx, &QAction::changed, searchwxEntry, [searchwx, searchwxEntry] { searchwxEntry->setEnabled(searchwx->isEnabled()); });
    search->addAction(searchwxEntry);
    add(search, "shf", "回访记录查询");
    add(search, "M_A_Sale", "销售分析");
    add(search, "s_ts", "投诉查询");

    QMenu *stats = menuOf(nullptr, QStringLiteral("统计分析"));
    add(stats, "A_Engineer", "工程师安装次数统计");
    add(stats, "A_chanpin", "安装产品统计分析");
    add(stats, "A_hangye", "按行业统计");
    add(stats, "A_sf", "按省份统计");
    stats->addSeparator();
    add(stats, "A_bao", "按保内保外统计分析");
    add(stats, "A_pj", "更换配件按月统计")->setVisible(false);
    add(stats, "A_spgz", "故障设备次数按月统计");
    add(stats, "A_gzlb", "故障类别次数按月统计");
    add(stats, "A_gctj", "维修工程师按月统计");
    add(stats, "A_gy", "故障设备厂家按月统计");
    add(stats, "A_weixiu", "维修收费按月统计");
    add(stats, "A_diqu", "维修按地区统计");
    stats->menuAction()->setVisible(false);

    QMenu *print = menuOf(nullptr, QStringLiteral("报表打印"));
    add(print, "P_CustBasic", "用户基础资料");
    add(print, "P_Label", "用户信封标签打印");
    add(print, "printaz", "安装单打印");
    add(print, "printwx", "维修单打印");
    print->menuAction()->setVisible(false);

    QMenu *tools = menuOf(nullptr, QStringLiteral("实用工具"));
    add(tools, "M_Calc", "计算器");
    add(tools, "M_Notepad", "记事本");

    // Commands that only other windows' buttons and menus show.
    makeAction(QStringLiteral("ExportCustCSV"), QStringLiteral("导出用户为Excel文件"));
    makeAction(QStringLiteral("addxs"), QStringLiteral("添加&A"));
    makeAction(QStringLiteral("editxs"), QStringLiteral("编辑&E"));
    makeAction(QStringLiteral("delexs"), QStringLiteral("删除&D"));
    makeAction(QStringLiteral("AddGoods"), QStringLiteral("新增&A"));
    makeAction(QStringLiteral("EditGoods"), QStringLiteral("编辑&E"));
    makeAction(QStringLiteral("DelGoods"), QStringLiteral("删除&D"));
    makeAction(QStringLiteral("Goods_Category"), QStringLiteral("商品分类管理"));
    makeAction(QStringLiteral("ShowField_Cust"), QString());
    makeAction(QStringLiteral("PrintBill"), QStringLiteral("销售单打印"));
    makeAction(QStringLiteral("M_Goods"), QStringLiteral("商品管理"));
    makeAction(QStringLiteral("M_CustList"), QStringLiteral("用户管理 "));
    makeAction(QStringLiteral("M_Web"), QStringLiteral("网上澄朴"));
    // The hidden goods entry opens the goods list as "商品管理" does.
    setCommandHandler(QStringLiteral("M_Device"), [this] { run(QStringLiteral("M_Goods")); });
}

void TFrm_Main::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto button = [&](const char *command, const QString &glyph, const QColor &color, QMenu *dropDown,
                      QToolButton::ToolButtonPopupMode mode) {
        auto *b = new QToolButton(bar);
        QAction *a = action(QString::fromLatin1(command));
        a->setIcon(tileIcon(glyph, color));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setMinimumSize(61, 51);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        if (dropDown) {
            b->setMenu(dropDown);
            b->setPopupMode(mode);
        }
        m_toolButtons << b;
        return bar->addWidget(b);
    };
    auto dropDown = [this](std::initializer_list<const char *> commands) {
        auto *m = new QMenu(this);
        for (const char *c : commands)
            m->addAction(action(QString::fromLatin1(c)));
        return m;
    };
    button("M_CustList", QStringLiteral("客"), QColor(0x2f, 0x6d, 0xb5), dropDown({"AddCust", "EditCust", "DelCust"}),
           QToolButton::MenuButtonPopup);
    button("M_Goods", QStringLiteral("商"), QColor(0xc8, 0x8a, 0x12), nullptr, QToolButton::DelayedPopup);
    button("M_A_Sale", QStringLiteral("析"), QColor(0x2e, 0x8b, 0x57), nullptr, QToolButton::DelayedPopup);
    auto *printMenu = dropDown({"P_CustBasic", "P_Label", "printaz", "printwx"});
    auto *printAction = new QAction(QStringLiteral("报表打印"), this);
    printAction->setObjectName(QStringLiteral("TB_Print"));
    m_actions.insert(printAction->objectName(), printAction);
    button("TB_Print", QStringLiteral("印"), QColor(0x6a, 0x5a, 0xcd), printMenu, QToolButton::InstantPopup)->setVisible(false);
    auto *searchMenu = new QMenu(this);
    searchMenu->addAction(action(QStringLiteral("SearchCust")));
    searchMenu->addAction(action(QStringLiteral("Searchwx")));
    searchMenu->addAction(action(QStringLiteral("shf")));
    auto *searchAction = new QAction(QStringLiteral("组合查询"), this);
    searchAction->setObjectName(QStringLiteral("TB_Search"));
    m_actions.insert(searchAction->objectName(), searchAction);
    button("TB_Search", QStringLiteral("查"), QColor(0xb2, 0x3a, 0x48), searchMenu, QToolButton::InstantPopup);
    button("M_Web", QStringLiteral("网"), QColor(0x1e, 0x90, 0xa0), nullptr, QToolButton::DelayedPopup);
}

QToolButton *TFrm_Main::toolButton(const QString &caption) const
{
    for (QToolButton *b : m_toolButtons)
        if (b->defaultAction() && b->defaultAction()->text() == caption)
            return b;
    return nullptr;
}

void TFrm_Main::setStatusText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 4)
        m_panels[panel - 1]->setText(text);
}

QString TFrm_Main::statusText(int panel) const
{
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

void TFrm_Main::operatorLoggedIn()
{
    setStatusText(1, QStringLiteral(" 当前操作员: ") + CurrentOperator().UserName);
    m_timer->start();
}

void TFrm_Main::ApplyRights()
{
    const TCurrentOperator &op = CurrentOperator();
    for (const auto &[position, command] : rightsTable())
        if (QAction *a = action(QString::fromLatin1(command)))
            a->setEnabled(op.right(position));
    m_menus.value(QStringLiteral("导入数据"))->setEnabled(op.right(RightPos::Import));
    m_menus.value(QStringLiteral("报表设置"))->setEnabled(op.right(RightPos::ReportSettings));
}

QMdiSubWindow *TFrm_Main::subWindowOf(QWidget *child) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() == child)
            return sub;
    return nullptr;
}

void TFrm_Main::addChild(QWidget *child)
{
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(child->windowTitle());
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void TFrm_Main::closeChildren()
{
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TFrm_Main::Relogin()
{
    closeChildren();
    TFrm_Login login(this);
    connect(&login, &TFrm_Login::loggedIn, this, &TFrm_Main::operatorLoggedIn);
    return login.exec() == QDialog::Accepted;
}

void TFrm_Main::checkReminders()
{
    IniFile &ini = Frm_Data()->config();
    auto due = [](const QString &sql, const QVariantList &values) {
        QSqlQuery q(Frm_Data()->ADOConnection1());
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec() && q.next();
    };
    const QDate today = QDate::currentDate();
    if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("awoke"), -1) == 0
        && due(QStringLiteral("select ContactID from Contact where txDate=?"), {today.toString(QStringLiteral("yyyy-MM-dd"))})) {
        m_timer->stop();
        if (showVisitReminder)
            showVisitReminder();
    }
    const QString monthDay = today.toString(QStringLiteral("MM-dd"));
    if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("awoke1"), -1) == 0
        && due(QStringLiteral("select custid from custom  where jn=? or sr=?"), {monthDay, monthDay})) {
        m_timer->stop();
        if (showBirthdayReminder)
            showBirthdayReminder();
    }
}

QString TFrm_Main::toolProgram(const QString &key)
{
    const QString configured = Frm_Data() ? Frm_Data()->config().readString(QStringLiteral("Tools"), key) : QString();
    if (!configured.isEmpty())
        return configured;
    const QStringList candidates = key == u"calculator"
                                       ? QStringList{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                                     QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                                     QStringLiteral("xcalc")}
                                       : QStringList{QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"),
                                                     QStringLiteral("mousepad"), QStringLiteral("kate"),
                                                     QStringLiteral("pluma"), QStringLiteral("xed")};
    for (const QString &c : candidates)
        if (!QStandardPaths::findExecutable(c).isEmpty())
            return c;
    return {};
}

QString TFrm_Main::webAddress()
{
    const QString configured = Frm_Data() ? Frm_Data()->config().readString(QStringLiteral("Other"), QStringLiteral("WebSite")) : QString();
    return configured.isEmpty() ? QUrl::fromLocalFile(ExeDir() + QStringLiteral("docs/help/index.html")).toString() : configured;
}

void TFrm_Main::startTool(const QString &key)
{
    const QString program = toolProgram(key);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});   // a missing program is ignored
}

void TFrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrm_Main::FormShow()
{
    const SoftInfo info = readSoftInfo(Frm_Data()->ADOConnection1());
    setWindowTitle(info.title);
    // Two switches of the option settings, applied at start.
    m_menus.value(QStringLiteral("统计分析"))->menuAction()->setVisible(info.statistics);
    m_menus.value(QStringLiteral("报表打印"))->menuAction()->setVisible(info.printing);
    m_menus.value(QStringLiteral("报表设置"))->menuAction()->setVisible(info.printing);
    if (QToolBar *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1")))
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && b->defaultAction() == action(QStringLiteral("TB_Print")))
                a->setVisible(info.printing);
    setStatusText(3, QCoreApplication::applicationFilePath());
    m_timer->start();
    // The customer browser is the home window.
    if (const auto home = m_handlers.value(QStringLiteral("ShowHome")))
        home();
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    closeChildren();
    event->accept();
}
