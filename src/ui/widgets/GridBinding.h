#pragma once
#include "ui/widgets/DataGrid.h"

#include <QString>

class DataGrid;
class Dataset;

// Binding a grid's columns to the column model of its key (T_FieldShow),
// saving them as the user left them, and sorting by the title markers.

// Rebuilds the grid's columns from the shown rows of the key, in ShowID
// order (at most 51), and sets the captions as the fields' display labels.
// A row naming a field the dataset lacks stops the binding there with an
// error naming the field; the columns before it stay. Returns false then.
bool BindGridColumns(DataGrid *grid, Dataset *dataset, const QString &key, QString *error = nullptr);
// Binds and reports a failure to the user.
bool BindGridColumnsOrReport(DataGrid *grid, Dataset *dataset, const QString &key);

// Stores the grid's column order and widths as the user left them; with
// confirm, says "列属性已成功保存!".
bool SaveGridColumns(DataGrid *grid, const QString &key, bool confirm);

// The sort text of the grid's markers, in marking order: "  a DESC , b".
QString GridSortText(const DataGrid *grid);
// Sorts the open dataset by the grid's markers (an empty text clears the sort).
bool ApplyGridSort(DataGrid *grid, Dataset *dataset);
