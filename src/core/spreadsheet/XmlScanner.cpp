#include "core/spreadsheet/XmlScanner.h"

#include <algorithm>
#include <cstring>

namespace {

// Drops a namespace prefix: "x:sheet" gives "sheet"; a name without ':' comes back unchanged.
std::string_view localName(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Encodes one code point as 1 to 4 UTF-8 bytes chosen by range; 0xE9 becomes C3 A9. decode only
// passes values up to 0x10FFFF that are not surrogates.
void appendUtf8(std::string *out, char32_t c)
{
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

void XmlScanner::addData(const char *data, std::size_t size)
{
    // What was read goes, so the buffer holds the unread rest only.
    if (m_pos > 0 && m_pos * 2 > m_buffer.size()) {
        m_buffer.erase(0, m_pos);
        m_searched -= std::min(m_searched, m_pos);
        m_pos = 0;
    }
    m_buffer.append(data, size);
}

XmlScanner::Token XmlScanner::fail(const QString &message)
{
    m_error = message;
    return Error;
}

std::string_view XmlScanner::attribute(std::string_view name) const
{
    // The first attribute with that local name wins. A missing one gives an empty view, the same
    // as an empty value. The view points into m_attributes and lasts until the next start tag.
    for (const auto &[key, value] : m_attributes)
        if (key == name)
            return value;
    return {};
}

bool XmlScanner::decode(std::string_view raw, std::string *out)
{
    // Copies raw, replacing the five predefined entities and numeric references. A ';' more than
    // 12 bytes after the '&', or none at all, is an error, as is any other entity name; failures
    // set m_error and return false.
    out->clear();
    std::size_t from = 0;
    for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', from)) {
        out->append(raw.substr(from, amp - from));
        const std::size_t semi = raw.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > 12) {
            m_error = QStringLiteral("“&”后不是实体");
            return false;
        }
        const std::string_view entity = raw.substr(amp + 1, semi - amp - 1);
        if (entity == "lt") out->push_back('<');
        else if (entity == "gt") out->push_back('>');
        else if (entity == "amp") out->push_back('&');
        else if (entity == "quot") out->push_back('"');
        else if (entity == "apos") out->push_back('\'');
        else if (entity.size() > 1 && entity[0] == '#') {
            // A numeric reference is decimal, or hex after x or X: "&#233;" and "&#xE9;" both give
            // 0xE9. Any digit after the value has passed 0x10FFFF is refused, so the sum cannot
            // overflow char32_t.
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            char32_t code = 0;
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            if (digits.empty())
                return m_error = QStringLiteral("字符引用有误"), false;
            for (const char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                if (v < 0 || code > 0x10FFFF)
                    return m_error = QStringLiteral("字符引用有误"), false;
                code = code * (hex ? 16 : 10) + char32_t(v);
            }
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return m_error = QStringLiteral("字符引用有误"), false;
            appendUtf8(out, code);
        } else {
            m_error = QStringLiteral("未知的实体“&%1;”").arg(QString::fromUtf8(entity.data(), qsizetype(entity.size())));
            return false;
        }
        from = semi + 1;
    }
    out->append(raw.substr(from));
    return true;
}

// The '>' that ends the tag starting at from, outside quoted values; npos
// when the buffer does not hold it yet.
std::size_t XmlScanner::findTagEnd(std::size_t from)
{
    // A search retried after NeedMore resumes at m_searched with the quote state it stopped in.
    // This way a '>' inside a quoted value split across addData calls is still skipped.
    char quote = 0;
    if (m_searched > from) {
        from = m_searched;
        quote = m_searchQuote;
    }
    for (std::size_t i = from; i < m_buffer.size(); ++i) {
        const char c = m_buffer[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            m_searched = 0;
            return i;
        }
    }
    m_searched = m_buffer.size();
    m_searchQuote = quote;
    return std::string::npos;
}

XmlScanner::Token XmlScanner::startTag(std::size_t end)
{
    // The tag text lies between '<' and '>', and a trailing '/' marks it self-closing. Attributes
    // are name=quoted value, with white space allowed around '=' and either kind of quote. Each
    // value is entity-decoded and each key stored by its local name.
    std::string_view tag(m_buffer.data() + m_pos + 1, end - m_pos - 1);
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing)
        tag.remove_suffix(1);
    std::size_t i = 0;
    while (i < tag.size() && isNameChar(tag[i]))
        ++i;
    if (i == 0)
        return fail(QStringLiteral("元素没有名字"));
    m_name.assign(localName(tag.substr(0, i)));
    m_attributes.clear();
    while (true) {
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size())
            break;
        const std::size_t nameStart = i;
        while (i < tag.size() && isNameChar(tag[i]))
            ++i;
        const std::string_view key = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (key.empty() || i >= tag.size() || tag[i] != '=')
            return fail(QStringLiteral("属性有误"));
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            return fail(QStringLiteral("属性值没有引号"));
        const char quote = tag[i++];
        const std::size_t close = tag.find(quote, i);
        if (close == std::string_view::npos)
            return fail(QStringLiteral("属性值没有结束"));
        std::string value;
        if (!decode(tag.substr(i, close - i), &value))
            return Error;
        m_attributes.emplace_back(std::string(localName(key)), std::move(value));
        i = close + 1;
    }
    if (m_open.empty() && m_sawRoot)
        return fail(QStringLiteral("根元素之后还有元素"));
    m_sawRoot = true;
    m_open.push_back(m_name);
    // A self-closing tag is still pushed, so the End that next() reports on its following call can
    // pop it.
    m_pendingEnd = selfClosing;
    m_pos = end + 1;
    return Start;
}

