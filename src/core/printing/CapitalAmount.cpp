/*
 * Spells a Money amount in Chinese capital numerals. Both forms first round to whole 分 and check
 * the range through centsOf, then walk the decimal digits from the highest place down and put a
 * minus in front through sign. CapitalAmount names every place; BillCapitalAmount merges runs of
 * zeros and drops empty groups of four places.
 */
#include "core/printing/CapitalAmount.h"

#include <cstdlib>

namespace {
const QChar kNumerals[10] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
// Below this, 分 have at most fourteen digits, one per unit 分 through 仟亿.
constexpr std::int64_t kLimitCents = 100000000000000LL;   // 10^12 yuan

// The amount in whole 分, rounded half away from zero, or nothing when it is
// out of range.
std::optional<std::int64_t> centsOf(Money amount, QString *error)
{
    // Rounding the absolute value makes it symmetric: 150 units give (150+50)/100 = 2 分, and -150
    // units also 2 分 with the sign added later; 149 units give 1.
    const std::int64_t units = std::llabs(amount.units());
    const std::int64_t cents = (units + 50) / 100;
    if (cents >= kLimitCents) {
        if (error)
            *error = QStringLiteral("金额 %1 超出大写金额的范围：大写金额只能写到仟亿位（须小于1000000000000元）")
                         .arg(amount.toString(2));
        return std::nullopt;
    }
    return cents;
}

QString sign(Money amount, std::int64_t cents)
{
    // An amount that is negative but rounds to 0 分 gets no minus, so it prints as plain zero.
    return amount.units() < 0 && cents > 0 ? QStringLiteral("-") : QString();
}
} // namespace

std::optional<QString> CapitalAmount(Money amount, QString *error)
{
    static const QChar units[14] = {u'分', u'角', u'元', u'拾', u'佰', u'仟', u'万',
                                    u'拾', u'佰', u'仟', u'亿', u'拾', u'佰', u'仟'};
    const auto cents = centsOf(amount, error);
    if (!cents)
        return std::nullopt;
    // The amount with two decimals, without its point: at least "000".
    const QString digits = QString::number(*cents).rightJustified(3, u'0');
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        // place counts from the right, 0 for 分: 5 分 pads to "005" and reads 零元零角伍分; with fewer
        // than 10^14 分, place stays below 14, inside units.
        const int place = int(digits.size()) - 1 - i;
        text += kNumerals[digits[i].digitValue()];
        text += units[place];
    }
    return sign(amount, *cents) + text;
}

std::optional<QString> BillCapitalAmount(Money amount, QString *error)
{
    static const QString placeUnits[4] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    static const QString groupUnits[3] = {QString(), QStringLiteral("万"), QStringLiteral("亿")};
    const auto cents = centsOf(amount, error);
    if (!cents)
        return std::nullopt;
    const std::int64_t yuan = *cents / 100;
    const int jiao = int(*cents / 10 % 10);
    const int fen = int(*cents % 10);

    QString text;
    if (yuan > 0) {
        const QString digits = QString::number(yuan);
        bool zeroPending = false;   // a run of zeros read once, before the next digit
        // Whether the current group of four places has a non-zero digit; only such a group gets 万
        // or 亿.
        bool groupHasDigit = false;
        for (int i = 0; i < digits.size(); ++i) {
            const int place = int(digits.size()) - 1 - i;
            const int d = digits[i].digitValue();
            if (d == 0) {
                zeroPending = true;
            } else {
                if (zeroPending)
                    text += kNumerals[0];
                zeroPending = false;
                text += kNumerals[d] + placeUnits[place % 4];
                groupHasDigit = true;
            }
            // Closing a group: 100000 yuan gives 壹拾, then 万 at place 4; its trailing zeros stay
            // pending with no digit after them and are dropped, giving 壹拾万元.
            if (place % 4 == 0) {
                if (groupHasDigit)
                    text += groupUnits[place / 4];
                groupHasDigit = false;
            }
        }
        text += u'元';
    }
    if (jiao == 0 && fen == 0)
        return sign(amount, *cents) + (yuan == 0 ? QStringLiteral("零元整") : text + u'整');
    if (jiao > 0)
        text += kNumerals[jiao] + QStringLiteral("角");
    if (fen > 0)
        text += (jiao == 0 && yuan > 0 ? QString(kNumerals[0]) : QString()) + kNumerals[fen] + QStringLiteral("分");
    return sign(amount, *cents) + text;
}
