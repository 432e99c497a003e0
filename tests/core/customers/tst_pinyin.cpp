/*
 * Checks PinyinInitials against a table of input texts and the initials expected for each.
 * initials_data builds the rows, and QTest runs initials once per row. The rows pin down several
 * rules: blanks and punctuation are dropped, ASCII and full-width letters and digits are kept, and
 * accents are reduced. A surname reading applies only to the first Han character, and a compound
 * surname counts only at the start.
 */
#include "core/customers/Pinyin.h"

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
};

// Each newRow supplies one text and one expected value, in the column order declared first.
void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A null input gives an empty result; QString compares null and empty as equal.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain name") << QStringLiteral("张三") << QStringLiteral("zs");
    QTest::newRow("reading starting with a vowel") << QStringLiteral("艾爱") << QStringLiteral("aa");
    QTest::newRow("digit kept") << QStringLiteral("王芳2") << QStringLiteral("wf2");
    // Latin letters keep the case they were typed in, while the Han initial is lower case: "Tom"
    // plus 李 gives "Toml".
    QTest::newRow("ASCII kept as typed") << QStringLiteral("Tom李") << QStringLiteral("Toml");
    // Full-width letters and digits become their ASCII forms with case unchanged: Ａ becomes A, and
    // ｃ becomes c.
    QTest::newRow("full-width letters and digit") << QStringLiteral("ＡＢ１ｃ") << QStringLiteral("AB1c");
    QTest::newRow("blanks dropped") << QStringLiteral(" 李 四 ") << QStringLiteral("ls");
    // The ideographic space and the tab count as blanks, like the ASCII space.
    QTest::newRow("ideographic space and tab") << QStringLiteral("\u3000王\t五") << QStringLiteral("ww");
    QTest::newRow("punctuation dropped") << QStringLiteral("阿依·买买提（新疆）-2")
                                         << QStringLiteral("aymmtxj2");
    QTest::newRow("accented letters reduced") << QStringLiteral("Zoë") << QStringLiteral("Zoe");

    // The first character is read as a surname, later ones are not.
    QTest::newRow("曾 surname") << QStringLiteral("曾小明") << QStringLiteral("zxm");
    QTest::newRow("曾 not first") << QStringLiteral("小曾") << QStringLiteral("xc");
    // A leading blank is not the first character, so 曾 still takes its surname reading: " 曾经"
    // gives "zj".
    QTest::newRow("曾 after leading blank") << QStringLiteral(" 曾经") << QStringLiteral("zj");
    // Latin letters do occupy the first position, so 曾 after "A" reads as c, not z.
    QTest::newRow("曾 after Latin letters") << QStringLiteral("A曾") << QStringLiteral("Ac");
    QTest::newRow("单") << QStringLiteral("单田芳") << QStringLiteral("stf");
    QTest::newRow("解") << QStringLiteral("解缙") << QStringLiteral("xj");
    QTest::newRow("仇") << QStringLiteral("仇英") << QStringLiteral("qy");
    QTest::newRow("区") << QStringLiteral("区志") << QStringLiteral("oz");
    QTest::newRow("乐") << QStringLiteral("乐嘉") << QStringLiteral("yj");
    QTest::newRow("查") << QStringLiteral("查理") << QStringLiteral("zl");
    QTest::newRow("翟") << QStringLiteral("翟志刚") << QStringLiteral("zzg");
    QTest::newRow("召") << QStringLiteral("召忠") << QStringLiteral("sz");
    QTest::newRow("尉 alone is Wèi") << QStringLiteral("尉缭") << QStringLiteral("wl");
    // The pair 尉迟 is read as one surname, which gives "y" for 尉 instead of the "w" it gets alone.
    QTest::newRow("compound surname 尉迟") << QStringLiteral("尉迟恭") << QStringLiteral("ycg");
    QTest::newRow("compound surname 长孙") << QStringLiteral("长孙无忌") << QStringLiteral("zswj");
    QTest::newRow("compound only at the start") << QStringLiteral("李尉迟") << QStringLiteral("lwc");

    // Readings in given names.
    QTest::newRow("长 in a given name") << QStringLiteral("王长江") << QStringLiteral("wcj");
    QTest::newRow("长 as surname") << QStringLiteral("长青") << QStringLiteral("cq");
    QTest::newRow("晟") << QStringLiteral("李晟") << QStringLiteral("ls");

    // Outside the Basic Multilingual Plane: a surrogate pair is one
    // character, read as such; one without a known reading is dropped.
    QTest::newRow("supplementary ideograph") << QStringLiteral("𪚥曾") << QStringLiteral("zc");
    QTest::newRow("no reading known") << QStringLiteral("𠇔王") << QStringLiteral("w");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // QFETCH names and types must match the addColumn calls, or the test fails at run time.
    QCOMPARE(PinyinInitials(text), expected);
}

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
