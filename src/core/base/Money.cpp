/*
 * Converts doubles, database values and decimal text to whole 1/10000 units with ties to even, and
 * formats units back to fixed decimals.
 */
#include "core/base/Money.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>

namespace {
std::int64_t roundHalfEven(long double scaled)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even
    // unless someone changed it; make sure.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyintl(scaled);
    std::fesetround(saved);
    return static_cast<std::int64_t>(r);
}
} // namespace

Money Money::fromDouble(double value)
{
    return fromUnits(roundHalfEven(static_cast<long double>(value) * 10000.0L));
}

namespace {
// A plain decimal text ("-123.45678"), exactly, rounded to 1/10000 with ties
// to even; false for any other text.
bool decimalUnits(QStringView text, std::int64_t *units)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // At most 14 whole digits plus 4 decimals keeps the value below 10^18, inside int64_t.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 14)
        return false;
    std::int64_t value = 0;
    for (const QChar c : whole) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    int digits = 0;
    bool restNonZero = false;
    int firstDropped = -1;
    for (const QChar c : fraction) {
        if (c < u'0' || c > u'9')
            return false;
        const int d = c.unicode() - u'0';
        if (digits < 4) {
            value = value * 10 + d;
            ++digits;
        } else if (firstDropped < 0) {
            firstDropped = d;
        } else if (d != 0) {
            restNonZero = true;
        }
    }
    for (; digits < 4; ++digits)
        value *= 10;
    // Ties to even on the first dropped digit: "1.23455" gives 12345 then 12346 (odd, rounds up);
    // "1.23445" stays 12344.
    if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || (value & 1))))
        ++value;
    *units = negative ? -value : value;
    return true;
}
} // namespace

Money Money::fromVariant(const QVariant &value)
{
    // A null or invalid value is zero.
    if (value.isNull() || !value.isValid())
        return {};
    // Decimal text (PostgreSQL's NUMERIC read as text) is taken exactly.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        std::int64_t units = 0;
        if (decimalUnits(value.toString(), &units))
            return fromUnits(units);
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Money();
}

Money Money::lineAmount(double salePrice, double number, double discount)
{
    // The product is kept in long double and scaled before rounding, so the three factors are
    // rounded only once.
    const long double amount = static_cast<long double>(salePrice) * number * discount;
    return fromUnits(roundHalfEven(amount * 10000.0L));
}

QString Money::toString(int decimals) const
{
    // Rounding works on the magnitude and the sign is put back at the end, so -12350 units shows
    // as "-1.24" just as 12350 shows as "1.24".
    const std::int64_t whole = std::llabs(m_units) / 10000;
    std::int64_t frac = std::llabs(m_units) % 10000;
    QString text = QString::number(whole);
    if (decimals > 0) {
        int div = 1;
        for (int i = decimals; i < 4; ++i)
            div *= 10;
        // Shown with fewer decimals: round half to even on the dropped digits.
        std::int64_t shown = frac / div;
        const std::int64_t rest = frac % div;
        std::int64_t w = whole;
        // With 12345 units and 2 decimals: div is 100, shown is 23 and rest is 45, so the text is
        // "1.23".
        if (rest * 2 > div || (rest * 2 == div && (shown & 1)))
            ++shown;
        int limit = 1;
        for (int i = 0; i < decimals; ++i)
            limit *= 10;
        // Rounding can carry into the whole part: 19995 units gives shown 100, which becomes 0
        // with w 2, so "2.00".
        if (shown >= limit) {
            shown -= limit;
            ++w;
        }
        text = QString::number(w) + u'.' + QString::number(shown).rightJustified(decimals, u'0');
    }
    return (m_units < 0 ? QStringLiteral("-") : QString()) + text;
}
