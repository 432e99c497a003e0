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

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Money();
}

Money Money::lineAmount(double salePrice, double number, double discount)
{
    const long double amount = static_cast<long double>(salePrice) * number * discount;
    return fromUnits(roundHalfEven(amount * 10000.0L));
}

QString Money::toString(int decimals) const
{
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
        if (rest * 2 > div || (rest * 2 == div && (shown & 1)))
            ++shown;
        int limit = 1;
        for (int i = 0; i < decimals; ++i)
            limit *= 10;
        if (shown >= limit) {
            shown -= limit;
            ++w;
        }
        text = QString::number(w) + u'.' + QString::number(shown).rightJustified(decimals, u'0');
    }
    return (m_units < 0 ? QStringLiteral("-") : QString()) + text;
}
