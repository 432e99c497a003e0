#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

// aftersales-cli log --from DATE --to DATE [--user NAME] [--action 操作]
// [--out FILE]: the operations log of a period, one row per line (tab
// separated), or written to a .csv, .xls or .xlsx file.
namespace CliLog {
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
}
