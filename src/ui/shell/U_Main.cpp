/*
 * Main MDI window holding the menus, toolbar, status bar, child windows and the reminder timer.
 * buildMenus makes one QAction per command table row, keyed by the row's name in m_actions. Menu
 * entries and toolbar buttons share these actions, so when ApplyRights enables an action, every
 * place that shows it follows. Every entry ends in run, which checks the action, keeps the
 * connection alive and calls either a handler set by setCommandHandler or the table's handler.
 * FormShow applies the option switches and opens the home window; the one-second reminder check
 * stops itself once a reminder is due.
 */
#include "ui/shell/U_Main.h"
#include "ui/widgets/FirstShow.h"
#include "core/base/AppPaths.h"
#include "ui/shell/Commands.h"
#include "core/service/Reminders.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "core/base/SoftInfo.h"
#include "ui/shell/U_ChangePass.h"
#include "core/db/Reconnect.h"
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
// The one main window, set by the constructor and cleared by its destructor; Frm_Main() returns
// null before the window exists and after it is gone.
TFrm_Main *g_main = nullptr;

// A clear 32 x 32 picture for a toolbar button: a coloured tile with one glyph.
QIcon tileIcon(const QString &glyph, const QColor &color)
{
    // Drawn at 64 x 64 and scaled down to the toolbar's 32 x 32 icon size; the gradient runs from
    // top to bottom, from a lighter shade to the given colour.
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

} // namespace

TFrm_Main *Frm_Main()
{
    return g_main;
}

TFrm_Main::TFrm_Main(QWidget *parent) : QMainWindow(parent)
{
    // FormShow reads the database and runs ShowHome, so it is not called here: EntrySequence::run
    // constructs this window before the data module connects.
    new FirstShow(this, [this] { FormShow(); });
    g_main = this;
    setWindowTitle(QStringLiteral("售后服务管理系统"));
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x8a, 0x9b, 0xb0));
    setCentralWidget(m_mdi);
    // The status bar's count is the count of the window in front.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) {
        // Only windows derived from StatusCountWindow refresh the count; activating any other
        // window, or none, leaves the previous count shown.
        if (auto *counting = sub ? dynamic_cast<StatusCountWindow *>(sub->widget()) : nullptr)
            counting->showStatusCount();
    });
    // Not started here; operatorLoggedIn and FormShow start it, so no reminder is checked before
    // that.
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFrm_Main::checkReminders);

    // Four status panels, addressed 1 to 4 by setStatusText; the third (index 2) gets stretch 1
    // and takes the spare width.
    static const int widths[4] = {150, 250, 300, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    // Menus come first because buildToolBar looks up the actions that buildMenus creates.
    buildMenus();
    buildToolBar();

    // Registered here and cleared in the destructor, so a rights pass never reaches a destroyed
    // window.
    setApplyRightsHandler([this] { ApplyRights(); });
}

TFrm_Main::~TFrm_Main()
{
    setApplyRightsHandler({});
    if (g_main == this)
        g_main = nullptr;
}

// Creates the command's action with the table caption and with its name as object name; that name
// is the key used by action() and m_actions.
QAction *TFrm_Main::makeAction(Command command)
{
    const CommandInfo &info = commandInfo(command);
    auto *a = new QAction(QString::fromUtf8(info.caption), this);
    a->setObjectName(QString::fromLatin1(info.name));
    if (!info.shortcut.isEmpty())
        a->setShortcut(info.shortcut);
    // A not-built command starts disabled and says why in its tooltip and in the status bar.
    if (isNotBuiltYet(command)) {
        a->setEnabled(false);
        a->setToolTip(notBuiltYetText());
        a->setStatusTip(notBuiltYetText());
    }
    // Triggering goes through run, not straight to the table handler, so the enabled check, the
    // not-built list and any replaced handler always apply.
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    // m_actions also holds toolbar-only actions such as TB_Print, which have no command row.
    m_actions.insert(a->objectName(), a);
    return a;
}

QAction *TFrm_Main::action(Command command) const
{
    // Returns null when no action was made under the command's name.
    return m_actions.value(QString::fromLatin1(commandInfo(command).name));
}

QAction *TFrm_Main::action(const QString &name) const
{
    return m_actions.value(name);
}

void TFrm_Main::setCommandHandler(Command command, std::function<void(const QVariant &)> handler)
{
    // A later call for the same command replaces the earlier handler; in run, any replacement
    // takes precedence over the table's handler.
    m_replacedHandlers.insert(command, std::move(handler));
}

