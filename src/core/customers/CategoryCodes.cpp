/*
 * Adds up the rule's digit widths level by level until the sum equals the code's length: under
 * rule "222", "0101" reaches 4 at level 2.
 */
#include "core/customers/CategoryCodes.h"

int CategoryCodeLevel(const QString &rule, const QString &code)
{
    if (rule.isEmpty() || code.isEmpty())
        return -1;
    int length = 0;
    for (int level = 0; level < rule.size(); ++level) {
        if (!rule[level].isDigit())
            return -1;
        length += rule[level].digitValue();
        if (length == code.size())
            return level + 1;
        if (length > code.size())
            return -1;
    }
    return -1;
}
