// Hostile text stays harmless: values with line breaks never add lines to
// Config.ini, codes hold one line, and the terminal gets no raw control
// characters.
#include "core/base/IniFile.h"
#include "core/base/InputText.h"
#include "core/db/PostgresAddress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestTextSafety : public QObject
{
    Q_OBJECT
private slots:
    // A write that would put a line break into a value, or a key or section
    // that is not one, is refused and leaves the file as it was.
    void iniFileNeverWritesAnotherLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("value with line feeds") << "Other" << "custcode" << "KH\n[Config]\nDBConn=/x/evil0001";
        QTest::newRow("value with carriage return") << "Other" << "custcode" << "KH\r[Config]\rDBConn=/x/evil0001";
        QTest::newRow("value with line separator") << "Other" << "custcode" << QString::fromUtf8("KH\u2028[Config]");
        QTest::newRow("key with =") << "Other" << "DBConn=/x/evil" << "1";
        QTest::newRow("key as a section header") << "Other" << "[Config]" << "1";
        QTest::newRow("key with line feed") << "Other" << "a\nDBConn" << "/x/evil";
        QTest::newRow("section with ]") << "Other]\n[Config" << "DBConn" << "/x/evil";
        QTest::newRow("empty key") << "Other" << "" << "1";
    }
    void iniFileNeverWritesAnotherLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Config.ini"));
        IniFile ini(path);
        QVERIFY(ini.writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), QStringLiteral("/data/server.db")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        QVERIFY(!ini.writeString(section, key, value));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(ini.readString(QStringLiteral("Config"), QStringLiteral("DBConn")), QStringLiteral("/data/server.db"));
    }

    // Names and values are read without the white space around them; a
    // write stores them so, and finds the entry it wrote again.
    void iniFileReadsBackWhatItWrote_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("key with a tab after it") << "Con\tfig" << "un\t" << "";
        QTest::newRow("names in spaces") << " Config " << " DBConn " << "/data/server.db";
        QTest::newRow("value in spaces") << "Config" << "username" << QString::fromUtf8("  张三\u3000");
    }
    void iniFileReadsBackWhatItWrote()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("Config.ini")));
        QVERIFY(ini.writeString(section, key, QStringLiteral("first")));
        QVERIFY(ini.writeString(section, key, value));
        QCOMPARE(ini.readString(section, key, QStringLiteral("(none)")), value.trimmed());
        QCOMPARE(ini.readString(section.trimmed(), key.trimmed(), QStringLiteral("(none)")), value.trimmed());
        QFile f(ini.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 2);   // one header, one entry
    }

    // The file's byte-order mark is dropped once: a U+FEFF after it is the
    // text's, and stays when the file is written again.
    void iniFileKeepsAFeffAfterItsMark()
    {
        const QStringList lines = IniText::lines("\xEF\xBB\xBF\xEF\xBB\xBF" "DBConn=a\r\n");
        QCOMPARE(lines, QStringList{QString(QChar(0xFEFF)) + QStringLiteral("DBConn=a")});
        QCOMPARE(IniText::lines(IniText::bytes(lines)), lines);
    }

    // The options after a server address reach libpq whole: a value with
    // spaces stays one value, and what the driver would split or cut (a ';',
    // a NUL, a name that is no word) is refused before connecting.
    void serverAddressOptions()
    {
        const QString address = QStringLiteral("postgresql://u:p@h/db?options=-c%20search_path%3Dx&application_name=a'b");
        QVERIFY(PostgresAddress::unusableOption(address).isEmpty());
        QCOMPARE(PostgresAddress::connectOptions(address),
                 QStringLiteral("connect_timeout=5;options='-c search_path=x';application_name='a\\'b'"));
        for (const char *options : {"sslmode=disable%3Bhost%3Devil", "host%3Devil%20sslmode=disable", "x=a%00b"}) {
            const QString refused = QStringLiteral("postgresql://u@h/db?") + QLatin1String(options);
            QVERIFY2(!PostgresAddress::unusableOption(refused).isEmpty(), options);
            QString error;
            QVERIFY(!PostgresAddress::open(QStringLiteral("refused"), refused, &error));
            QVERIFY2(error.contains(QStringLiteral("选项")), qPrintable(error));
        }
    }

    void codesHoldOneLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("one line") << "KH0001" << "KH0001";
        QTest::newRow("line feed") << "KH\n[Config]\nDBConn=/x/evil0001" << "KH";
        QTest::newRow("carriage return first") << "\r\nKH0001" << "";
        QTest::newRow("paragraph separator") << QString::fromUtf8("KH0002\u2029x") << "KH0002";
        QTest::newRow("tab kept") << "KH\t01" << "KH\t01";
    }
    void codesHoldOneLine()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(InputText::firstLine(typed), kept);
    }

    void controlCharactersAreShownAsEscapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain Chinese") << QString::fromUtf8("王芳") << QString::fromUtf8("王芳");
        QTest::newRow("terminal escape") << "a\x1b[2Jb" << "a\\e[2Jb";
        QTest::newRow("bell and delete") << QString("\x07x\x7f") << "\\x07x\\x7f";
        QTest::newRow("line breaks and tab") << "1\r\n2\t3" << "1\\r\\n2\\t3";
        QTest::newRow("C1 control") << QString(QChar(0x9b)) + "31m" << "\\x9b31m";
    }
    void controlCharactersAreShownAsEscapes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(InputText::visibleControls(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestTextSafety)
#include "tst_textsafety.moc"
