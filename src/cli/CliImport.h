#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

// aftersales-cli import FILE [--dry-run]: imports the customers of a
// spreadsheet (.xls, .xlsx, .ods or CSV) with the heading map the import
// window keeps. Prints the result line on out and, for each failed row, its
// row number and reason on err; with showProgress, also the percentage done
// on err as it goes. --dry-run checks every row and stores nothing.
// Returns 0 when every row was imported, 1 when a row failed or the file or
// the database could not be used, 2 for wrong arguments.
namespace CliImport {
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err, bool showProgress);
}
