/*
 * Checks the two writers of amounts in capital Chinese numerals. CapitalAmount spells every place,
 * and BillCapitalAmount uses the bill form that folds runs of zeros and ends with 整. Rows give
 * amounts in 1/10000 units, and each slot turns them into Money and compares the text. Both
 * writers must refuse amounts that reach 10^12 yuan with a range message. Money::fromVariant is
 * also checked on values as a database returns them, whether text, numbers or null.
 */
#include "core/base/Money.h"
#include "core/printing/CapitalAmount.h"

#include <QTest>

class TestCapitalAmount : public QObject
{
    Q_OBJECT

private slots:
    void everyPlace_data();
    void everyPlace();
    void billForm_data();
    void billForm();
    void outOfRange_data();
    void outOfRange();
    void storedAmounts_data();
    void storedAmounts();
};

namespace {
void addAmountColumns()
{
    QTest::addColumn<qint64>("units");   // 1/10000
    QTest::addColumn<QString>("expected");
}
// Converts yuan to 1/10000 units, rounding the product to the nearest integer to absorb floating
// error. For example, 12.5 gives 125000 and 1234567.89 gives 12345678900.
qint64 yuan(double amount)
{
    return qRound64(amount * 10000);
}
} // namespace

void TestCapitalAmount::everyPlace_data()
{
    addAmountColumns();
    QTest::newRow("200") << yuan(200) << QStringLiteral("贰佰零拾零元零角零分");
    QTest::newRow("12.5") << yuan(12.5) << QStringLiteral("壹拾贰元伍角零分");
    QTest::newRow("0") << yuan(0) << QStringLiteral("零元零角零分");
    QTest::newRow("1234567.89") << yuan(1234567.89) << QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分");
    QTest::newRow("100000000") << yuan(100000000) << QStringLiteral("壹亿零仟零佰零拾零万零仟零佰零拾零元零角零分");
    QTest::newRow("highest place") << yuan(999999999999.99)
                                   << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    // 50 units is 0.005 yuan, exactly half a fen, which rounds up to one fen. The next row, 49
    // units, stays at zero fen.
    QTest::newRow("half a fen rounds up") << qint64(50) << QStringLiteral("零元零角壹分");
    QTest::newRow("below half a fen") << qint64(49) << QStringLiteral("零元零角零分");
    // 99950 units is 9.995 yuan. Rounding to fen gives 10.00, so the carry moves up through 角 and
    // 元 into the 拾 place.
    QTest::newRow("rounding carries into 元") << qint64(99950) << QStringLiteral("壹拾零元零角零分");
    QTest::newRow("negative") << yuan(-12.5) << QStringLiteral("-壹拾贰元伍角零分");
    // -40 units is -0.004 yuan, which rounds to zero fen. A zero result is written without a minus
    // sign.
    QTest::newRow("negative rounding to zero has no sign") << qint64(-40) << QStringLiteral("零元零角零分");
}

void TestCapitalAmount::everyPlace()
{
    QFETCH(qint64, units);
    QFETCH(QString, expected);
    QString error;
    // The result tests false on failure, and error then holds the reason that QVERIFY2 prints.
    const auto text = CapitalAmount(Money::fromUnits(units), &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, expected);
}

