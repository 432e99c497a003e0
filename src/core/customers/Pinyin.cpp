#include "core/customers/Pinyin.h"

#include <QHash>
#include <QList>
#include <QtDebug>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace {

struct Reading {
    char32_t character;
    char initial;
};

// Surnames whose reading differs from the everyday one ICU gives, or that
// some ICU versions read differently. Applied to the first character only:
// "曾小明" is Zēng Xiǎomíng, "小曾" is xiǎo céng.
constexpr Reading SurnameReadings[] = {
    {U'曾', 'z'},   // Zēng, not céng
    {U'单', 's'},   // Shàn, not dān
    {U'解', 'x'},   // Xiè, not jiě
    {U'仇', 'q'},   // Qiú, not chóu
    {U'朴', 'p'},   // Piáo
    {U'查', 'z'},   // Zhā, not chá
    {U'区', 'o'},   // Ōu, not qū
    {U'乐', 'y'},   // Yuè, not lè
    {U'覃', 'q'},   // Qín, not tán
    {U'翟', 'z'},   // Zhái, not dí
    {U'盖', 'g'},   // Gě
    {U'缪', 'm'},   // Miào
    {U'召', 's'},   // Shào, not zhào
    {U'繁', 'p'},   // Pó, not fán
    {U'秘', 'b'},   // Bì, not mì
    {U'眭', 's'},   // Suī
    {U'万', 'w'},   // Wàn
    {U'沈', 's'},   // Shěn
    {U'种', 'c'},   // Chóng, not zhǒng
    {U'重', 'c'},   // Chóng, not zhòng
    {U'折', 's'},   // Shé, not zhé
    {U'句', 'g'},   // Gōu, not jù
    {U'阚', 'k'},   // Kàn, not hǎn
    {U'藏', 'z'},   // Zàng, not cáng
    {U'乜', 'n'},   // Niè, not miē
    {U'颉', 'x'},   // Xié, not jié
    {U'粘', 'n'},   // Nián, not zhān
    {U'番', 'p'},   // Pān, not fān
    {U'佴', 'n'},   // Nài, not èr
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
    const char *initials;
};
constexpr WordReading CompoundSurnames[] = {
    {U'尉', U'迟', "yc"}, {U'万', U'俟', "mq"}, {U'长', U'孙', "zs"}, {U'澹', U'台', "tt"},
    {U'单', U'于', "cy"}, {U'欧', U'阳', "oy"}, {U'司', U'马', "sm"}, {U'上', U'官', "sg"},
    {U'诸', U'葛', "zg"}, {U'东', U'方', "df"}, {U'皇', U'甫', "hf"}, {U'夏', U'侯', "xh"},
    {U'公', U'孙', "gs"}, {U'慕', U'容', "mr"}, {U'令', U'狐', "lh"}, {U'宇', U'文', "yw"},
    {U'司', U'徒', "st"}, {U'司', U'空', "sk"}, {U'轩', U'辕', "xy"}, {U'端', U'木', "dm"},
    {U'呼', U'延', "hy"}, {U'闻', U'人', "wr"}, {U'东', U'郭', "dg"}, {U'南', U'宫', "ng"},
    {U'西', U'门', "xm"}, {U'百', U'里', "bl"}, {U'申', U'屠', "st"}, {U'公', U'冶', "gy"},
    {U'太', U'史', "ts"}, {U'钟', U'离', "zl"}, {U'濮', U'阳', "py"}, {U'淳', U'于', "cy"},
    {U'赫', U'连', "hl"}, {U'拓', U'跋', "tb"}, {U'独', U'孤', "dg"}, {U'左', U'丘', "zq"},
    {U'仲', U'孙', "zs"}, {U'第', U'五', "dw"}, {U'乐', U'正', "yz"}, {U'谷', U'梁', "gl"},
    {U'公', U'羊', "gy"}, {U'羊', U'舌', "ys"}, {U'微', U'生', "ws"}, {U'梁', U'丘', "lq"},
    {U'巫', U'马', "wm"}, {U'段', U'干', "dg"}, {U'亓', U'官', "qg"}, {U'司', U'寇', "sk"},
    {U'子', U'车', "zj"}, {U'鲜', U'于', "xy"}, {U'闾', U'丘', "lq"}, {U'宗', U'政', "zz"},
    {U'公', U'西', "gx"}, {U'漆', U'雕', "qd"}, {U'东', U'门', "dm"}, {U'颛', U'孙', "zs"},
    {U'宰', U'父', "zf"}, {U'壤', U'驷', "rs"}, {U'公', U'良', "gl"}, {U'拓', U'拔', "tb"},
};
constexpr WordReading WordReadings[] = {
    {U'银', U'行', "yh"}, {U'行', U'长', "hz"}, {U'行', U'业', "hy"}, {U'重', U'庆', "cq"},
    {U'音', U'乐', "yy"}, {U'会', U'计', "kj"}, {U'厦', U'门', "xm"}, {U'成', U'长', "cz"},
    {U'校', U'长', "xz"}, {U'家', U'长', "jz"}, {U'市', U'长', "sz"}, {U'省', U'长', "sz"},
    {U'县', U'长', "xz"}, {U'店', U'长', "dz"}, {U'组', U'长', "zz"}, {U'队', U'长', "dz"},
    {U'蚌', U'埠', "bb"}, {U'六', U'安', "la"}, {U'乐', U'清', "yq"}, {U'柜', U'长', "gz"},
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
    {U'长', 'c'},
    {U'晟', 's'},
};

