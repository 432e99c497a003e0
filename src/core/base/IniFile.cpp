#include "core/base/IniFile.h"
#include "core/base/TextCodec.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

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

// Finds the value line of key in section; returns its index or -1.
int findKey(const QStringList &lines, const QString &section, const QString &key, QString *value)
{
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

} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

QStringList IniFile::readLines() const
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = TextCodec::decodeUtf8OrGbk(f.readAll());
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QString value;
    return findKey(readLines(), section, key, &value) >= 0 ? value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(readLines(), section, key, nullptr) >= 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines();
    const QString entry = key + u'=' + value;
    const int at = findKey(lines, section, key, nullptr);
    if (at >= 0) {
        lines[at] = entry;
    } else {
        // Append to the end of the section, or add the section.
        int sectionEnd = -1;
        QString current;
        for (int i = 0; i < lines.size(); ++i) {
            if (auto h = sectionHeader(lines[i]))
                current = *h;
            if (current.compare(section, Qt::CaseInsensitive) == 0 && !lines[i].trimmed().isEmpty())
                sectionEnd = i;
        }
        if (sectionEnd >= 0) {
            lines.insert(sectionEnd + 1, entry);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << u'[' + section + u']' << entry;
        }
    }
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}
