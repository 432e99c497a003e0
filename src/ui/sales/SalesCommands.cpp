#include "ui/sales/SalesCommands.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/sales/Bills.h"
#include "core/sales/Goods.h"
#include "ui/customers/U_Field.h"
#include "ui/customers/U_tree.h"
#include "ui/sales/U_A_Sale.h"
#include "ui/sales/U_AddGoods.h"
#include "ui/sales/U_Addxs.h"
#include "ui/sales/U_Goods.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>

namespace SalesCommands {

namespace {

// Dialogs opened by a command belong to the window that is modal at the
// time (the goods list, the picker) or else to the main window.
QWidget *owner(TFrm_Main *main)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : main;
}

template <class Dialog> void openEditor(TFrm_Main *main, bool isAdd)
{
    Dialog dlg(owner(main));
    dlg.IsAdd = isAdd;
    dlg.exec();
}

void deleteGoods(TFrm_Main *main)
{
    Dataset *goods = Frm_Data()->Qry_Goods;
    if (!goods->isOpen() || goods->currentRow() < 0)
        return;
    if (Messages::dialog(QStringLiteral("您确定要删除这条商品记录吗？"), Messages::Icon::Question,
                         Messages::Yes | Messages::No, owner(main))
        != Messages::Yes)
        return;
    if (Goods::remove(goods).outcome != Goods::Outcome::Saved)
        Messages::dialog(QStringLiteral("删除商品记录失败!"), Messages::Icon::Information, Messages::Yes | Messages::No,
                         owner(main));
    if (TFrm_Goods *list = TFrm_Goods::instance())
        list->showList();
}

void deleteBill(TFrm_Main *main)
{
    Dataset *bills = Frm_Data()->Qry_xs;
    if (!bills->isOpen() || bills->isEmpty())
        return;
    if (Messages::box(main, QStringLiteral("你确定要删除这条单据吗？"), QStringLiteral("警告 "),
                      Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    if (!Bills::remove(bills))
        Messages::dialog(QStringLiteral("删除记录失败!"), Messages::Icon::Information, Messages::Yes | Messages::No, main);
}

} // namespace

void Register(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("M_Goods"), [main] {
        TFrm_Goods list(main);
        list.exec();
    });
    main->setCommandHandler(QStringLiteral("AddGoods"), [main] { openEditor<TFrm_AddGoods>(main, true); });
    main->setCommandHandler(QStringLiteral("EditGoods"), [main] {
        Dataset *goods = Frm_Data()->Qry_Goods;
        if (goods->isOpen() && goods->currentRow() >= 0)
            openEditor<TFrm_AddGoods>(main, false);
    });
    main->setCommandHandler(QStringLiteral("DelGoods"), [main] { deleteGoods(main); });
    main->setCommandHandler(QStringLiteral("Goods_Category"), [main] {
        TFrm_Tree tree(owner(main));
        tree.TableName = QStringLiteral("Goods_Category");
        tree.Caption = QStringLiteral("商品分类");
        tree.exec();
    });
    main->setCommandHandler(QStringLiteral("addxs"), [main] {
        Dataset *customers = Frm_Data()->Qry_Cust;
        if (customers->isOpen() && !customers->isEmpty())
            openEditor<TFrm_Addxs>(main, true);
    });
    main->setCommandHandler(QStringLiteral("editxs"), [main] {
        Dataset *bills = Frm_Data()->Qry_xs;
        if (bills->isOpen() && !bills->isEmpty())
            openEditor<TFrm_Addxs>(main, false);
    });
    main->setCommandHandler(QStringLiteral("delexs"), [main] { deleteBill(main); });
    main->setCommandHandler(QStringLiteral("M_A_Sale"), [main] {
        TFrm_A_Sale *window = main->ShowChild<TFrm_A_Sale>();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            sub->showMaximized();
    });
}

QAction *action(const char *name)
{
    TFrm_Main *main = Frm_Main();
    return main ? main->action(QString::fromLatin1(name)) : nullptr;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    QAction *a = action(name);
    if (!a)
        return b;
    auto follow = [b, a] {
        b->setText(a->text());
        b->setEnabled(a->isEnabled());
    };
    follow();
    QObject::connect(a, &QAction::changed, b, follow);
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

void runIfEnabled(const char *name)
{
    if (QAction *a = action(name); a && a->isEnabled())
        a->trigger();
}

QAction *columnDialogAction(const QString &gridKey, QWidget *owner, std::function<void()> afterwards)
{
    auto *a = new QAction(QStringLiteral("设置列显示"), owner);
    QObject::connect(a, &QAction::triggered, owner, [gridKey, owner, afterwards] {
        // One column dialog at a time.
        if (qobject_cast<TFrm_Field *>(QApplication::activeModalWidget()))
            return;
        TFrm_Field dlg(gridKey, owner);
        dlg.exec();
        if (afterwards)
            afterwards();
    });
    return a;
}

} // namespace SalesCommands
