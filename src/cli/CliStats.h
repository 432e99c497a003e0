#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

namespace CliStats {
// stats KEY --from yyyy-mm-dd --to yyyy-mm-dd [--filter TEXT]... [--out FILE]:
// one period report by its grid key, written to a file in the format its
// extension names, or as text (tab-separated, captions first, the sums as
// the last line) on standard output.
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
}
