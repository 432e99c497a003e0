// A full disk is named as such: an export or a backup onto a full disk says
// that the disk is full and which file, and leaves no partial file. The
// writing runs in a process of its own on a small file system mounted for it
// (this needs root, as in the build container; elsewhere the test is skipped).
#include "TestHome.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

// Writes into folder (a small file system) and prints the error.
int writeMain(const QString &what, const QString &folder, const QString &database)
{
    QString error;
    bool ok = false;
    if (what == u"csv") {
        int n = 0;
        SpreadsheetFile::Source source;
        source.headers = {QStringLiteral("客户")};
        source.rowCount = 50000;
        source.next = [&n](QVariantList &row) {
            if (n++ >= 50000)
                return false;
            row = {QStringLiteral("王芳王芳王芳王芳 %1").arg(n)};
            return true;
        };
        ok = SpreadsheetFile::write(folder + QStringLiteral("/客户.csv"), SpreadsheetFile::Format::Csv, source, {}, &error);
    } else {
        ok = !DatabaseBackup::backupDatabase(database, folder, QDate(2026, 3, 14), &error).isEmpty();
    }
    std::printf("%s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
}

} // namespace

class TestDiskFull : public QObject
{
    Q_OBJECT
private slots:
    void fullDiskIsNamed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("file");
        QTest::newRow("csv export") << "csv" << QStringLiteral("客户.csv");
        QTest::newRow("backup") << "backup" << QStringLiteral("server_bak2026-03-14");
    }
    void fullDiskIsNamed()
    {
        QFETCH(QString, what);
        QFETCH(QString, file);
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        TestHome home;
        // A database of about 1 MB, of digits that a compressed copy (a
        // server's dump) does not squeeze below the file system's size.
        QString digits = QStringLiteral("''");
        for (int i = 0; i < 12; ++i)
            digits += QStringLiteral(" || random()");
        home.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) "
                                 "INSERT INTO Custom (Company, memo1) SELECT 'c' || x, %1 FROM n").arg(digits));
        // A backup is named by the day, with the extension of the engine's copies.
        if (what == u"backup")
            file += DatabaseBackup::filePattern(home.connectionString()).mid(1);
        QTemporaryDir mountPoint;
        QProcess p;
        p.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$1\" && \"$0\" --write \"$2\" \"$1\" \"$3\"; r=$?; "
                                "ls -A \"$1\" >&2; exit $r"),
                 QCoreApplication::applicationFilePath(), mountPoint.path(), what, home.connectionString()});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString left = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (p.exitCode() != 1 && out.trimmed().isEmpty())
            QSKIP("no small file system could be mounted here");
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(out.contains(QStringLiteral("磁盘已满")) && out.contains(file), qPrintable(out));
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], "--write") == 0)
        return writeMain(app.arguments().at(2), app.arguments().at(3), app.arguments().at(4));
    TestDiskFull test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diskfull.moc"
