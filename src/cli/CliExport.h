#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

namespace CliExport {
// export KEY --out FILE [--sort "FIELD[,FIELD DESC]"]: the rows of the grid
// key's list (ordered as given, text in Chinese order) under its shown
// columns, in the format the file's extension names.
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
// The statement of the list a grid key shows; empty for an unknown key.
QString statementForKey(const QString &key);
}
