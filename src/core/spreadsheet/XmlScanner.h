#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A small pull reader for the large parts of a workbook (a sheet, its shared
// texts), fed in pieces as they are inflated. It reads UTF-8 as it is, gives
// names without their prefix, and decodes the five entities and character
// references; comments and processing instructions are skipped, CDATA is
// text. A document type declaration is refused (a workbook has none, and
// entity definitions are how XML is made to explode). What is not
// well-formed stops it with an error.
class XmlScanner
{
public:
    enum Token { Start, End, Text, NeedMore, Finished, Error };

    void addData(const char *data, std::size_t size);
    // No more data comes: what is left must complete the document.
    void finishData() { m_finished = true; }

    Token next();

    // The element of Start and End, without a prefix.
    std::string_view name() const { return m_name; }
    // An attribute of Start by its name without a prefix; empty when absent.
    std::string_view attribute(std::string_view name) const;
    // The decoded text of Text.
    const std::string &text() const { return m_text; }
    QString errorString() const { return m_error; }
    int depth() const { return int(m_open.size()); }

private:
    Token fail(const QString &message);
    Token startTag(std::size_t end);
    bool decode(std::string_view raw, std::string *out);
    std::size_t findTagEnd(std::size_t from);

    std::string m_buffer;
    std::size_t m_pos = 0;
    // How far an unfinished text or tag at m_pos was searched for its end
    // (and whether that search stood in a quoted value), so a long one is
    // not searched again from its start with every piece.
    std::size_t m_searched = 0;
    char m_searchQuote = 0;
    bool m_finished = false;
    bool m_pendingEnd = false;   // a self-closing element's end comes next
    std::string m_name;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<std::string> m_open;
    bool m_sawRoot = false;
    QString m_error;
};
