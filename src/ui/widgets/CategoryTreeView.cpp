/*
 * Builds a QTreeWidget from CategoryTree's flat node list and keeps each node's trimmed code and
 * name in two item data roles beside its display text.
 */
#include "ui/widgets/CategoryTreeView.h"
#include "core/customers/CategoryTree.h"
#include "core/db/U_Data.h"
#include "ui/widgets/Messages.h"

#include <QTreeWidget>

namespace {
constexpr int CodeRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;
} // namespace

bool LoadCategoryTree(const QString &table, const QString &caption, QTreeWidget *tree)
{
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, {caption});
    QVector<CategoryTree::Node> nodes;
    QString error;
    const bool ok = CategoryTree::loadNodes(Frm_Data()->ADOConnection1(), table, &nodes, &error);
    // A load error is reported, but the nodes already in the vector are still added under the
    // root.
    if (!ok)
        Messages::error(error, tree->window());
    QVector<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (const CategoryTree::Node &n : std::as_const(nodes)) {
        // A node's parent is an index into the same list, and items are appended in list order, so
        // parents must come before their children; a negative index hangs the node under the root.
        QTreeWidgetItem *parent = n.parent < 0 ? root : items[n.parent];
        auto *item = new QTreeWidgetItem(parent);
        SetCategoryNode(item, n.code, n.name);
        items.append(item);
    }
    root->setExpanded(true);
    tree->setCurrentItem(root);
    return ok;
}

QString CategoryNodeCode(const QTreeWidgetItem *item)
{
    return item ? item->data(0, CodeRole).toString() : QString();
}

QString CategoryNodeName(const QTreeWidgetItem *item)
{
    return item ? item->data(0, NameRole).toString() : QString();
}

void SetCategoryNode(QTreeWidgetItem *item, const QString &code, const QString &name)
{
    // The stored code and name are trimmed, while the text comes from nodeText with the values as
    // given.
    item->setData(0, CodeRole, code.trimmed());
    item->setData(0, NameRole, name.trimmed());
    item->setText(0, CategoryTree::nodeText(code, name));
}
