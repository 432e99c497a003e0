/*
 * Builds the dialog both reminder windows share, and the return-visit reminder on top of it. The
 * constructor lays a read-only grid over the dataset Qry, above a tick box and three buttons. The
 * first showEvent runs FormShow once; it sets the caption, matches the tick box to the stored
 * setting, stops the shell's reminder timer and loads the list. reload asks the subclass's
 * openList for the rows of Today() and binds the grid's columns under the grid key, or shows the
 * dataset's error instead.
 */
#include "ui/service/U_Awoke.h"
#include "core/service/Reminders.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"
#include "core/db/U_Data.h"
#include "ui/widgets/Shell.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The config section that holds the tick-box setting of every reminder window.
const QString kSection = QStringLiteral("other");
}

ReminderWindow::ReminderWindow(QWidget *parent, const QString &caption, const QString &tickText,
                               const QString &settingKey, const QString &gridKey)
    : QDialog(parent), m_caption(caption), m_settingKey(settingKey), m_gridKey(gridKey)
{
    setModal(true);
    resize(860, 480);

    Qry = new Dataset(QStringLiteral("Qry_Awoke"), this);
    Qry->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    Grid = new DataGrid(this);
    Grid->setDataset(Qry);
    Grid->setReadOnly(true);
    // With sorting off, the rows stay in the order openList returns them.
    Grid->setSortEnabled(false);

    CheckBox1 = new QCheckBox(tickText, this);
    // This is set before the toggled handler is connected, so it writes nothing. FormShow unticks
    // the box for any stored value but 0, and that untick writes 1, so a missing key (read as -1)
    // is stored as 1 the first time the window shows.
    CheckBox1->setChecked(true);
    Btn_Refresh = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("刷新(&R)"), this);
    Btn_Print = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打印(&P)"), this);
    Btn_Exit = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出(&Q)"), this);
    // Push buttons in a QDialog are auto-default, so without this Enter would press one of them.
    for (QPushButton *b : {Btn_Refresh, Btn_Print, Btn_Exit})
        b->setAutoDefault(false);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Btn_Refresh);
    bottom->addWidget(Btn_Print);
    bottom->addWidget(Btn_Exit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid, 1);
    layout->addLayout(bottom);

    // The tick box is the setting: written at once, 0 = open by itself.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Frm_Data()->config().writeInteger(kSection, m_settingKey, on ? 0 : 1);
    });
    connect(Btn_Refresh, &QPushButton::clicked, this, &ReminderWindow::Btn_RefreshClick);
    connect(Btn_Print, &QPushButton::clicked, this, &ReminderWindow::Btn_PrintClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::close);
}

void ReminderWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first showing loads the list; later showings keep it until 刷新 is pressed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void ReminderWindow::FormShow()
{
    setWindowTitle(m_caption);
    if (Frm_Data()->config().readInteger(kSection, m_settingKey, -1) != 0)
        CheckBox1->setChecked(false);
    // Once a reminder has been seen, none opens by itself until the next login.
    if (Shell *shell = Shell::instance())
        shell->stopReminderTimer();
    reload();
}

void ReminderWindow::reload()
{
    // Today is called here on each load, so replacing Today changes the day that is listed.
    if (!openList(Today())) {
        Messages::error(Qry->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid, Qry, m_gridKey);
}

void ReminderWindow::Btn_RefreshClick()
{
    reload();
}

void ReminderWindow::Btn_PrintClick()
{
    Grid->printPreview(QString());
}

TFrm_Awoke::TFrm_Awoke(QWidget *parent)
    : ReminderWindow(parent, QStringLiteral("回访提醒"), QStringLiteral("当天提醒日期弹出提醒窗口"),
                     QStringLiteral("awoke"), QStringLiteral("hf"))
{
}

bool TFrm_Awoke::openList(const QDate &day)
{
    return Reminders::openDueVisits(Qry, day);
}
