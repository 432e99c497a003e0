#pragma once
#include "ui/widgets/Command.h"

#include <QString>
#include <QVariant>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

// The goods and sales commands of the command table, and the means by which
// the goods and sales windows show and run commands. The record commands
// work on the current rows of the shared datasets and do nothing when there
// is nothing to work on.
namespace SalesCommands {

void goodsList(const QVariant &);     // M_Goods
void addGoods(const QVariant &);      // AddGoods
void editGoods(const QVariant &);     // EditGoods
void deleteGoods(const QVariant &);   // DelGoods
void addBill(const QVariant &);       // addxs
void editBill(const QVariant &);      // editxs
void deleteBill(const QVariant &);    // delexs
void salesQuery(const QVariant &);    // M_A_Sale
void pieceHistory(const QVariant &);  // M_Piece: a piece's sale, repairs and warranty (arg: a code to show)

// The main window's action of a command; nullptr without a main window.
QAction *action(Command command);
// A button that runs the command and follows its enabled state; caption is
// its text.
QPushButton *button(Command command, const QString &caption, QWidget *parent);
// Runs the command as its menu entry does (nothing when it is disabled).
void run(Command command, const QVariant &arg = {});
// "设置列显示" for a grid key: the column dialog, one at a time; afterwards
// runs when it closes (to bind the grid again).
QAction *columnDialogAction(const QString &gridKey, QWidget *owner, std::function<void()> afterwards = {});

} // namespace SalesCommands
