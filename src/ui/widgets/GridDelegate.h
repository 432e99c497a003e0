#pragma once
#include <QSet>
#include <QStyledItemDelegate>

// Paints and edits the grid's cells. A cell's editor follows what its column
// stores, not the value it holds: a number column takes a typed number with
// up to four decimals (what money keeps) and refuses anything else with a
// message; a text column takes text. A value the clerk did not change is not
// written back, so nothing stored is rounded by being looked at.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSet<int> buttonColumns;   // logical columns that show the "…" button

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
