#pragma once
#include <QStringList>
#include <QTextStream>

namespace CliPinyin {
// pinyin TEXT...: the pinyin initials of each text on a line of its own, as
// the customer editor stores them for a customer name.
int run(const QStringList &args, QTextStream &out, QTextStream &err);
} // namespace CliPinyin
