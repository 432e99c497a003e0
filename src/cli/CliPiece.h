#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

// aftersales-cli piece CODE: a piece's goods item, sales, repairs and
// warranty, found by bar code, certificate number or goods code; exit 1
// when nothing is found.
namespace CliPiece {
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
}
