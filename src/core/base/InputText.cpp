/*
 * Cleans text on its way out: a code is cut to its first line, text for a terminal has its control
 * characters written as escapes, and text for a CSV cell gets a leading apostrophe where a
 * spreadsheet would run it.
 */
#include "core/base/InputText.h"

namespace InputText {

QString firstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only these five characters end the line, so "A1\r\nB2" gives "A1".
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            return text.left(i);
    }
    return text;
}

QString visibleControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Printable characters pass as they are: everything from the space up, except DEL (0x7f)
        // and the C1 range 0x80 to 0x9f.
        if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0)) {
            out += c;
            continue;
        }
        switch (u) {
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case 0x1b: out += QLatin1String("\\e"); break;
        // Any other control character becomes two hex digits, so BEL (0x07) is "\x07" and 0x85 is
        // "\x85".
        default: out += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

QString csvSafe(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Text that already starts like a guard ('=1, ''=1) gets one more
    // apostrophe too: the reader takes exactly one off.
    qsizetype first = 0;
    // The last character is never skipped, so text made only of apostrophes is checked on its last
    // one and comes back unchanged.
    while (first + 1 < text.size() && text.at(first) == u'\'')
        ++first;
    switch (text.at(first).unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return u'\'' + text;
    default:
        return text;
    }
}

} // namespace InputText
