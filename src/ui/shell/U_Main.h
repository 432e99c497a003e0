#pragma once
#include "ui/widgets/Shell.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;

// The frame of the program: the multiple-document area with its menus,
// toolbar and status bar, one action per command of the command table (so a
// command's enabled state shows everywhere it is linked), the rights, the
// reminder timer and the shared operations other windows call.
class TFrm_Main : public QMainWindow, public Shell
{
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget *parent = nullptr);
    ~TFrm_Main() override;

    // Shell
    void run(Command command, const QVariant &arg = {}) override;
    QAction *action(Command command) const override;
    void setStatusText(int panel, const QString &text) override;   // panels 1..4
    QString statusText(int panel) const override;
    QWidget *widget() override { return this; }
    QMdiArea *mdiArea() const override { return m_mdi; }
    void addChild(QWidget *child) override;
    void stopReminderTimer() override;

    QTimer *reminderTimer() const { return m_timer; }
    // A command's action by its name (AddCust, M_Backup, ...), or one of the
    // toolbar's drop-down buttons (TB_Print, TB_Search); nullptr when unknown.
    QAction *action(const QString &name) const;
    QStringList actionNames() const { return m_actions.keys(); }
    // Replaces what a command does (tests watch a command with it).
    void setCommandHandler(Command command, std::function<void(const QVariant &)> handler);
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QToolButton *toolButton(const QString &caption) const;

    // A successful login: the status bar names the operator, the timer runs.
    void operatorLoggedIn();
    // Closes the children and shows the login again; a cancelled login keeps
    // the session as it was. Returns whether someone logged in.
    bool Relogin();
    void ApplyRights();
    void closeChildren() override;

    // The two reminder windows; the timer opens them when due.
    std::function<void()> showVisitReminder = [this] { run(Command::M_Awoke); };
    std::function<void()> showBirthdayReminder = [this] { run(Command::M_Awoke1); };
    // One tick of the reminder timer.
    void checkReminders();

    // The programs behind 实用工具 (Config.ini [Tools] calculator / notepad,
    // else the first known one found on the path) and the web address.
    static QString toolProgram(const QString &key);
    static QString webAddress();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *makeAction(Command command);
    void buildMenus();
    void buildToolBar();
    void FormShow();

    QMdiArea *m_mdi;
    QTimer *m_timer;
    QLabel *m_panels[4];
    QHash<QString, QAction *> m_actions;
    QHash<Command, std::function<void(const QVariant &)>> m_replacedHandlers;
    QHash<QString, QMenu *> m_menus;
    QList<QToolButton *> m_toolButtons;
    bool m_shownOnce = false;
};

TFrm_Main *Frm_Main();