void TFrm_Main::run(Command command, const QVariant &arg)
{
    QAction *a = action(command);
    // A disabled action blocks the command, even when run is called from code; a command without
    // an action is blocked only by the not-built list.
    if ((a && !a->isEnabled()) || isNotBuiltYet(command))
        return;
    // A window or command may run statements of its own: after the server
    // restarted it starts on a connection opened again.
    if (TFrm_Data *data = Frm_Data(); data && data->DbConnected)
        Reconnect::ensureAlive(data->ADOConnection1());
    // An empty std::function converts to false, so a command without a replacement falls through
    // to the table.
    if (const auto replaced = m_replacedHandlers.value(command)) {
        replaced(arg);
        return;
    }
    // A null table handler, as A_pj has, does nothing.
    if (const CommandHandler handler = commandInfo(command).handler)
        handler(arg);
}

void TFrm_Main::buildMenus()
{
    // Every row gets its action before any menu is built, so add() and the toolbar always find
    // one.
    for (const CommandInfo &info : CommandTable())
        makeAction(info.id);

    // Menus are recorded by title in m_menus; ApplyRights and FormShow look them up by these exact
    // titles, so renaming a title means changing those lookups too.
    auto menuOf = [this](QMenu *parent, const QString &title) {
        QMenu *m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m->setToolTipsVisible(true);   // "not available yet" shows on the entry
        m_menus.insert(title, m);
        return m;
    };
    auto add = [this](QMenu *m, Command command) {
        QAction *a = action(command);
        m->addAction(a);
        return a;
    };

    QMenu *system = menuOf(nullptr, QStringLiteral("系统设置"));
    add(system, Command::M_UserList);
    add(system, Command::M_ChangePass);
    add(system, Command::M_ClearData);
    add(system, Command::M_OPTION);
    add(system, Command::M_Relogin);
    system->addSeparator();
    add(menuOf(system, QStringLiteral("导入数据")), Command::M_Import);
    system->addSeparator();
    add(system, Command::M_Backup);
    add(system, Command::M_Log);
    system->addSeparator();
    QMenu *reportSettings = menuOf(system, QStringLiteral("报表设置"));
    add(reportSettings, Command::D_CustBasic);
    add(reportSettings, Command::D_Label);
    reportSettings->addSeparator();
    add(reportSettings, Command::D_AN);
    add(reportSettings, Command::D_WX);
    // Report settings start hidden; FormShow shows them when the printing option is on.
    reportSettings->menuAction()->setVisible(false);
    add(system, Command::M_Exit);

    QMenu *data = menuOf(nullptr, QStringLiteral("数据操作"));
    QMenu *cust = menuOf(data, QStringLiteral("用户资料"));
    add(cust, Command::AddCust);
    add(cust, Command::EditCust);
    add(cust, Command::DelCust);
    // The three record submenus share one shape, add, edit and delete, built from these title and
    // command triples.
    for (auto [title, commands] : {std::pair{"回访记录", std::array{Command::AddContact, Command::EditContact, Command::DelContact}},
                                   std::pair{"维修记录", std::array{Command::AddSchedule, Command::EditSchedule, Command::DelSchedule}},
                                   std::pair{"投诉记录", std::array{Command::AddBill, Command::EditBill, Command::DelBill}}}) {
        QMenu *m = menuOf(data, QString::fromUtf8(title));
        for (Command c : commands)
            add(m, c);
    }
    data->addSeparator();
    // M_Device keeps its action and can still be run, but its menu entry is hidden.
    add(data, Command::M_Device)->setVisible(false);
    add(data, Command::M_Other);
    data->addSeparator();
    add(data, Command::M_Company);
    add(data, Command::M_Awoke);
    add(data, Command::M_Awoke1);

    QMenu *search = menuOf(nullptr, QStringLiteral("组合查询"));
    add(search, Command::SearchCust);
    // The repair search is captioned "维修单查询"; its menu entry reads differently.
    QAction *searchwx = action(Command::Searchwx);
    // A second action for the same command under another caption: it triggers the real action, so
    // run and its checks still apply, and it copies that action's enabled state whenever the
    // action changes.
    auto *searchwxEntry = new QAction(QStringLiteral("维修记录查询"), this);
    connect(searchwxEntry, &QAction::triggered, searchwx, &QAction::trigger);
    connect(searchwx, &QAction::changed, searchwxEntry, [searchwx, searchwxEntry] { searchwxEntry->setEnabled(searchwx->isEnabled()); });
    search->addAction(searchwxEntry);
    add(search, Command::shf);
    add(search, Command::M_A_Sale);
    add(search, Command::s_ts);
    add(search, Command::M_Piece);

    QMenu *stats = menuOf(nullptr, QStringLiteral("统计分析"));
    add(stats, Command::A_Engineer);
    add(stats, Command::A_chanpin);
    add(stats, Command::A_hangye);
    add(stats, Command::A_sf);
    stats->addSeparator();
    add(stats, Command::A_bao);
    add(stats, Command::A_pj)->setVisible(false);
    add(stats, Command::A_spgz);
    add(stats, Command::A_gzlb);
    add(stats, Command::A_gctj);
    add(stats, Command::A_gy);
    add(stats, Command::A_weixiu);
    add(stats, Command::A_diqu);
    // The whole statistics menu starts hidden; FormShow shows it when the statistics option is on.
    stats->menuAction()->setVisible(false);

    QMenu *print = menuOf(nullptr, QStringLiteral("报表打印"));
    add(print, Command::P_CustBasic);
    add(print, Command::P_Label);
    add(print, Command::printaz);
    add(print, Command::printwx);
    // The print menu starts hidden; FormShow shows it with the printing option.
    print->menuAction()->setVisible(false);

    QMenu *tools = menuOf(nullptr, QStringLiteral("实用工具"));
    add(tools, Command::M_Calc);
    add(tools, Command::M_Notepad);

    add(menuOf(nullptr, QStringLiteral("帮助")), Command::M_About);

}

