#pragma once
#include <QString>

// Category codes: numeric text codes in which every level adds the width
// the rule gives it. The rule "222222222" (two digits for each of nine
// levels) serves the goods categories and the two-level function tree of the
// rights alike.
inline const QString kCategoryCodeRule = QStringLiteral("222222222");

// The level of a code under the rule: the first level at which the running
// sum of widths equals the code's length (1 for "01", 2 for "0101"); -1 for
// an empty rule or code, or a length that matches no level.
int CategoryCodeLevel(const QString &rule, const QString &code);