XmlScanner::Token XmlScanner::next()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.back();
        m_open.pop_back();
        return End;
    }
    for (;;) {
        // At the end of the data NeedMore is returned until the input is marked finished. After
        // that, the document is complete only if a root was seen and every element has closed.
        if (m_pos >= m_buffer.size()) {
            if (!m_finished)
                return NeedMore;
            if (!m_sawRoot || !m_open.empty())
                return fail(QStringLiteral("文件不完整"));
            return Finished;
        }
        if (m_buffer[m_pos] != '<') {
            // A text run is returned whole, up to the next '<'. Without a '<', and with more input
            // to come, the scanner waits and remembers where the search got.
            const std::size_t lt = m_buffer.find('<', std::max(m_pos, m_searched));
            if (lt == std::string::npos && !m_finished) {
                m_searched = m_buffer.size();
                return NeedMore;
            }
            m_searched = 0;
            const std::size_t end = lt == std::string::npos ? m_buffer.size() : lt;
            const std::string_view raw(m_buffer.data() + m_pos, end - m_pos);
            m_pos = end;
            if (m_open.empty()) {
                // Outside the root only white space may stand.
                for (const char c : raw)
                    if (!isSpace(c))
                        return fail(QStringLiteral("根元素之外有文字"));
                continue;
            }
            if (!decode(raw, &m_text))
                return Error;
            return Text;
        }
        const std::string_view rest(m_buffer.data() + m_pos, m_buffer.size() - m_pos);
        auto skipTo = [&](std::string_view opening, std::string_view closing, Token *token) {
            // Leftover bytes that could still grow into the opening, such as a lone "<", ask for
            // more data instead of failing.
            if (rest.size() < opening.size() && !m_finished && opening.substr(0, rest.size()) == rest) {
                *token = NeedMore;
                return true;
            }
            if (rest.substr(0, opening.size()) != opening)
                return false;
            std::size_t from = m_pos + opening.size();
            // Resuming closing.size() - 1 bytes before where the last search stopped finds a
            // closing marker split across addData calls. For example, a search for "-->" that
            // reached 100 resumes at 98.
            if (m_searched >= from + closing.size())
                from = m_searched - closing.size() + 1;
            const std::size_t close = m_buffer.find(closing, from);
            if (close == std::string::npos) {
                m_searched = m_buffer.size();
                *token = m_finished ? fail(QStringLiteral("文件不完整")) : NeedMore;
                return true;
            }
            m_searched = 0;
            if (opening == "<![CDATA[") {
                // CDATA content becomes Text verbatim, without entity decoding. Comments and
                // processing instructions yield Finished, which next() takes to mean the construct
                // was skipped.
                m_text.assign(m_buffer, m_pos + opening.size(), close - m_pos - opening.size());
                *token = m_open.empty() ? fail(QStringLiteral("根元素之外有文字")) : Text;
            } else {
                *token = Finished;   // skipped: go on
            }
            m_pos = close + closing.size();
            return true;
        };
        Token token = Finished;
        if (skipTo("<?", "?>", &token) || skipTo("<!--", "-->", &token) || skipTo("<![CDATA[", "]]>", &token)) {
            if (token == Finished)
                continue;
            return token;
        }
        // Two bytes are needed to tell "<!" and "</" from a start tag.
        if (rest.size() < 2 && !m_finished)
            return NeedMore;
        if (rest.substr(0, 2) == "<!")
            return fail(QStringLiteral("不接受文档类型声明"));
        const std::size_t end = findTagEnd(m_pos + 1);
        if (end == std::string::npos)
            return m_finished ? fail(QStringLiteral("文件不完整")) : NeedMore;
        if (m_buffer[m_pos + 1] != '/')
            return startTag(end);
        // The name in an end tag may be followed by white space and must match the innermost open
        // element by local name.
        std::string_view closing(m_buffer.data() + m_pos + 2, end - m_pos - 2);
        while (!closing.empty() && isSpace(closing.back()))
            closing.remove_suffix(1);
        if (m_open.empty() || localName(closing) != m_open.back())
            return fail(QStringLiteral("结束标记“%1”没有对应的开始标记").arg(QString::fromUtf8(closing.data(), qsizetype(closing.size()))));
        m_name = m_open.back();
        m_open.pop_back();
        m_pos = end + 1;
        return End;
    }
}
