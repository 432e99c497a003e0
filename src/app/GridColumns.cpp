#include "GridColumns.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "Messages.h"
#include "U_Data.h"

bool ShownColumns(Dataset *dataset, const QString &key, QList<DataGrid::Column> *columns, QString *error)
{
    Dataset *meta = Frm_Data()->Qry_FieldShow;
    if (!Frm_Data()->OpenSql(meta, QStringLiteral("select * from T_FieldShow where show=1 and lower(TableName)=lower(:key) order by ShowID"),
                             {{QStringLiteral("key"), key}})) {
        if (error)
            *error = Frm_Data()->lastError();
        return false;
    }
    bool ok = true;
    for (bool more = !meta->isEmpty(); more && columns->size() < kMaxGridColumns; more = meta->next()) {
        DataGrid::Column c;
        c.field = meta->fieldText(QStringLiteral("Field")).trimmed();
        c.caption = meta->fieldText(QStringLiteral("Name"));
        c.width = meta->fieldValue(QStringLiteral("Width")).toInt();
        c.sum = meta->fieldValue(QStringLiteral("SumField")).toInt() == 1;
        c.button = meta->fieldValue(QStringLiteral("ShowButton")).toInt() == 1;
        if (!dataset->hasField(c.field)) {
            if (error)
                *error = QStringLiteral("字段“%1”不存在（列设置 %2）").arg(c.field, key);
            ok = false;
            break;
        }
        c.field = dataset->fieldName(dataset->fieldIndex(c.field));
        dataset->setDisplayLabel(c.field, c.caption);
        *columns << c;
    }
    meta->close();
    return ok;
}

bool BindGridColumns(DataGrid *grid, Dataset *dataset, const QString &key, QString *error)
{
    grid->setDataset(dataset);
    grid->clearColumns();
    QList<DataGrid::Column> columns;
    const bool ok = ShownColumns(dataset, key, &columns, error);
    grid->setColumns(columns);
    return ok;
}

bool BindGridColumnsOrReport(DataGrid *grid, Dataset *dataset, const QString &key)
{
    QString error;
    if (BindGridColumns(grid, dataset, key, &error))
        return true;
    Messages::error(error, grid);
    return false;
}

bool SaveGridColumns(DataGrid *grid, const QString &key, bool confirm)
{
    const QList<DataGrid::Column> columns = grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (!Frm_Data()->ExecSql(QStringLiteral("update T_FieldShow set showid=?,width=? where lower(tablename)=lower(?) and lower(field)=lower(?)"),
                                 {i, columns[i].width, key, columns[i].field})) {
            Messages::error(Frm_Data()->lastError(), grid);
            return false;
        }
    }
    if (confirm)
        Messages::dialog(QStringLiteral("列属性已成功保存!"), Messages::Icon::Information, Messages::Ok, grid);
    return true;
}

QString GridSortText(const DataGrid *grid)
{
    QString text;
    for (const DataGrid::SortMarker &m : grid->sortMarkers())
        text += m.field + (m.descending ? QStringLiteral(" DESC , ") : QStringLiteral(", "));
    if (!text.isEmpty()) {
        text.chop(2);
        text.prepend(QStringLiteral("  "));
    }
    return text;
}

bool ApplyGridSort(DataGrid *grid, Dataset *dataset)
{
    if (!dataset->isOpen())
        return true;
    if (dataset->setSort(GridSortText(grid)))
        return true;
    Messages::error(dataset->lastError(), grid);
    return false;
}
