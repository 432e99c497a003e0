/*
 * Adapts a Dataset to Qt's table model. Rows are the dataset's fetched rows. Columns are either
 * all of its fields or a chosen field list, mapped to field indexes through datasetColumn. The
 * dataset's reset, insert, remove and change signals are relayed as the matching begin/end model
 * notifications, so attached views stay in step. Edits pass the flags() rules, move the dataset's
 * current row, then set the field value, and lazy loading is forwarded to the dataset.
 */
#include "core/db/DatasetModel.h"
#include "core/db/Dataset.h"

#include <cmath>

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_ds(dataset)
{
    // Qt needs each begin call closed by its end call, so the dataset has to emit every "about to"
    // signal before its matching done signal.
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::reset, this, [this] { endResetModel(); });
    connect(dataset, &Dataset::aboutToInsertRows, this, [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(dataset, &Dataset::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // Rows outside the fetched range are ignored. The last column is clamped to 0, so a model
        // with no columns still gives a valid range.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    });
}

void DatasetModel::setColumns(const QStringList &fields)
{
    // The reset brackets the change because columnCount and every column-to-field mapping depend
    // on this list.
    beginResetModel();
    m_columns = fields;
    endResetModel();
}

int DatasetModel::datasetColumn(int column) const
{
    if (!m_ds)
        return -1;
    // With no chosen columns the view column is the field index itself; otherwise the chosen name
    // is looked up by name, and a column past the list looks up an empty name.
    return m_columns.isEmpty() ? column : m_ds->fieldIndex(m_columns.value(column));
}

SqlDialect::StoredKind DatasetModel::storedKind(int column) const
{
    return m_ds ? m_ds->storedKind(datasetColumn(column)) : SqlDialect::StoredKind::Text;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // This is the fetched count, not the table's total, so the view grows as fetchMore loads more
    // rows.
    return parent.isValid() || !m_ds ? 0 : m_ds->fetchedCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds)
        return 0;
    return m_columns.isEmpty() ? m_ds->fieldCount() : int(m_columns.size());
}

QString DatasetModel::displayText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 12.0 gives "12". 2.5 gives "2.5000", which is trimmed to "2.5". The 1e15 bound keeps the
        // qint64 cast in range, so larger whole values go through the 'f' branch instead.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QString s = QString::number(d, 'f', 4);
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
        return s;
    }
    default:
        return value.toString();
    }
}

QString DatasetModel::sumText(Money sum)
{
    // A units value of 30000 prints with no decimals, 12500 with two, and 12345 with four.
    if (sum.units() % 10000 == 0)
        return sum.toString(0);
    return sum.toString(sum.units() % 100 == 0 ? 2 : 4);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const QVariant v = m_ds->value(index.row(), datasetColumn(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v);
    case Qt::EditRole:
        return v;
    case Qt::TextAlignmentRole: {
        const int t = v.typeId();
        // Only Double, Int and LongLong align right; every other type, including null values,
        // aligns left.
        const bool number = t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_ds)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    const int c = datasetColumn(section);
    // When a chosen field is not in the dataset, the caption falls back to the chosen name.
    return c >= 0 ? m_ds->displayLabel(m_ds->fieldName(c)) : m_columns.value(section);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!m_editable || !m_ds || !index.isValid())
        return f;
    const int c = datasetColumn(index.column());
    // Unmapped columns, calculated fields and the key field, compared without regard to case, stay
    // read-only.
    if (c < 0 || m_ds->isCalculated(c) || m_ds->fieldName(c).compare(m_ds->keyField(), Qt::CaseInsensitive) == 0)
        return f;
    for (const QString &ro : m_readOnly)
        if (ro.compare(m_ds->fieldName(c), Qt::CaseInsensitive) == 0)
            return f;
    return f | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Going through flags() applies the same editability rules, and it rejects a missing dataset
    // before m_ds is used.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The dataset edits its current row, so it moves there first; a refused move rejects the edit.
    if (m_ds->currentRow() != index.row() && !m_ds->moveTo(index.row()))
        return false;
    return m_ds->setFieldValue(m_ds->fieldName(datasetColumn(index.column())), value);
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_ds)
        m_ds->fetchMore();
}
