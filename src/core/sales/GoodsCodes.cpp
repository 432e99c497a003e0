/*
 * Splits a code into a prefix and its last four characters, which must all be ASCII digits, and
 * counts on by one, padding to four digits.
 */
#include "core/sales/GoodsCodes.h"

namespace GoodsCodes {

namespace {
QString tailOf(const QString &code)
{
    return code.size() <= 4 ? code : code.right(4);
}
} // namespace

bool hasNumberTail(const QString &code)
{
    const QString tail = tailOf(code);
    if (tail.isEmpty())
        return false;
    for (const QChar c : tail)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString next(const QString &code)
{
    if (!hasNumberTail(code))
        return QString();
    const QString prefix = code.size() <= 4 ? QString() : code.left(code.size() - 4);
    // qint64 lets 9999 become 10000 without overflow; the prefix is kept unchanged in front.
    const qint64 n = tailOf(code).toLongLong() + 1;
    return prefix + QString::number(n).rightJustified(4, u'0');
}

} // namespace GoodsCodes
