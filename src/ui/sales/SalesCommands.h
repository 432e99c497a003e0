#pragma once
#include <QString>
#include <functional>

class QAction;
class QObject;
class QPushButton;
class QWidget;
class TFrm_Main;

// The commands of the goods and sales windows: the goods list, the goods
// record commands, the category tree, the sales bill record commands and
// the sales query; and the means by which these windows show and run the
// main window's commands.
namespace SalesCommands {

void Register(TFrm_Main *main);

// The main window's command of that name; nullptr without a main window.
QAction *action(const char *name);
// A button that runs the command and follows its caption and enabled state
// (the caption given when there is no main window).
QPushButton *button(const char *name, const QString &caption, QWidget *parent);
// Runs the command unless it is disabled.
void runIfEnabled(const char *name);
// "设置列显示" for the grid key: the column dialog, one at a time; after it
// closes, afterwards runs (to bind the grid again).
QAction *columnDialogAction(const QString &gridKey, QWidget *owner, std::function<void()> afterwards = {});

} // namespace SalesCommands
