#include "core/base/Pinyin.h"

#include <QHash>
#include <QList>
#include <QtDebug>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <string>

namespace {

// Readings are written as pinyin syllables with the tone as a digit after
// each (1 to 4, 5 for the neutral tone, ü as v): "zeng1", "yu4chi2".
struct Reading {
    char32_t character;
    const char *syllables;
};

// Surnames whose reading differs from the everyday one ICU gives, or that
// some ICU versions read differently. Applied to the first character only:
// "曾小明" is Zēng Xiǎomíng, "小曾" is xiǎo céng.
constexpr Reading SurnameReadings[] = {
    {U'曾', "zeng1"},   // Zēng, not céng
    {U'单', "shan4"},   // Shàn, not dān
    {U'解', "xie4"},    // Xiè, not jiě
    {U'仇', "qiu2"},    // Qiú, not chóu
    {U'朴', "piao2"},   // Piáo
    {U'查', "zha1"},    // Zhā, not chá
    {U'区', "ou1"},     // Ōu, not qū
    {U'乐', "yue4"},    // Yuè, not lè
    {U'覃', "qin2"},    // Qín, not tán
    {U'翟', "zhai2"},   // Zhái, not dí
    {U'盖', "ge3"},     // Gě
    {U'缪', "miao4"},   // Miào
    {U'召', "shao4"},   // Shào, not zhào
    {U'繁', "po2"},     // Pó, not fán
    {U'秘', "bi4"},     // Bì, not mì
    {U'眭', "sui1"},    // Suī
    {U'万', "wan4"},    // Wàn
    {U'沈', "shen3"},   // Shěn
    {U'种', "chong2"},  // Chóng, not zhǒng
    {U'重', "chong2"},  // Chóng, not zhòng
    {U'折', "she2"},    // Shé, not zhé
    {U'句', "gou1"},    // Gōu, not jù
    {U'阚', "kan4"},    // Kàn, not hǎn
    {U'藏', "zang4"},   // Zàng, not cáng
    {U'乜', "nie4"},    // Niè, not miē
    {U'颉', "xie2"},    // Xié, not jié
    {U'粘', "nian2"},   // Nián, not zhān
    {U'番', "pan1"},    // Pān, not fān
    {U'佴', "nai4"},    // Nài, not èr
};

// Two characters read together: the common compound surnames (at the start
// of a name; several read differently from their characters alone, and the
// first character must not be taken as a one-character surname: 单于 is
// Chányú, not Shàn), and words whose reading differs from their characters'
// everyday ones (anywhere in the text). 尉 alone is the surname Wèi, which
// ICU already gives.
struct WordReading {
    char32_t first;
    char32_t second;
    const char *syllables;
};
constexpr WordReading CompoundSurnames[] = {
    {U'尉', U'迟', "yu4chi2"}, {U'万', U'俟', "mo4qi2"}, {U'长', U'孙', "zhang3sun1"},
    {U'澹', U'台', "tan2tai2"}, {U'单', U'于', "chan2yu2"}, {U'欧', U'阳', "ou1yang2"},
    {U'司', U'马', "si1ma3"}, {U'上', U'官', "shang4guan1"}, {U'诸', U'葛', "zhu1ge3"},
    {U'东', U'方', "dong1fang1"}, {U'皇', U'甫', "huang2fu3"}, {U'夏', U'侯', "xia4hou2"},
    {U'公', U'孙', "gong1sun1"}, {U'慕', U'容', "mu4rong2"}, {U'令', U'狐', "ling2hu2"},
    {U'宇', U'文', "yu3wen2"}, {U'司', U'徒', "si1tu2"}, {U'司', U'空', "si1kong1"},
    {U'轩', U'辕', "xuan1yuan2"}, {U'端', U'木', "duan1mu4"}, {U'呼', U'延', "hu1yan2"},
    {U'闻', U'人', "wen2ren2"}, {U'东', U'郭', "dong1guo1"}, {U'南', U'宫', "nan2gong1"},
    {U'西', U'门', "xi1men2"}, {U'百', U'里', "bai3li3"}, {U'申', U'屠', "shen1tu2"},
    {U'公', U'冶', "gong1ye3"}, {U'太', U'史', "tai4shi3"}, {U'钟', U'离', "zhong1li2"},
    {U'濮', U'阳', "pu2yang2"}, {U'淳', U'于', "chun2yu2"}, {U'赫', U'连', "he4lian2"},
    {U'拓', U'跋', "tuo4ba2"}, {U'独', U'孤', "du2gu1"}, {U'左', U'丘', "zuo3qiu1"},
    {U'仲', U'孙', "zhong4sun1"}, {U'第', U'五', "di4wu3"}, {U'乐', U'正', "yue4zheng4"},
    {U'谷', U'梁', "gu3liang2"}, {U'公', U'羊', "gong1yang2"}, {U'羊', U'舌', "yang2she2"},
    {U'微', U'生', "wei1sheng1"}, {U'梁', U'丘', "liang2qiu1"}, {U'巫', U'马', "wu1ma3"},
    {U'段', U'干', "duan4gan1"}, {U'亓', U'官', "qi2guan1"}, {U'司', U'寇', "si1kou4"},
    {U'子', U'车', "zi3ju1"}, {U'鲜', U'于', "xian1yu2"}, {U'闾', U'丘', "lv2qiu1"},
    {U'宗', U'政', "zong1zheng4"}, {U'公', U'西', "gong1xi1"}, {U'漆', U'雕', "qi1diao1"},
    {U'东', U'门', "dong1men2"}, {U'颛', U'孙', "zhuan1sun1"}, {U'宰', U'父', "zai3fu3"},
    {U'壤', U'驷', "rang3si4"}, {U'公', U'良', "gong1liang2"}, {U'拓', U'拔', "tuo4ba2"},
};
constexpr WordReading WordReadings[] = {
    {U'银', U'行', "yin2hang2"}, {U'行', U'长', "hang2zhang3"}, {U'行', U'业', "hang2ye4"},
    {U'重', U'庆', "chong2qing4"}, {U'音', U'乐', "yin1yue4"}, {U'会', U'计', "kuai4ji4"},
    {U'厦', U'门', "xia4men2"}, {U'成', U'长', "cheng2zhang3"}, {U'校', U'长', "xiao4zhang3"},
    {U'家', U'长', "jia1zhang3"}, {U'市', U'长', "shi4zhang3"}, {U'省', U'长', "sheng3zhang3"},
    {U'县', U'长', "xian4zhang3"}, {U'店', U'长', "dian4zhang3"}, {U'组', U'长', "zu3zhang3"},
    {U'队', U'长', "dui4zhang3"}, {U'蚌', U'埠', "beng4bu4"}, {U'六', U'安', "lu4an1"},
    {U'乐', U'清', "yue4qing1"}, {U'柜', U'长', "gui4zhang3"},
};

const WordReading *findWord(const auto &table, char32_t first, char32_t second)
{
    for (const WordReading &w : table)
        if (w.first == first && w.second == second)
            return &w;
    return nullptr;
}

// Characters common in names whose reading there differs from ICU's, in
// any position: the surname 长 and 长江, 长青 are cháng; 晟 in names is shèng.
constexpr Reading NameReadings[] = {
    {U'长', "chang2"},
    {U'晟', "sheng4"},
};

const char *lookup(const auto &table, char32_t c)
{
    for (const Reading &r : table) {
        if (r.character == c)
            return r.syllables;
    }
    return nullptr;
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char asciiLower(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? char(c - U'A' + U'a') : char(c);
}

// The pinyin syllables of ICU's "Han-Latin" output, each with its tone as
// a digit: "zēng" -> "zeng1", "lǚ" -> "lv3", "de" -> "de5".
QByteArray numberedSyllables(const icu::UnicodeString &latin)
{
    std::string utf8;
    latin.toUTF8String(utf8);
    const QString decomposed = QString::fromStdString(utf8).normalized(QString::NormalizationForm_D);
    QByteArray out;
    char tone = 0;
    bool open = false;
    auto close = [&] {
        if (open)
            out.append(tone ? tone : '5');
        open = false;
        tone = 0;
    };
    for (const QChar ch : decomposed) {
        const char16_t u = ch.unicode();
        if (isAsciiLetterOrDigit(u) && !(u >= u'0' && u <= u'9')) {
            out.append(asciiLower(u));
            open = true;
        } else if (u == 0x0304) {
            tone = '1';
        } else if (u == 0x0301) {
            tone = '2';
        } else if (u == 0x030C) {
            tone = '3';
        } else if (u == 0x0300) {
            tone = '4';
        } else if (u == 0x0308 && out.endsWith('u')) {
            out.back() = 'v';
        } else {
            close();
        }
    }
    close();
    return out;
}

// ICU's transliterators are costly to build, so there is one of each for
// the program, used under a lock. What they make of a character is
// remembered: a name list repeats the same few thousand characters.
class Romaniser
{
public:
    static Romaniser &instance()
    {
        static Romaniser r;
        return r;
    }

    // The ASCII letters and digits ICU writes for c, lower-cased; for a
    // Chinese character, its pinyin without tone marks.
    QByteArray romanise(char32_t c)
    {
        return remembered(m_cache, c, [&] {
            QByteArray ascii;
            if (m_ascii) {
                icu::UnicodeString s{UChar32(c)};
                m_ascii->transliterate(s);
                for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
                    const UChar32 out = s.char32At(i);
                    if (isAsciiLetterOrDigit(char32_t(out)))
                        ascii.append(asciiLower(char32_t(out)));
                }
            }
            return ascii;
        });
    }

    // A Chinese character's everyday reading as numbered syllables ("ceng2").
    QByteArray syllables(char32_t c)
    {
        return remembered(m_syllables, c, [&] {
            if (!m_toned)
                return QByteArray();
            icu::UnicodeString s{UChar32(c)};
            m_toned->transliterate(s);
            return numberedSyllables(s);
        });
    }

private:
    // What make() gives for c, made once under the lock and remembered.
    template <typename Make>
    QByteArray remembered(QHash<char32_t, QByteArray> &cache, char32_t c, Make make)
    {
        std::lock_guard lock(m_mutex);
        const auto it = cache.constFind(c);
        if (it != cache.constEnd())
            return it.value();
        const QByteArray made = make();
        cache.insert(c, made);
        return made;
    }

    Romaniser()
    {
        m_ascii = create("Han-Latin; Latin-ASCII");
        m_toned = create("Han-Latin");
    }

    static std::unique_ptr<icu::Transliterator> create(const char *id)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
                icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            qWarning("Pinyin: ICU transliterator %s unavailable (%s); Chinese characters are not read", id,
                     u_errorName(status));
            t.reset();
        }
        return t;
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_ascii;
    std::unique_ptr<icu::Transliterator> m_toned;
    QHash<char32_t, QByteArray> m_cache;
    QHash<char32_t, QByteArray> m_syllables;
};

