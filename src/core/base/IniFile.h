#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The configuration file (Config.ini). Every read goes to the file and every
// write goes straight back to it, so two windows (or two copies of the program)
// never see stale values. Section and key names compare without regard to
// case. Files are written as UTF-8; a file that is not valid UTF-8 is read as
// GBK, the encoding of older copies of the file.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool valueExists(const QString &section, const QString &key) const;

    // Creates the file, the section and the key as needed; names and value
    // are written without the white space around them (which reading drops),
    // so what is written reads back. Returns false when
    // the file cannot be written, and writes nothing when the value holds a
    // line break, the key holds '=' or a line break or starts like a header
    // or comment, or the section name holds a bracket or a line break.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

private:
    QStringList readLines() const;
    QString m_path;
};

// The text of a configuration file, read and changed in memory: what
// IniFile does with the file between reading and writing it.
namespace IniText {

// The lines of the file's bytes (UTF-8, or GBK when they are not UTF-8),
// without their line ends.
QStringList lines(const QByteArray &bytes);
// The value of key in section, as IniFile::readString finds it.
std::optional<QString> value(const QStringList &lines, const QString &section, const QString &key);
// Sets key in section, adding the section or the key as needed; false, with
// lines unchanged, when IniFile::writeString would write nothing.
bool setValue(QStringList *lines, const QString &section, const QString &key, const QString &value);
// The file's bytes: UTF-8, CRLF line ends (after a byte-order mark when the
// text starts with U+FEFF, which reading would otherwise take for one).
QByteArray bytes(const QStringList &lines);

} // namespace IniText