void TFrm_Main::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Sets the icon on the shared action itself, so the same picture appears wherever that action
    // is shown. Returns the toolbar's action for the button widget, and that action's visibility
    // is what hides or shows the button.
    auto button = [&](QAction *a, const QString &glyph, const QColor &color, QMenu *dropDown,
                      QToolButton::ToolButtonPopupMode mode) {
        auto *b = new QToolButton(bar);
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
    // Drop-down menus reuse the command actions, so rights applied to those actions carry over to
    // the drop-downs.
    auto dropDown = [this](std::initializer_list<Command> commands) {
        auto *m = new QMenu(this);
        m->setToolTipsVisible(true);
        for (Command c : commands)
            m->addAction(action(c));
        return m;
    };
    // MenuButtonPopup: the main part of the button opens the customer list, and its arrow opens
    // add, edit and delete.
    button(action(Command::M_CustList), QStringLiteral("客"), QColor(0x2f, 0x6d, 0xb5),
           dropDown({Command::AddCust, Command::EditCust, Command::DelCust}),
           QToolButton::MenuButtonPopup);
    button(action(Command::M_Goods), QStringLiteral("商"), QColor(0xc8, 0x8a, 0x12), nullptr, QToolButton::DelayedPopup);
    button(action(Command::M_A_Sale), QStringLiteral("析"), QColor(0x2e, 0x8b, 0x57), nullptr, QToolButton::DelayedPopup);
    auto *printMenu = dropDown({Command::P_CustBasic, Command::P_Label, Command::printaz, Command::printwx});
    // The print and search buttons have actions of their own, outside the command table:
    // InstantPopup opens their menu on a click, and ApplyRights never changes them.
    auto *printAction = new QAction(QStringLiteral("报表打印"), this);
    printAction->setObjectName(QStringLiteral("TB_Print"));
    m_actions.insert(printAction->objectName(), printAction);
    // Hidden at start; FormShow finds it through the TB_Print action and shows it with the
    // printing option.
    button(printAction, QStringLiteral("印"), QColor(0x6a, 0x5a, 0xcd), printMenu, QToolButton::InstantPopup)->setVisible(false);
    auto *searchMenu = dropDown({Command::SearchCust, Command::Searchwx, Command::shf, Command::M_Piece});
    auto *searchAction = new QAction(QStringLiteral("组合查询"), this);
    searchAction->setObjectName(QStringLiteral("TB_Search"));
    m_actions.insert(searchAction->objectName(), searchAction);
    button(searchAction, QStringLiteral("查"), QColor(0xb2, 0x3a, 0x48), searchMenu, QToolButton::InstantPopup);
    button(action(Command::M_Web), QStringLiteral("网"), QColor(0x1e, 0x90, 0xa0), nullptr, QToolButton::DelayedPopup);
}

QToolButton *TFrm_Main::toolButton(const QString &caption) const
{
    // Matches the default action's current text exactly; the first matching button wins, and null
    // means no button matched.
    for (QToolButton *b : m_toolButtons)
        if (b->defaultAction() && b->defaultAction()->text() == caption)
            return b;
    return nullptr;
}

void TFrm_Main::setStatusText(int panel, const QString &text)
{
    // Panels count from 1; any other number is ignored, e.g. setStatusText(5, ...) changes
    // nothing.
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
    // Restarts the reminder check, which checkReminders stops once a reminder has been due.
    m_timer->start();
}

