#pragma once
#include <QString>

// Automatic goods codes: a prefix followed by a running number in the last
// four characters ("SP0009").
namespace GoodsCodes {

// True when the last four characters (the whole code when shorter) are a
// decimal number, so the code can be counted on from.
bool hasNumberTail(const QString &code);

// The code after the given one: the running number plus one, at least four
// digits with zeros in front; past 9999 it grows a digit. SP0009 gives
// SP0010, SP9999 gives SP10000, 12 gives 0013. Empty when the code has no
// number tail.
QString next(const QString &code);

} // namespace GoodsCodes
