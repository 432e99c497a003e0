/*
 * Opens the Goods_Category tree dialog over the active modal window, else the shell's main widget,
 * in pick mode only when the argument carries an object.
 */
#include "ui/customers/CategoryCommands.h"
#include "ui/customers/U_tree.h"
#include "ui/widgets/Shell.h"

#include <QApplication>
#include <QMetaObject>

namespace CategoryCommands {

void goodsCategories(const QVariant &arg)
{
    QObject *picker = arg.value<QObject *>();
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner && Shell::instance())
        owner = Shell::instance()->widget();
    TFrm_Tree tree(owner);
    tree.TableName = QStringLiteral("Goods_Category");
    tree.Caption = QStringLiteral("商品分类");
    tree.Mode = picker ? TFrm_Tree::PickGoods : TFrm_Tree::PickNone;
    // setCategory is called by name, so the picker needs only an invokable method taking two
    // strings.
    if (tree.exec() == QDialog::Accepted && picker)
        QMetaObject::invokeMethod(picker, "setCategory", Q_ARG(QString, tree.PickedName),
                                  Q_ARG(QString, tree.PickedCode));
}

} // namespace CategoryCommands
