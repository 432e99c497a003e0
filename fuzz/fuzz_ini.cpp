// The configuration file (Config.ini, written by this and older copies of the
// program): a value written reads back as written (without the white space
// around it, which reading drops), also from the file's
// bytes, and no other entry changes.
#include "FuzzSupport.h"

#include "core/base/IniFile.h"

#include <QList>
#include <QPair>

namespace {

using Entry = QPair<QString, QString>;   // section, key

// The entries the file seems to hold, found roughly (the reader decides).
QList<Entry> entriesOf(const QStringList &lines)
{
    QList<Entry> entries;
    QString section;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']'))
            section = t.mid(1, t.size() - 2);
        else if (const qsizetype eq = t.indexOf(u'='); eq > 0)
            entries << Entry{section, t.left(eq)};
    }
    return entries.mid(0, 64);
}

bool same(const Entry &a, const Entry &b)
{
    return a.first.trimmed().compare(b.first.trimmed(), Qt::CaseInsensitive) == 0
           && a.second.trimmed().compare(b.second.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// The input: the section, the key and the value to write, one a line, then
// the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> head = input.split('\n').mid(0, 3);
    while (head.size() < 3)
        head << QByteArray();
    const qsizetype fileStart = std::min(input.size(), head[0].size() + head[1].size() + head[2].size() + 3);
    const QString section = QString::fromUtf8(head[0]), key = QString::fromUtf8(head[1]), value = QString::fromUtf8(head[2]);

    const QStringList lines = IniText::lines(input.mid(fileStart));
    const QList<Entry> others = entriesOf(lines);
    QList<std::optional<QString>> before;
    for (const Entry &e : others)
        before << IniText::value(lines, e.first, e.second);

    QStringList written = lines;
    if (!IniText::setValue(&written, section, key, value)) {
        if (written != lines)
            Fuzz::fault("a refused write changed the file");
        return 0;
    }
    const QStringList reread = IniText::lines(IniText::bytes(written));
    if (IniText::value(written, section, key) != value.trimmed() || IniText::value(reread, section, key) != value.trimmed())
        Fuzz::fault("a written value reads back otherwise",
                    QStringLiteral("[%1] %2=%3 -> %4").arg(section, key, value,
                                                           IniText::value(reread, section, key).value_or("(none)")));
    for (qsizetype i = 0; i < others.size(); ++i)
        if (!same(others[i], {section, key}) && IniText::value(reread, others[i].first, others[i].second) != before[i])
            Fuzz::fault("writing one entry changed another",
                        QStringLiteral("[%1] %2 when writing [%3] %4").arg(others[i].first, others[i].second, section, key));
    return 0;
}
