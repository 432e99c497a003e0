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

// Two-character surnames read differently from their characters alone.
// 尉 alone is the surname Wèi, which ICU already gives.
struct CompoundSurname {
    char32_t first;
    char32_t second;
    const char *initials;
};
constexpr CompoundSurname CompoundSurnames[] = {
    {U'尉', U'迟', "yc"},   // Yùchí
    {U'万', U'俟', "mq"},   // Mòqí
    {U'长', U'孙', "zs"},   // Zhǎngsūn
    {U'澹', U'台', "tt"},   // Tántái
};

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
            if (first) {
                const char32_t next = i + 1 < chars.size() ? char32_t(chars[i + 1]) : 0;
                const CompoundSurname *compound = nullptr;
                for (const CompoundSurname &s : CompoundSurnames) {
                    if (s.first == c && s.second == next)
                        compound = &s;
                }
                if (compound) {
                    initials += QLatin1StringView(compound->initials);
                    ++i;
                    continue;
                }
                if (const char initial = lookup(SurnameReadings, c)) {
                    initials += QLatin1Char(initial);
                    continue;
                }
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
