#include "core/base/IniFile.h"
#include "core/base/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

struct Line {
    QString section;   // section the line belongs to (for key lines)
    QString key;       // empty for comments, blanks and headers
    QString value;
};

std::optional<QString> sectionHeader(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return std::nullopt;
}

bool isComment(const QString &t)
{
    return t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#');
}

// Finds the value line of key in section; returns its index or -1. Names
// and values are read without the white space around them.
int findKey(const QStringList &lines, const QString &wantedSection, const QString &wantedKey, QString *value)
{
    const QString section = wantedSection.trimmed(), key = wantedKey.trimmed();
    QString current;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto h = sectionHeader(lines[i])) {
            current = *h;
            continue;
        }
        const QString t = lines[i].trimmed();
        if (isComment(t) || current.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        const int eq = t.indexOf(u'=');
        if (eq < 0 || t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            *value = t.mid(eq + 1).trimmed();
        return i;
    }
    return -1;
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)
               || c == QChar(0x0b) || c == QChar(0x0c);
    });
}

// A value never adds a line, a key is one name before its '=', and a
// section name closes its header: anything else could add entries or
// sections the file's reader would obey.
bool writable(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    const QString sec = section.trimmed();
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) && !k.isEmpty() && !sec.isEmpty()
           && !k.contains(u'=') && !k.startsWith(u'[') && !k.startsWith(u';') && !k.startsWith(u'#')
           && !sec.contains(u']') && !sec.contains(u'[');
}

} // namespace

namespace IniText {

QStringList lines(const QByteArray &bytes)
{
    const QString text = TextCodec::decodeUtf8OrGbk(bytes);
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::optional<QString> value(const QStringList &lines, const QString &section, const QString &key)
{
    QString value;
    if (findKey(lines, section, key, &value) < 0)
        return std::nullopt;
    return value;
}

bool setValue(QStringList *lines, const QString &section, const QString &key, const QString &value)
{
    if (!writable(section, key, value))
        return false;
    // Written as it is read: without the white space around names and value.
    const QString entry = key.trimmed() + u'=' + value.trimmed();
    const int at = findKey(*lines, section, key, nullptr);
    if (at >= 0) {
        (*lines)[at] = entry;
        return true;
    }
    // Append to the end of the section, or add the section.
    int sectionEnd = -1;
    QString current;
    for (int i = 0; i < lines->size(); ++i) {
        if (auto h = sectionHeader(lines->at(i)))
            current = *h;
        if (current.compare(section.trimmed(), Qt::CaseInsensitive) == 0 && !lines->at(i).trimmed().isEmpty())
            sectionEnd = i;
    }
    if (sectionEnd >= 0) {
        lines->insert(sectionEnd + 1, entry);
    } else {
        if (!lines->isEmpty() && !lines->last().trimmed().isEmpty())
            *lines << QString();
        *lines << u'[' + section.trimmed() + u']' << entry;
    }
    return true;
}

QByteArray bytes(const QStringList &lines)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Reading drops a byte-order mark at the start: a text starting with
    // U+FEFF is written after one, so the character stays the text's.
    const QByteArray mark = text.startsWith(QChar(0xFEFF)) ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    return mark + text.toUtf8();
}

} // namespace IniText

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QStringList IniFile::readLines() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return IniText::lines(f.readAll());
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return IniText::value(readLines(), section, key).value_or(def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return IniText::value(readLines(), section, key).has_value();
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines();
    if (!IniText::setValue(&lines, section, key, value))
        return false;
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(IniText::bytes(lines));
    return f.commit();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}