char lookup(const auto &table, char32_t c)
{
    for (const Reading &r : table) {
        if (r.character == c)
            return r.initial;
    }
    return 0;
}

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char asciiLower(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? char(c - U'A' + U'a') : char(c);
}

// ICU's "Han-Latin; Latin-ASCII" transliterator is costly to build, so there
// is one for the program, used under a lock. What it makes of a character is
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
        std::lock_guard lock(m_mutex);
        const auto it = m_cache.constFind(c);
        if (it != m_cache.constEnd())
            return it.value();
        QByteArray ascii;
        if (m_transliterator) {
            icu::UnicodeString s{UChar32(c)};
            m_transliterator->transliterate(s);
            for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
                const UChar32 out = s.char32At(i);
                if (isAsciiLetterOrDigit(char32_t(out)))
                    ascii.append(asciiLower(char32_t(out)));
            }
        }
        m_cache.insert(c, ascii);
        return ascii;
    }

private:
    Romaniser()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_transliterator.reset(icu::Transliterator::createInstance(
                icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            qWarning("Pinyin: ICU transliterator unavailable (%s); Chinese characters get no initials",
                     u_errorName(status));
            m_transliterator.reset();
        }
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
    QHash<char32_t, QByteArray> m_cache;
};

} // namespace

QString PinyinInitials(const QString &text)
{
    const QList<uint> chars = text.toUcs4();
    QString initials;
    initials.reserve(chars.size());
    bool atStart = true;   // no character but blanks seen yet

    for (qsizetype i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i];
        if (QChar::isSpace(c))
            continue;
        const bool first = std::exchange(atStart, false);

        if (c >= 0xFF01 && c <= 0xFF5E)   // full-width ASCII
            c -= 0xFEE0;
        if (c < 0x80) {
            if (isAsciiLetterOrDigit(c))
                initials += QLatin1Char(char(c));   // as typed, case kept
            continue;
        }

        if (QChar::script(c) == QChar::Script_Han) {
            const char32_t next = i + 1 < chars.size() ? char32_t(chars[i + 1]) : 0;
            if (first) {
                if (const WordReading *compound = findWord(CompoundSurnames, c, next)) {
                    initials += QLatin1StringView(compound->initials);
                    ++i;
                    continue;
                }
                if (const char initial = lookup(SurnameReadings, c)) {
                    initials += QLatin1Char(initial);
                    continue;
                }
            }
            if (const WordReading *word = findWord(WordReadings, c, next)) {
                initials += QLatin1StringView(word->initials);
                ++i;
                continue;
            }
            if (const char initial = lookup(NameReadings, c)) {
                initials += QLatin1Char(initial);
                continue;
            }
            const QByteArray reading = Romaniser::instance().romanise(c);
            if (!reading.isEmpty())
                initials += QLatin1Char(reading.front());
            continue;
        }

        // Other letters and digits: whatever ASCII ICU reduces them to
        // (é -> e, ① -> 1); scripts it cannot reduce are dropped.
        if (QChar::isLetterOrNumber(c))
            initials += QString::fromLatin1(Romaniser::instance().romanise(c));
    }
    return initials;
}