void TestCapitalAmount::billForm_data()
{
    addAmountColumns();
    QTest::newRow("200") << yuan(200) << QStringLiteral("贰佰元整");
    QTest::newRow("12.5") << yuan(12.5) << QStringLiteral("壹拾贰元伍角");
    QTest::newRow("1001.01") << yuan(1001.01) << QStringLiteral("壹仟零壹元零壹分");
    QTest::newRow("0") << yuan(0) << QStringLiteral("零元整");
    QTest::newRow("1234567.89") << yuan(1234567.89) << QStringLiteral("壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分");
    QTest::newRow("100000000") << yuan(100000000) << QStringLiteral("壹亿元整");
    // 100000001 yuan has an empty 万 group. The bill form reads it as a single 零 between 亿 and the
    // last digit.
    QTest::newRow("empty 万 group") << yuan(100000001) << QStringLiteral("壹亿零壹元整");
    QTest::newRow("zeros across 万") << yuan(10001000) << QStringLiteral("壹仟万零壹仟元整");
    // 100010000.5 yuan: the zeros after 亿 give one 零 before 壹万, and the empty 分 place is dropped
    // after 伍角.
    QTest::newRow("zeros after 亿") << yuan(100010000.5) << QStringLiteral("壹亿零壹万元伍角");
    QTest::newRow("round 万") << yuan(110000) << QStringLiteral("壹拾壹万元整");
    QTest::newRow("zero run read once") << yuan(10005) << QStringLiteral("壹万零伍元整");
    QTest::newRow("角 only") << yuan(0.5) << QStringLiteral("伍角");
    QTest::newRow("分 only") << yuan(0.05) << QStringLiteral("伍分");
    QTest::newRow("角 and 分") << yuan(0.15) << QStringLiteral("壹角伍分");
    QTest::newRow("no 角, with 分") << yuan(10.05) << QStringLiteral("壹拾元零伍分");
    QTest::newRow("negative") << yuan(-200) << QStringLiteral("-贰佰元整");
    QTest::newRow("highest place") << yuan(999999999999.99)
                                   << QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
}

void TestCapitalAmount::billForm()
{
    QFETCH(qint64, units);
    QFETCH(QString, expected);
    QString error;
    const auto text = BillCapitalAmount(Money::fromUnits(units), &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, expected);
}

void TestCapitalAmount::outOfRange_data()
{
    QTest::addColumn<qint64>("units");
    // The first row is the smallest refused amount. The second, 999999999999.995 yuan, is refused
    // only because rounding to fen carries it up to 10^12.
    QTest::newRow("10^12") << qint64(1000000000000LL) * 10000;
    QTest::newRow("rounds up to 10^12") << qint64(999999999999LL) * 10000 + 9950;
    QTest::newRow("negative 10^12") << -qint64(1000000000000LL) * 10000;
}

void TestCapitalAmount::outOfRange()
{
    QFETCH(qint64, units);
    // Both writers share one signature, so each row is run through both. Each must fail and name
    // the range in its error.
    for (const auto write : {&CapitalAmount, &BillCapitalAmount}) {
        QString error;
        QVERIFY(!write(Money::fromUnits(units), &error));
        QVERIFY2(error.contains(QStringLiteral("超出大写金额的范围")), qPrintable(error));
    }
}

// Amounts as the database hands them back: PostgreSQL's NUMERIC as decimal
// text is taken exactly, however many digits; numbers are rounded to 1/10000.
void TestCapitalAmount::storedAmounts_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("units");
    // Decimal text is parsed exactly: 98765432109876.5432 becomes 987654321098765432 units, more
    // digits than a double can hold.
    QTest::newRow("text beyond a double's digits") << QVariant(QStringLiteral("98765432109876.5432"))
                                                  << Q_INT64_C(987654321098765432);
    QTest::newRow("text of a floating sum") << QVariant(QStringLiteral("0.6000000000000001")) << qint64(6000);
    // Text exactly halfway between two units rounds to the even one. -1.00005 is -10000.5 units
    // and becomes -10000, while 2.00015 is 20001.5 units and becomes 20002. Anything past the tie,
    // as in 2.000050001, rounds up to 20001.
    QTest::newRow("text tie to even, down") << QVariant(QStringLiteral("-1.00005")) << qint64(-10000);
    QTest::newRow("text tie to even, up") << QVariant(QStringLiteral("2.00015")) << qint64(20002);
    QTest::newRow("text above the tie") << QVariant(QStringLiteral("2.000050001")) << qint64(20001);
    QTest::newRow("whole number text") << QVariant(QStringLiteral("200")) << qint64(2000000);
    QTest::newRow("number") << QVariant(0.1) << qint64(1000);
    QTest::newRow("integer") << QVariant(qlonglong(-7)) << qint64(-70000);
    // A null string variant and text that is not a number both give zero units, not an error.
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << qint64(0);
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << qint64(0);
}

void TestCapitalAmount::storedAmounts()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, units);
    QCOMPARE(qint64(Money::fromVariant(stored).units()), units);
}

QTEST_APPLESS_MAIN(TestCapitalAmount)
#include "tst_capitalamount.moc"
