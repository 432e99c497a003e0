#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

// aftersales-cli sales --from yyyy-mm-dd --to yyyy-mm-dd [--out FILE]: the
// sales query of a period (both days included) as a .csv, .xls or .xlsx file
// by the file's extension, or as text on standard output; the footer sums
// come as the last line.
namespace CliSales {
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
}