// The first letter of each syllable of a reading from the tables.
QString initialsOf(const char *syllables)
{
    QString initials;
    bool start = true;
    for (const char *p = syllables; *p; ++p) {
        const bool digit = *p >= '0' && *p <= '9';
        if (start && !digit)
            initials += QLatin1Char(*p);
        start = digit;
    }
    return initials;
}

// How the Chinese character at chars[i] reads: a compound surname (at the
// start) or a word takes the next character too, and *i moves past it. A
// reading from the tables is a table's, else ICU's everyday one.
struct HanReading {
    QByteArray syllables;
    bool fromTable = false;
};

HanReading readHan(const QList<uint> &chars, qsizetype *i, bool first)
{
    const char32_t c = chars[*i];
    const char32_t next = *i + 1 < chars.size() ? char32_t(chars[*i + 1]) : 0;
    if (first) {
        if (const WordReading *compound = findWord(CompoundSurnames, c, next)) {
            ++*i;
            return {compound->syllables, true};
        }
        if (const char *surname = lookup(SurnameReadings, c))
            return {surname, true};
    }
    if (const WordReading *word = findWord(WordReadings, c, next)) {
        ++*i;
        return {word->syllables, true};
    }
    if (const char *reading = lookup(NameReadings, c))
        return {reading, true};
    return {Romaniser::instance().syllables(c), false};
}

