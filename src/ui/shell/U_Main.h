#pragma once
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
// toolbar and status bar, the named commands every menu entry and button is
// linked to (so one command's enabled state shows everywhere), the rights,
// the reminder timer and the shared operations other windows call.
class TFrm_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrm_Main(QWidget *parent = nullptr);
    ~TFrm_Main() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    QTimer *reminderTimer() const { return m_timer; }
    void setStatusText(int panel, const QString &text);   // panels 1..4
    QString statusText(int panel) const;

    // A named command (AddCust, M_Backup, ...); nullptr for an unknown name.
    QAction *action(const QString &name) const;
    QStringList actionNames() const { return m_actions.keys(); }
    // What a command does; the windows of each subsystem register theirs.
    void setCommandHandler(const QString &name, std::function<void()> handler);
    bool hasCommandHandler(const QString &name) const { return m_handlers.contains(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QToolButton *toolButton(const QString &caption) const;

    // A successful login: the status bar names the operator, the timer runs.
    void operatorLoggedIn();
    // Closes the children and shows the login again; a cancelled login keeps
    // the session as it was. Returns whether someone logged in.
    bool Relogin();
    void ApplyRights();
    void closeChildren();

    // The one child window of class T, brought to the front, or created.
    template <class T> T *ShowChild()
    {
        if (T *existing = findChildWindow<T>()) {
            QMdiSubWindow *sub = subWindowOf(existing);
            if (sub->isMinimized())
                sub->showNormal();
            else
                sub->show();
            m_mdi->setActiveSubWindow(sub);
            existing->setFocus();
            return existing;
        }
        auto *child = new T(this);
        addChild(child);
        return child;
    }
    template <class T> T *findChildWindow() const
    {
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget() && sub->widget()->metaObject() == &T::staticMetaObject)
                return static_cast<T *>(sub->widget());
        return nullptr;
    }
    void addChild(QWidget *child);

    // The two reminder windows; the timer opens them when due.
    std::function<void()> showVisitReminder;
    std::function<void()> showBirthdayReminder;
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
    QAction *makeAction(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    void buildMenus();
    void buildToolBar();
    void run(const QString &name);
    void startTool(const QString &key);
    QMdiSubWindow *subWindowOf(QWidget *child) const;
    void FormShow();

    QMdiArea *m_mdi;
    QTimer *m_timer;
    QLabel *m_panels[4];
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QHash<QString, QMenu *> m_menus;
    QList<QToolButton *> m_toolButtons;
    bool m_shownOnce = false;
};

TFrm_Main *Frm_Main();
