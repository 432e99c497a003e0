#pragma once
#include <QString>

// The longest text each column of the shop's tables takes, in characters.
// Inputs that search or fill a column take no more; a column without a
// fixed size takes kUnfixed.
namespace ColumnSizes {

constexpr int kUnfixed = 255;

// The size of table.column (names compared without regard to case).
int textSize(const QString &table, const QString &column);

} // namespace ColumnSizes
