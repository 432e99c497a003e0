#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>

// A money amount as a whole number of 1/10000 units, the precision of the
// database's currency columns.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { Money m; m.m_units = units; return m; }
    // Rounds to the nearest 1/10000, ties to the even neighbour.
    static Money fromDouble(double value);
    static Money fromVariant(const QVariant &value);
    // SalePrice x Number x Discount, in extended precision in that order,
    // rounded to 1/10000 with ties to even.
    static Money lineAmount(double salePrice, double number, double discount);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / 10000.0; }
    // Fixed text with the given number of decimals (2 or 4).
    QString toString(int decimals = 2) const;

    friend constexpr bool operator==(Money a, Money b) { return a.m_units == b.m_units; }
    friend constexpr Money operator+(Money a, Money b) { return fromUnits(a.m_units + b.m_units); }

private:
    std::int64_t m_units = 0;
};
