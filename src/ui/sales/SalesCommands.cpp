/*
 * Implements the goods and sales command handlers, and helpers that tie buttons and actions to the
 * main window's commands through Shell. Each handler opens its dialog modally on owner(), which is
 * the active modal window or else the main window. The record handlers first check that the shared
 * dataset they act on (Qry_Goods, Qry_Cust or Qry_xs) is open and has a row. Editors get IsAdd
 * before exec. action, button and run all go through Shell::instance and do nothing beyond the
 * plain button when there is no main window.
 */
#include "ui/sales/SalesCommands.h"
#include "ui/sales/U_PieceHistory.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/sales/Bills.h"
#include "core/sales/Goods.h"
#include "ui/sales/U_A_Sale.h"
#include "ui/sales/U_AddGoods.h"
#include "ui/sales/U_Addxs.h"
#include "ui/sales/U_Goods.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/Shell.h"
#include "ui/widgets/U_Field.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace SalesCommands {

namespace {

// Dialogs opened by a command belong to the window that is modal at the
// time (the goods list, the goods picker) or else to the main window.
QWidget *owner()
{
    // A modal window takes precedence, so the new dialog is parented to the window the user is
    // working in rather than to the main window behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    Shell *shell = Shell::instance();
    return shell ? shell->widget() : nullptr;
}

// Shared by the goods and bill editors. The dialog lives on the stack, IsAdd is set before exec so
// the editor knows whether it adds or edits when it shows, and the result of exec is not used.
template <class Dialog> void openEditor(bool isAdd)
{
    Dialog dlg(owner());
    dlg.IsAdd = isAdd;
    dlg.exec();
}

} // namespace

void goodsList(const QVariant &)
{
    TFrm_Goods list(owner());
    list.exec();
}

void addGoods(const QVariant &)
{
    openEditor<TFrm_AddGoods>(true);
}

void editGoods(const QVariant &)
{
    Dataset *goods = Frm_Data()->Qry_Goods;
    // Editing needs a current goods row, which the editor loads; without one the command does
    // nothing.
    if (goods->isOpen() && goods->currentRow() >= 0)
        openEditor<TFrm_AddGoods>(false);
}

void deleteGoods(const QVariant &)
{
    Dataset *goods = Frm_Data()->Qry_Goods;
    if (!goods->isOpen() || goods->currentRow() < 0)
        return;
    if (Messages::dialog(QStringLiteral("您确定要删除这条商品记录吗？"), Messages::Icon::Question,
                         Messages::Yes | Messages::No, owner())
        != Messages::Yes)
        return;
    // Only Saved counts as success; every other outcome gets the same failure message.
    if (Goods::remove(goods).outcome != Goods::Outcome::Saved)
        Messages::dialog(QStringLiteral("删除商品记录失败!"), Messages::Icon::Information, Messages::Yes | Messages::No,
                         owner());
    // The goods list, if open, is redrawn whether the delete succeeded or not.
    if (TFrm_Goods *list = TFrm_Goods::instance())
        list->showList();
}

void addBill(const QVariant &)
{
    Dataset *customers = Frm_Data()->Qry_Cust;
    // Adding a bill is offered only while the customer query is open and holds at least one row.
    if (customers->isOpen() && !customers->isEmpty())
        openEditor<TFrm_Addxs>(true);
}

void editBill(const QVariant &)
{
    Dataset *bills = Frm_Data()->Qry_xs;
    if (bills->isOpen() && !bills->isEmpty())
        openEditor<TFrm_Addxs>(false);
}

void deleteBill(const QVariant &)
{
    Dataset *bills = Frm_Data()->Qry_xs;
    if (!bills->isOpen() || bills->isEmpty())
        return;
    // Unlike the goods commands, the question and the failure message are shown on the main window
    // and not on owner().
    QWidget *main = Shell::instance() ? Shell::instance()->widget() : nullptr;
    if (Messages::box(main, QStringLiteral("你确定要删除这条单据吗？"), QStringLiteral("警告 "),
                      Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    if (!Bills::remove(bills))
        Messages::dialog(QStringLiteral("删除记录失败!"), Messages::Icon::Information, Messages::Yes | Messages::No, main);
}

void salesQuery(const QVariant &)
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    // The MDI frame is maximised only when the child window sits in a QMdiSubWindow.
    TFrm_A_Sale *window = shell->ShowChild<TFrm_A_Sale>();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->showMaximized();
}

void pieceHistory(const QVariant &code)
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    TFrm_PieceHistory *window = shell->ShowChild<TFrm_PieceHistory>();
    // An empty or non-string argument only opens the window. Focus always ends in the code field,
    // ready for typing.
    if (!code.toString().isEmpty())
        window->showPiece(code.toString());
    window->Edit_Code->setFocus();
}

QAction *action(Command command)
{
    Shell *shell = Shell::instance();
    return shell ? shell->action(command) : nullptr;
}

QPushButton *button(Command command, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    QAction *a = action(command);
    if (!a)
        return b;
    // The button starts with the action's state and follows every later change through
    // QAction::changed. Because a click calls trigger, a disabled action does nothing. Without a
    // main window the button is returned enabled and unconnected.
    b->setEnabled(a->isEnabled());
    QObject::connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

void run(Command command, const QVariant &arg)
{
    if (Shell *shell = Shell::instance())
        shell->run(command, arg);
}

QAction *columnDialogAction(const QString &gridKey, QWidget *owner, std::function<void()> afterwards)
{
    // The action is owned by owner and its lambda runs in owner's context, so both go away with
    // owner. gridKey and afterwards are captured by value.
    auto *a = new QAction(QStringLiteral("设置列显示"), owner);
    QObject::connect(a, &QAction::triggered, owner, [gridKey, owner, afterwards] {
        // One column dialog at a time.
        if (qobject_cast<TFrm_Field *>(QApplication::activeModalWidget()))
            return;
        TFrm_Field dlg(gridKey, owner);
        dlg.exec();
        // afterwards runs however the dialog was closed, whether accepted or not.
        if (afterwards)
            afterwards();
    });
    return a;
}

} // namespace SalesCommands
