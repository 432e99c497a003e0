#pragma once
#include "ui/widgets/Command.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

class QAction;
class QWidget;

// What the main window offers every other window: running a command, the
// status bar, and the child windows of the multiple-document area (one per
// class). Windows reach it through Shell::instance(), so they never include
// the main window itself.
class Shell
{
public:
    virtual ~Shell();
    // The main window; nullptr when there is none (the command-line tool,
    // tests of a single window).
    static Shell *instance();

    // Runs a command as its menu entry does: nothing when it is disabled.
    // arg carries what the command works on where it needs more than the
    // current rows of the shared datasets (the page of the dictionary list).
    virtual void run(Command command, const QVariant &arg = {}) = 0;
    virtual QAction *action(Command command) const = 0;
    virtual void setStatusText(int panel, const QString &text) = 0;   // panels 1..4
    virtual QString statusText(int panel) const = 0;
    virtual QWidget *widget() = 0;
    virtual QMdiArea *mdiArea() const = 0;
    virtual void addChild(QWidget *child) = 0;
    // Closes every child window (before the data under them is replaced).
    virtual void closeChildren() = 0;
    // Stops the reminder timer until the next login.
    virtual void stopReminderTimer() = 0;

    // The one child window of class T, brought to the front, or created.
    template <class T> T *ShowChild()
    {
        if (T *existing = findChildWindow<T>()) {
            QMdiSubWindow *sub = subWindowOf(existing);
            if (sub->isMinimized())
                sub->showNormal();
            else
                sub->show();
            mdiArea()->setActiveSubWindow(sub);
            existing->setFocus();
            return existing;
        }
        auto *child = new T(widget());
        addChild(child);
        return child;
    }
    template <class T> T *findChildWindow() const
    {
        for (QMdiSubWindow *sub : mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->metaObject() == &T::staticMetaObject)
                return static_cast<T *>(sub->widget());
        return nullptr;
    }
    // Sets a status panel of the main window, when there is one.
    static void showStatus(int panel, const QString &text)
    {
        if (Shell *shell = instance())
            shell->setStatusText(panel, text);
    }

protected:
    Shell();
    QMdiSubWindow *subWindowOf(QWidget *child) const;
};

// A child window that counts its rows on the status bar. The main window asks
// it again whenever it comes to the front, so the count always belongs to the
// window in front.
class StatusCountWindow
{
public:
    virtual ~StatusCountWindow();
    virtual void showStatusCount() = 0;
};
