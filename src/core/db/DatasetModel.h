#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include "core/base/Money.h"
#include "core/db/SqlDialect.h"

class Dataset;

// Shows a dataset in a view: the chosen columns (all fields when none are
// chosen), rows fetched as the view scrolls, captions from the fields'
// display labels. An editable model writes typed values into the dataset's
// edit buffer; the row is posted when the current row moves on.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_ds; }
    void setColumns(const QStringList &fields);
    QStringList columns() const { return m_columns; }
    QString fieldOf(int column) const { return m_columns.value(column); }
    void setEditable(bool on) { m_editable = on; }
    bool isEditable() const { return m_editable; }
    // What the column's field stores: the cell editor follows it.
    SqlDialect::StoredKind storedKind(int column) const;
    // Columns that may not be typed into even when the model is editable.
    void setReadOnlyColumns(const QStringList &fields) { m_readOnly = fields; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // How a stored value reads in a grid: whole numbers without decimals,
    // others with up to four, text as stored.
    static QString displayText(const QVariant &value);
    // A footer sum: whole amounts without decimals, others with two, or four
    // where the cents do not hold them; never in floating point.
    static QString sumText(Money sum);

private:
    int datasetColumn(int column) const;
    QPointer<Dataset> m_ds;
    QStringList m_columns;
    QStringList m_readOnly;
    bool m_editable = false;
};
