#pragma once
#include <QString>
#include <QStringList>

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

    // Creates the file, the section and the key as needed. Returns false when
    // the file cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

private:
    QStringList readLines() const;
    QString m_path;
};