char32_t halfWidth(char32_t c)
{
    return (c >= 0xFF01 && c <= 0xFF5E) ? c - 0xFEE0 : c;
}

} // namespace

QString PinyinInitials(const QString &text)
{
    const QList<uint> chars = text.toUcs4();
    QString initials;
    initials.reserve(chars.size());
    bool atStart = true;   // no character but blanks seen yet

    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = halfWidth(chars[i]);
        if (QChar::isSpace(c))
            continue;
        const bool first = std::exchange(atStart, false);

        if (c < 0x80) {
            if (isAsciiLetterOrDigit(c))
                initials += QLatin1Char(char(c));   // as typed, case kept
            continue;
        }

        if (QChar::script(c) == QChar::Script_Han) {
            const HanReading reading = readHan(chars, &i, first);
            if (reading.fromTable)
                initials += initialsOf(reading.syllables.constData());
            else if (!reading.syllables.isEmpty())
                initials += QLatin1Char(reading.syllables.front());
            continue;
        }

        // Other letters and digits: whatever ASCII ICU reduces them to
        // (é -> e, ① -> 1); scripts it cannot reduce are dropped.
        if (QChar::isLetterOrNumber(c))
            initials += QString::fromLatin1(Romaniser::instance().romanise(c));
    }
    return initials;
}

QString PinyinOrderKey(const QString &name)
{
    const QList<uint> chars = name.toUcs4();
    QByteArray key;
    key.reserve(chars.size() * 6);
    bool atStart = true;
    bool toned = false;   // the key ends with a syllable's tone digit

    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = halfWidth(chars[i]);
        if (QChar::isSpace(c))
            continue;
        const bool first = std::exchange(atStart, false);
        QByteArray part;
        if (QChar::script(c) == QChar::Script_Han)
            part = readHan(chars, &i, first).syllables;
        else if (c < 0x80)
            part = isAsciiLetterOrDigit(c) ? QByteArray(1, asciiLower(c)) : QByteArray();
        else if (QChar::isLetterOrNumber(c))
            part = Romaniser::instance().romanise(c);
        if (part.isEmpty())
            continue;
        // A digit of the name must not lengthen a tone's number.
        if (toned && part.front() >= '0' && part.front() <= '9')
            key.append(' ');
        key.append(part);
        toned = QChar::script(c) == QChar::Script_Han;
    }
    return QString::fromLatin1(key) + u' ' + name.trimmed();
}