void TFrm_Main::ApplyRights()
{
    const TCurrentOperator &op = CurrentOperator();
    for (const CommandInfo &info : CommandTable())
        if (QAction *a = action(info.id))
            a->setEnabled(!isNotBuiltYet(info.id) && (info.right < 0 || op.right(info.right)));
    // These submenus have no command row of their own, so they are gated here; both titles must
    // exist in m_menus.
    m_menus.value(QStringLiteral("导入数据"))->setEnabled(op.right(RightPos::Import));
    m_menus.value(QStringLiteral("报表设置"))->setEnabled(op.right(RightPos::ReportSettings));
}

void TFrm_Main::stopReminderTimer()
{
    m_timer->stop();
}

void TFrm_Main::addChild(QWidget *child)
{
    // Both the child and its subwindow delete themselves on close, so closing the subwindow frees
    // the child too.
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(child->windowTitle());
    // The subwindow's caption keeps following the child's later title changes.
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
}

void TFrm_Main::closeChildren()
{
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->close();
    // Closing with WA_DeleteOnClose only schedules deletion; flushing the deferred deletes
    // destroys the children now, before a new login or the end of the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool TFrm_Main::Relogin()
{
    // The previous operator's windows are closed before the login dialog, so none outlives the
    // change of operator.
    closeChildren();
    TFrm_Login login(this);
    connect(&login, &TFrm_Login::loggedIn, this, &TFrm_Main::operatorLoggedIn);
    // Returns whether a new login was accepted; after a cancelled login the main window has no
    // children.
    return login.exec() == QDialog::Accepted;
}

void TFrm_Main::checkReminders()
{
    IniFile &ini = Frm_Data()->config();
    const QDate today = QDate::currentDate();
    // A missing setting reads -1, so a reminder is checked only when its setting is explicitly 0.
    // While the timer runs, both checks are made every second.
    if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("awoke"), -1) == 0
        && Reminders::anyVisitDue(Frm_Data()->ADOConnection1(), today)) {
        // Stopped before showing, so the one-second ticks do not pile up reminders; only
        // operatorLoggedIn or FormShow start it again. Both reminders can still show in the same
        // tick.
        m_timer->stop();
        if (showVisitReminder)
            showVisitReminder();
    }
    if (ini.readInteger(QStringLiteral("Other"), QStringLiteral("awoke1"), -1) == 0
        && Reminders::anyCustomerDue(Frm_Data()->ADOConnection1(), today)) {
        m_timer->stop();
        if (showBirthdayReminder)
            showBirthdayReminder();
    }
}

QString TFrm_Main::toolProgram(const QString &key)
{
    // A [Tools] entry under the key wins. Without one, the first candidate found on the executable
    // path is used, e.g. kcalc when gnome-calculator is absent.
    const QString configured = Frm_Data() ? Frm_Data()->config().readString(QStringLiteral("Tools"), key) : QString();
    if (!configured.isEmpty())
        return configured;
    // Any key other than calculator gets the text editor candidates.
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
    // Empty when nothing is configured and no candidate is installed.
    return {};
}

QString TFrm_Main::webAddress()
{
    const QString configured = Frm_Data() ? Frm_Data()->config().readString(QStringLiteral("Other"), QStringLiteral("WebSite")) : QString();
    // Without a configured WebSite, the local help page index.html is opened as a file URL.
    return configured.isEmpty() ? QUrl::fromLocalFile(helpPagePath(QStringLiteral("index.html"))).toString() : configured;
}

void TFrm_Main::FormShow()
{
    // The title and the statistics and printing switches come from the database.
    const SoftInfo info = readSoftInfo(Frm_Data()->ADOConnection1());
    setWindowTitle(info.title);
    // Two switches of the option settings, applied at start.
    m_menus.value(QStringLiteral("统计分析"))->menuAction()->setVisible(info.statistics);
    m_menus.value(QStringLiteral("报表打印"))->menuAction()->setVisible(info.printing);
    m_menus.value(QStringLiteral("报表设置"))->menuAction()->setVisible(info.printing);
    // The print button is shown or hidden through its toolbar action, as in buildToolBar; the
    // action is found by the button whose default action is TB_Print.
    if (QToolBar *bar = findChild<QToolBar *>(QStringLiteral("ToolBar1")))
        for (QAction *a : bar->actions())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)); b && b->defaultAction() == action(QStringLiteral("TB_Print")))
                a->setVisible(info.printing);
    // A read-only database says so where the operator looks.
    setStatusText(3, Frm_Data()->readOnly() ? TFrm_Data::readOnlyNotice() : QCoreApplication::applicationFilePath());
    m_timer->start();
    // The customer browser is the home window.
    run(Command::ShowHome);
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    // Children are closed and destroyed before the main window itself closes.
    closeChildren();
    event->accept();
}
