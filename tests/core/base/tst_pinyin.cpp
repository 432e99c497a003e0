/*
 * Tests two pinyin helpers: PinyinInitials, which turns a name into the first letters of its
 * readings, and PinyinOrderKey, which gives a key for sorting names by reading. Both tests are
 * data-driven, and each row pairs an input with the exact string expected. A last test sorts a
 * list of names by Collation::compare of their keys.
 */
#include "core/base/Pinyin.h"
#include "core/db/Collation.h"

#include <algorithm>

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void initials_data();
    void initials();
    void orderKey_data();
    void orderKey();
    void namesOrderedBySurnameReading();
};

void TestPinyin::initials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // An empty input gives an empty result.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain name") << QStringLiteral("张三") << QStringLiteral("zs");
    QTest::newRow("reading starting with a vowel") << QStringLiteral("艾爱") << QStringLiteral("aa");
    QTest::newRow("digit kept") << QStringLiteral("王芳2") << QStringLiteral("wf2");
    // Latin letters keep their case in the initials, while the order key lower-cases them.
    QTest::newRow("ASCII kept as typed") << QStringLiteral("Tom李") << QStringLiteral("Toml");
    QTest::newRow("full-width letters and digit") << QStringLiteral("ＡＢ１ｃ") << QStringLiteral("AB1c");
    QTest::newRow("blanks dropped") << QStringLiteral(" 李 四 ") << QStringLiteral("ls");
    QTest::newRow("ideographic space and tab") << QStringLiteral("\u3000王\t五") << QStringLiteral("ww");
    // Only letters and digits survive; the middle dot, brackets and hyphen leave no trace, which
    // gives aymmtxj2.
    QTest::newRow("punctuation dropped") << QStringLiteral("阿依·买买提（新疆）-2")
                                         << QStringLiteral("aymmtxj2");
    QTest::newRow("accented letters reduced") << QStringLiteral("Zoë") << QStringLiteral("Zoe");

    // The first character is read as a surname, later ones are not.
    QTest::newRow("曾 surname") << QStringLiteral("曾小明") << QStringLiteral("zxm");
    QTest::newRow("曾 not first") << QStringLiteral("小曾") << QStringLiteral("xc");
    // Leading blanks are skipped, so 曾 still counts as first here, but a Latin letter before it
    // does count, giving c in the next row.
    QTest::newRow("曾 after leading blank") << QStringLiteral(" 曾经") << QStringLiteral("zj");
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
    QTest::newRow("compound surname 尉迟") << QStringLiteral("尉迟恭") << QStringLiteral("ycg");
    QTest::newRow("compound surname 长孙") << QStringLiteral("长孙无忌") << QStringLiteral("zswj");
    // The compound 单于 is matched before the single surname 单, so the first initial is c rather
    // than s.
    QTest::newRow("compound surname 单于, not the surname 单") << QStringLiteral("单于丹") << QStringLiteral("cyd");
    QTest::newRow("compound surname 欧阳") << QStringLiteral("欧阳修") << QStringLiteral("oyx");
    QTest::newRow("word 银行 anywhere") << QStringLiteral("中国银行") << QStringLiteral("zgyh");
    QTest::newRow("word 重庆 after the start") << QStringLiteral("去重庆") << QStringLiteral("qcq");
    // 银行 is taken as a word first, so the 长 after it gets its plain reading and the initial c.
    QTest::newRow("words read greedily") << QStringLiteral("银行长") << QStringLiteral("yhc");
    // Compound surnames are matched only at the start, so 尉迟 after 李 is read character by
    // character as w and c.
    QTest::newRow("compound only at the start") << QStringLiteral("李尉迟") << QStringLiteral("lwc");

    // Readings in given names.
    QTest::newRow("长 in a given name") << QStringLiteral("王长江") << QStringLiteral("wcj");
    QTest::newRow("长 as surname") << QStringLiteral("长青") << QStringLiteral("cq");
    QTest::newRow("晟") << QStringLiteral("李晟") << QStringLiteral("ls");

    // Outside the Basic Multilingual Plane: a surrogate pair is one
    // character, read as such; one without a known reading is dropped.
    QTest::newRow("supplementary ideograph") << QStringLiteral("𪚥曾") << QStringLiteral("zc");
    // A character without a known reading leaves no letter, so only 王's w remains.
    QTest::newRow("no reading known") << QStringLiteral("𠇔王") << QStringLiteral("w");
}

void TestPinyin::initials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(PinyinInitials(text), expected);
}

void TestPinyin::orderKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Surnames read as surnames, single and compound; later characters as
    // ICU reads them.
    const QList<std::pair<const char *, const char *>> readings = {
        {"曾国藩", "zeng1guo2fan1"}, {"单雄信", "shan4xiong2xin4"}, {"解缙", "xie4jin4"},
        {"仇英", "qiu2ying1"},       {"区志", "ou1zhi4"},           {"乐嘉", "yue4jia1"},
        {"查理", "zha1li3"},         {"翟志刚", "zhai2zhi4gang1"},  {"召忠", "shao4zhong1"},
        {"尉缭", "wei4liao2"},       {"尉迟恭", "yu4chi2gong1"},    {"长孙无忌", "zhang3sun1wu2ji4"},
        {"单于丹", "chan2yu2dan1"},  {"万俟卨", "mo4qi2xie4"},      {"欧阳修", "ou1yang2xiu1"},
        {"闾丘露", "lv2qiu1lu4"},    {"小曾", "xiao3ceng2"},        {"王长江", "wang2chang2jiang1"},
        {"中国银行", "zhong1guo2yin2hang2"},
    };
    // Each key is the toned reading, a space, then the name itself; for example 曾国藩 becomes
    // zeng1guo2fan1 曾国藩, so two names with the same reading still get different keys.
    for (const auto &[name, key] : readings)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(key) + u' ' + QString::fromUtf8(name);

    QTest::newRow("Latin letters lower-cased") << QStringLiteral("Tom 李") << QStringLiteral("tomli3 Tom 李");
    // A space keeps a typed digit apart from the tone digit before it, giving wang2fang1 2 rather
    // than wang2fang12.
    QTest::newRow("digit after a tone kept apart") << QStringLiteral("王芳2") << QStringLiteral("wang2fang1 2 王芳2");
    // In the reading, full-width letters are reduced and lower-cased and the brackets dropped,
    // while the name after the space keeps them.
    QTest::newRow("full-width and punctuation") << QStringLiteral("（李）Ａ") << QStringLiteral("li3a （李）Ａ");
    // An empty name still yields the separating space.
    QTest::newRow("empty") << QString() << QStringLiteral(" ");
}

void TestPinyin::orderKey()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(PinyinOrderKey(name), expected);
}

void TestPinyin::namesOrderedBySurnameReading()
{
    QStringList names = QString::fromUtf8("曾国藩 陈静 单雄信 翟志刚 丁伟 解缙 谢娜 张伟 李 李明 Alice 欧阳修 区志")
                                .split(u' ');
    // Sorting by key rather than by the names themselves puts each surname under its reading.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return Collation::compare(PinyinOrderKey(a), PinyinOrderKey(b)) < 0;
    });
    // 欧阳修 (ou1yang2) comes before 区志 (ou1zhi4) because y precedes z. 单 sits among the s readings,
    // and 曾 among the z readings, before 翟 (zhai2) and 张 (zhang1).
    QCOMPARE(names.join(u' '),
             QString::fromUtf8("Alice 陈静 丁伟 李 李明 欧阳修 区志 单雄信 解缙 谢娜 曾国藩 翟志刚 张伟"));
}

QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
