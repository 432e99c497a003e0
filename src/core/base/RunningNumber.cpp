/*
 * Strips the head, compared without case, and reads what is left as 1 to 18 ASCII digits, few
 * enough that toLongLong cannot overflow; anything else gives -1.
 */
#include "core/base/RunningNumber.h"

namespace RunningNumber {

qint64 after(const QString &code, const QString &head)
{
    if (!code.startsWith(head, Qt::CaseInsensitive))
        return -1;
    const QString digits = code.mid(head.size());
    if (digits.isEmpty() || digits.size() > 18)
        return -1;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    return digits.toLongLong();
}

} // namespace RunningNumber
