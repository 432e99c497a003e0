/*
 * Free functions that tie a DataGrid to its stored column layout and its sort. Binding reads the
 * columns through ShownColumns, saving writes them through SaveColumnLayout, and sorting turns the
 * grid's title markers into sort text for the dataset. Failures are shown to the user with
 * Messages::error.
 */
#include "ui/widgets/GridBinding.h"
#include "core/db/Dataset.h"
#include "ui/widgets/Messages.h"

bool BindGridColumns(DataGrid *grid, Dataset *dataset, const QString &key, QString *error)
{
    grid->setDataset(dataset);
    grid->clearColumns();
    QList<DataGrid::Column> columns;
    const bool ok = ShownColumns(dataset, key, &columns, error);
    // This runs even when ShownColumns failed, so the columns gathered before the failing row are
    // still shown.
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
    QString error;
    if (!SaveColumnLayout(key, grid->columns(), &error)) {
        Messages::error(error, grid);
        return false;
    }
    if (confirm)
        Messages::dialog(QStringLiteral("列属性已成功保存!"), Messages::Icon::Information, Messages::Ok, grid);
    return true;
}

QString GridSortText(const DataGrid *grid)
{
    QString text;
    // Example: markers a (descending) and b give "a DESC , b, ". The last two characters are then
    // cut and two spaces put in front, giving "  a DESC , b". With no markers the text stays
    // empty.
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
    // A closed dataset has nothing to sort, and that counts as success.
    if (!dataset->isOpen())
        return true;
    if (dataset->setSort(GridSortText(grid)))
        return true;
    Messages::error(dataset->lastError(), grid);
    return false;
}
