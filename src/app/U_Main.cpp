/*
 * Builds the program's main window: an MDI area as the central widget, a one-second timer, and
 * four status-bar labels. It also registers itself as the global frame that Frm_Main() returns
 * until it is destroyed. The first show reads the program title from T_SoftInfo, puts the
 * executable path in panel 3 and starts the timer. A login accepted through Relogin puts the
 * operator's name in panel 1 and starts the timer again. Closing the window or logging in again
 * first closes every MDI child.
 */
#include "U_Main.h"
#include "Session.h"
#include "U_Data.h"
#include "U_login.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

namespace {
TFrm_Main *g_main = nullptr;
}

TFrm_Main *Frm_Main()
{
    return g_main;
}

TFrm_Main::TFrm_Main(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);

    // Only panel 3 (index 2) gets stretch 1, so it takes the spare width; the other panels keep
    // their minimum widths.
    static const int widths[4] = {150, 250, 300, 50};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    setApplyRightsHandler([this] { ApplyRights(); });
}

TFrm_Main::~TFrm_Main()
{
    // The handler is cleared first, because the registered lambda captures this and must not
    // outlive the window.
    setApplyRightsHandler({});
    // The global is cleared only if it still points here, so a frame built later is not unset.
    if (g_main == this)
        g_main = nullptr;
}

void TFrm_Main::setStatusText(int panel, const QString &text)
{
    // Panels are numbered 1 to 4; any other number is ignored, so panel 0 or 5 changes nothing and
    // statusText returns an empty string for them.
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
}

void TFrm_Main::closeChildren()
{
    for (QMdiSubWindow *w : m_mdi->subWindowList())
        w->close();
}

bool TFrm_Main::Relogin()
{
    closeChildren();
    TFrm_Login login(this);
    // The connection lives only as long as the dialog on the stack; a login through it calls
    // operatorLoggedIn, which names the operator and starts the timer.
    connect(&login, &TFrm_Login::loggedIn, this, &TFrm_Main::operatorLoggedIn);
    return login.exec() == QDialog::Accepted;
}

void TFrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show, for example after the window is restored from minimised; the
    // flag lets FormShow run only the first time.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrm_Main::FormShow()
{
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // The title is SoftName followed directly by Version, taken from the first row; if the query
    // fails or returns no row, the title stays as it was.
    if (q.exec(QStringLiteral("select SoftName, Version from T_SoftInfo")) && q.next())
        setWindowTitle(q.value(0).toString() + q.value(1).toString());
    setStatusText(3, QCoreApplication::applicationFilePath());
    m_timer->start();
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    closeChildren();
    event->accept();
}
