#pragma once
#include <QStringList>
#include <QTextStream>

class TFrm_Data;

// aftersales-cli check: the data check of the database in use; exits 1 when
// something is wrong.
namespace CliCheck {
int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err);
}
