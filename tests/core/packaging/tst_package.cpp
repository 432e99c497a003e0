// scripts/package on the tests' own build: the package holds what a counter
// PC needs, and the installed copy, read-only, keeps its data in the user's
// data folder. Skipped where dpkg-deb is missing.
#include "core/base/AppVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Outcome of one child process: its exit code and its decoded standard output and error. both()
// joins the two streams so a failed check can print everything the program said.
struct Run {
    int code;
    QString out, err;
    QString both() const { return out + err; }
};

// Starts the program under the given environment and waits for it to end, up to two minutes. A
// process that crashed reports -1 instead of its exit code, so a check against 0 fails. The output
// is read even when the wait runs out, so a message shows whatever was produced by then.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;   // the package extracted, read-only

private slots:
    // Builds the package once for all tests from this build's own folder, then extracts it into
    // root and makes it read-only. The checks below rely on this order: the package path comes
    // from the script's output, the name must carry appVersion(), and the control file must list
    // the Qt core and SQLite driver packages.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is needed to make and open the package");
        QVERIFY(m_dir.isValid());
        const Run made = run(QStringLiteral(AFTERSALES_SOURCE_DIR "/scripts/package"),
                             {QStringLiteral("--build-dir"), QCoreApplication::applicationDirPath(),
                              QStringLiteral("--out"), m_dir.filePath(QStringLiteral("out"))});
        QVERIFY2(made.code == 0, qPrintable(made.both()));
        // The script's last line of standard output is taken as the path of the package. Trimming
        // first stops a trailing newline from producing an empty last section.
        const QString deb = made.out.trimmed().section(u'\n', -1);
        QVERIFY2(QFileInfo(deb).fileName().startsWith(QStringLiteral("aftersales_") + appVersion() + u'_'), qPrintable(deb));
        m_root = m_dir.filePath(QStringLiteral("root"));
        QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, m_root}).code, 0);
        // Removing write permission from the whole tree makes the extracted copy behave like an
        // installed one that users cannot write to. A program that writes beside itself then fails
        // the last test.
        QCOMPARE(run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), m_root}).code, 0);
        // dpkg-deb -f prints only the named control field, here the dependency list.
        const Run depends = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
        QVERIFY2(depends.out.contains(QStringLiteral("libqt6core6")) && depends.out.contains(QStringLiteral("libqt6sql6-sqlite")),
                 qPrintable(depends.out));
    }

    // The file checks run before the validator is looked for, so a missing desktop-file-validate
    // skips only the entry's validation.
    void holdsProgramsSharedFilesMenuEntryIconAndManual()
    {
        for (const char *path : {"usr/bin/aftersales", "usr/bin/aftersales-cli",
                                 "usr/share/aftersales/database/schema.sql", "usr/share/aftersales/database/seed.sql",
                                 "usr/share/aftersales/docs/help/index.html",
                                 "usr/share/applications/aftersales.desktop",
                                 "usr/share/icons/hicolor/scalable/apps/aftersales.svg",
                                 "usr/share/icons/hicolor/48x48/apps/aftersales.png",
                                 "usr/share/man/man1/aftersales-cli.1"})
            QVERIFY2(QFileInfo::exists(m_root + u'/' + QString::fromLatin1(path)), path);
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            QSKIP("desktop-file-validate is missing");
        const Run valid = run(QStringLiteral("desktop-file-validate"), {m_root + QStringLiteral("/usr/share/applications/aftersales.desktop")});
        // The validator must exit with 0 and also print nothing, so warnings fail the test as well
        // as errors.
        QVERIFY2(valid.code == 0 && valid.both().isEmpty(), qPrintable(valid.both()));
    }

    // An ordinary user (nobody, when the test runs as root) with an empty
    // home: the database lands in his data folder, nothing beside the program.
    void installedCopyKeepsDataInTheUsersFolder()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With XDG_DATA_HOME unset, the standard data location falls back to HOME/.local/share,
        // which is the path checked below. HOME points at a folder that is still empty.
        env.remove(QStringLiteral("AFTERSALES_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.insert(QStringLiteral("HOME"), home);
        QString program = m_root + QStringLiteral("/usr/bin/aftersales-cli");
        QStringList prefix;
        // Root is not stopped by missing write permission, so as root the program runs as uid and
        // gid 65534 through setpriv, with no supplementary groups. The temporary folder is opened
        // to others so that user can reach the program, and the home folder is handed to that
        // user.
        if (geteuid() == 0) {
            QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                             | QFile::ReadOther | QFile::ExeOther));
            QCOMPARE(run(QStringLiteral("chown"), {QStringLiteral("65534:65534"), home}).code, 0);
            prefix = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), program};
            program = QStringLiteral("setpriv");
        }
        const Run version = run(program, prefix + QStringList{QStringLiteral("--version")}, env);
        // The installed program must print exactly its name and the same version the package name
        // carried.
        QCOMPARE(version.out.trimmed(), QStringLiteral("aftersales-cli ") + appVersion());
        const Run created = run(program, prefix + QStringList{QStringLiteral("init-db")}, env);
        QVERIFY2(created.code == 0, qPrintable(created.both()));
        QVERIFY2(QFileInfo::exists(home + QStringLiteral("/.local/share/aftersales/DataBase/server.db")), qPrintable(created.both()));
        // Nothing may appear beside the program: no database folder and no settings file in the
        // read-only bin folder.
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/usr/bin/DataBase")));
        QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/usr/bin/Config.ini")));
    }

    // Gives write permission back so QTemporaryDir can delete the tree. This is skipped when
    // initTestCase stopped before root was set.
    void cleanupTestCase()
    {
        if (!m_root.isEmpty())
            run(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), m_root});
    }
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
