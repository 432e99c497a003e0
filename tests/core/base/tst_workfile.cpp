// Temporary files of interrupted work are removed the next time the same
// work runs; those of work still going are left alone.
#include "TestHome.h"
#include "core/base/WorkFile.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/maintenance/ServerBackup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates a small file standing for a leftover. QVERIFY here returns only from this helper, so the
// calling test goes on after a failed open.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("left over");
}

QStringList filesIn(const QString &folder)
{
    // QDir::Hidden is needed because the work files' names begin with a dot, and sorting makes the
    // comparison independent of listing order.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

class TestWorkFile : public QObject
{
    Q_OBJECT
private slots:
    void staleFilesGoAndLiveOnesStay()
    {
        QTemporaryDir dir;
        WorkFile live;
        // This work file stays open for the whole test and stands for work still going, so its
        // path must survive removeStale.
        QVERIFY(live.create(dir.path(), QStringLiteral(".server_copy_"), QStringLiteral(".part"), {QStringLiteral("-journal")}));
        touch(dir.filePath(QStringLiteral(".server_copy_Ab12xy.part")));
        touch(dir.filePath(QStringLiteral(".server_copy_Ab12xy.part-journal")));
        touch(dir.filePath(QStringLiteral(".server_copy_notours.part")));   // seven characters
        touch(dir.filePath(QStringLiteral("server.db")));

        // The test expects 1 even though both the .part file and its -journal companion are
        // expected to go.
        QCOMPARE(WorkFile::removeStale(dir.path(), QStringLiteral(".server_copy_"), QStringLiteral(".part"),
                                       {QStringLiteral("-journal")}),
                 1);
        // What must remain is the live file, the name whose middle part does not fit the pattern,
        // and the unrelated database file.
        QStringList expected{QFileInfo(live.path()).fileName(), QStringLiteral(".server_copy_notours.part"),
                             QStringLiteral("server.db")};
        expected.sort();
        QCOMPARE(filesIn(dir.path()), expected);
    }

    void failedWorkLeavesNothing()
    {
        QTemporaryDir dir;
        {
            // Leaving this scope without calling keep must remove both the work file and the
            // -journal file beside it.
            WorkFile f;
            QVERIFY(f.create(dir.path(), QStringLiteral("list.xlsx."), QString(), {QStringLiteral("-journal")}));
            touch(f.path() + QStringLiteral("-journal"));
        }
        QCOMPARE(filesIn(dir.path()), QStringList());
        {
            WorkFile f;
            QVERIFY(f.create(dir.path(), QStringLiteral("list.xlsx."), QString()));
            // Renaming to the final name and then calling keep is the success path, and only the
            // final file is left.
            QVERIFY(QFile::rename(f.path(), dir.filePath(QStringLiteral("list.xlsx"))));
            f.keep();
        }
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("list.xlsx")});
    }

    // A backup interrupted by a kill left its partial copy; the next backup
    // into the folder (a file copy or a server's dump) removes it.
    void nextBackupRemovesAnInterruptedCopy()
    {
        TestHome home;
        QTemporaryDir folder;
        touch(folder.filePath(QStringLiteral(".server_copy_Q1w2E3.part")));
        QString error;
        // A fixed date lets the expected file name be computed; the partial copy made above must
        // be gone afterwards.
        const QString written = DatabaseBackup::backupDatabase(home.connectionString(), folder.path(), QDate(2026, 3, 14), &error);
        QVERIFY2(!written.isEmpty(), qPrintable(error));
        // On PostgreSQL the backup is a server dump with its own file name; otherwise it is a file
        // copy.
        const QString expected = TestHome::onPostgres() ? ServerBackup::backupFileName(QDate(2026, 3, 14))
                                                        : DatabaseBackup::backupFileName(QDate(2026, 3, 14));
        QCOMPARE(filesIn(folder.path()), QStringList{expected});
    }
};

QTEST_GUILESS_MAIN(TestWorkFile)
#include "tst_workfile.moc"
