#pragma once
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Fills a tree view from a category table: one root node showing the
// caption, and under it each category as "code-name", below its parent
// category. Every node holds its code and name; the root is expanded one
// level. A failure is reported and leaves the root alone.
bool LoadCategoryTree(const QString &table, const QString &caption, QTreeWidget *tree);

// The code and name a node holds; empty for the root.
QString CategoryNodeCode(const QTreeWidgetItem *item);
QString CategoryNodeName(const QTreeWidgetItem *item);
// Sets the code and name of a node and its text "code-name".
void SetCategoryNode(QTreeWidgetItem *item, const QString &code, const QString &name);
