/*
 * Keeps one Shell pointer: each new Shell becomes the instance, and one being destroyed clears it
 * only while it is still the current one.
 */
#include "ui/widgets/Shell.h"

namespace {
Shell *g_shell = nullptr;
}

Shell::Shell()
{
    g_shell = this;
}

Shell::~Shell()
{
    if (g_shell == this)
        g_shell = nullptr;
}

StatusCountWindow::~StatusCountWindow() = default;

Shell *Shell::instance()
{
    return g_shell;
}

QMdiSubWindow *Shell::subWindowOf(QWidget *child) const
{
    for (QMdiSubWindow *sub : mdiArea()->subWindowList())
        if (sub->widget() == child)
            return sub;
    return nullptr;
}
