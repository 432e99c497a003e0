#pragma once
#include "core/db/GridColumns.h"

#include <QString>
#include <functional>

class Dataset;

// Writing the rows of a grid to a spreadsheet file.
namespace GridExport {

// The file name the export writes for the chosen name: trimmed, and with
// ".xls" (".xlsx" for a workbook) appended unless the name already holds
// it somewhere (exact case): "list" -> "list.xls", "list.XLS" ->
// "list.XLS.xls", "a.xls.bak" unchanged.
QString fileNameFor(const QString &chosen, bool workbook);

// Every row of the dataset under the given columns, captions first, in the
// format the file's extension names (.xls, .xlsx, .csv). progress gets the
// rows written so far and the total, and stops the export by returning false
// (nothing is left behind then).
// A report's export (the statistics) frames its rows: a title line above
// the captions (the report and its period), and the sums of the summed
// columns as the last row, "合计" in the first column that is not summed.
struct ExportFrame {
    QString title;
    bool totals = false;
};
bool writeRows(Dataset *dataset, const QList<GridColumn> &columns, const QString &path,
               const std::function<bool(int done, int total)> &progress, QString *error,
               const ExportFrame &frame = {});

// A stored value as a spreadsheet cell: ISO date texts become dates.
QVariant cellValue(const QVariant &stored);

} // namespace GridExport
