#pragma once
#include <QString>

// Generated numbers end in a running number after a fixed head: a bill
// "XS20240105" + "0001", a repair "WX-2024-01-05-" + "0001".
namespace RunningNumber {

// The running number after head (compared without regard to case); -1 when
// code does not start with head or what follows is not 1 to 18 digits.
qint64 after(const QString &code, const QString &head);

} // namespace RunningNumber
