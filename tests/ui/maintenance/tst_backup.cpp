// Backup and restore: consistent copies of a live database, the dialog, the
// remembered folder and the command-line tool.
#include "core/base/SingleInstance.h"
#include "core/db/DatabaseSetup.h"
#include "ui/shell/EntrySequence.h"
#include "TestSupport.h"
#include "ui/shell/U_Main.h"
#include "core/maintenance/DatabaseBackup.h"
#include "ui/maintenance/U_Backup.h"
#include "core/maintenance/ServerBackup.h"
#include "core/db/ScopedConnection.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include "core/db/PostgresAddress.h"
#include <QThread>
#include <QTreeWidget>

#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// Opens file on a connection of its own and returns the first value of sql.
QVariant valueIn(const QString &file, const QString &sql)
{
    static int serial = 0;
    const QString name = QStringLiteral("probe%1").arg(++serial);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                result = q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The backup file name of this run's engine.
QString backupName(const QDate &date)
{
    return TestHome::onPostgres() ? ServerBackup::backupFileName(date) : DatabaseBackup::backupFileName(date);
}

QString extension()
{
    return TestHome::onPostgres() ? ServerBackup::extension() : QStringLiteral(".db");
}

QString todaysBackup(const QString &folder)
{
    return QDir(folder).filePath(backupName(QDate::currentDate()));
}

QString backupOf(TestHome &home, const QString &folder, QString *error)
{
    return DatabaseBackup::backupDatabase(home.connectionString(), folder, QDate::currentDate(), error);
}

int peopleNamed(TestHome &home, const QString &name)
{
    return home.scalar(QStringLiteral("select count(*) from Dict_people where name = ?"), {name}).toInt();
}

bool selectFile(TFrm_Backup &dlg, const QString &fileName)
{
    const auto items = dlg.FileListBox1->findItems(fileName, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    dlg.FileListBox1->setCurrentItem(items.first());
    return true;
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupNames()
    {
        QCOMPARE(DatabaseBackup::backupFileName(QDate(2008, 3, 1)), QStringLiteral("server_bak2008-03-01.db"));
        // Safety copies sort by time as text.
        const QString a = DatabaseBackup::safetyFileName(QDateTime(QDate(2024, 9, 30), QTime(23, 59, 59)));
        const QString b = DatabaseBackup::safetyFileName(QDateTime(QDate(2024, 10, 1), QTime(8, 0, 0)));
        QCOMPARE(a, QStringLiteral("server_before_clear_20240930_235959.db"));
        QVERIFY(a < b);
        QCOMPARE(ServerBackup::backupFileName(QDate(2008, 3, 1)), QStringLiteral("server_bak2008-03-01.dump"));
        QCOMPARE(ServerBackup::safetyFileName(QDateTime(QDate(2024, 9, 30), QTime(23, 59, 59))),
                 QStringLiteral("server_before_clear_20240930_235959.dump"));
    }

    // Another connection commits transactions of ten rows while the copy is
    // taken: the copy is sound and holds whole transactions only, at least
    // all of those committed before it started.
    void backupOfADatabaseBeingWritten()
    {
        SKIP_ON_POSTGRES("pg_dump reads one snapshot of the server; this is about SQLite's backup of a file being written");
        TestHome home;
        QTemporaryDir target;
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(home.dbPath()).constData(), &writer, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        sqlite3_busy_timeout(writer, 5000);
        const int seeded = home.scalar(QStringLiteral("select count(*) from Dict_people")).toInt();

        std::atomic<int> committed{0};
        std::atomic<bool> stop{false};
        std::atomic<bool> writeFailed{false};
        std::thread thread([&] {
            while (!stop) {
                if (sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    writeFailed = true;
                    return;
                }
                for (int i = 0; i < 10; ++i)
                    sqlite3_exec(writer, "INSERT INTO Dict_people (name) VALUES ('w')", nullptr, nullptr, nullptr);
                if (sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                    writeFailed = true;
                    return;
                }
                committed += 10;
            }
        });
        while (committed < 200)
            QThread::msleep(1);
        const int before = committed;
        QString error;
        const QString copy = DatabaseBackup::backupToFolder(home.dbPath(), target.path(), QDate::currentDate(), &error);
        const int after = committed;
        stop = true;
        thread.join();
        sqlite3_close(writer);

        QVERIFY2(!copy.isEmpty(), qPrintable(error));
        QVERIFY(!writeFailed);
        QCOMPARE(valueIn(copy, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const int copied = valueIn(copy, QStringLiteral("select count(*) from Dict_people where name = 'w'")).toInt();
        QVERIFY2(copied >= before && copied <= after, qPrintable(QStringLiteral("%1 not in [%2, %3]").arg(copied).arg(before).arg(after)));
        QCOMPARE(copied % 10, 0);
        QCOMPARE(valueIn(copy, QStringLiteral("select count(*) from Dict_people where name <> 'w'")).toInt(), seeded);
        // One file, no journal beside it, nothing half-written left behind.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});
        QCOMPARE(valueIn(copy, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }

    // DBConn names another database: the dialog says which, copies that
    // one, says where the copy is and lists it at once.
    void backupCopiesTheDatabaseInUse()
    {
        TestHome home;
        ScriptedMessages messages;
        QTemporaryDir other, target;
        if (!TestHome::onPostgres()) {
            const QString otherDb = other.filePath(QStringLiteral("shop.db"));
            QString error;
            QVERIFY2(DatabaseSetup::createDatabase(otherDb, &error), qPrintable(error));
            home.data()->config().writeString(QStringLiteral("Config"), QStringLiteral("DBConn"), otherDb);
            QVERIFY(home.data()->connectDatabase(&error));
        }
        home.exec(QStringLiteral("insert into Dict_people (name) values ('only in shop.db')"));

        TFrm_Backup dlg;
        const QString engine = dlg.Label_Engine->text();
        if (TestHome::onPostgres())
            QVERIFY2(engine.startsWith(QStringLiteral("数据库: PostgreSQL 服务器 127.0.0.1:")) && engine.endsWith(
                         PostgresAddress::databaseName(home.connectionString())), qPrintable(engine));
        else
            QCOMPARE(engine, QStringLiteral("数据库: SQLite 文件 ") + QDir::toNativeSeparators(other.filePath(QStringLiteral("shop.db"))));
        dlg.setDirectory(target.path());
        dlg.Btn_BackupClick();

        const QString copy = todaysBackup(target.path());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("成功"));
        QCOMPARE(messages.shown[0].icon, Messages::Icon::Information);
        QCOMPARE(messages.lastText(), QStringLiteral("备份成功,文件备份在:") + QDir::toNativeSeparators(copy));
        QCOMPARE(valueInCopy(copy, QStringLiteral("select count(*) from Dict_people where name = 'only in shop.db'")).toInt(), 1);
        QVERIFY(selectFile(dlg, QFileInfo(copy).fileName()));
        if (!qEnvironmentVariableIsEmpty("AFTERSALES_GRAB_DIR")) {
            // A folder some levels down, as a shop's backup folder often is.
            const QString deep = target.filePath(QStringLiteral("门店资料备份/二〇二四年度/十二月份/月末"));
            QVERIFY(QDir().mkpath(deep));
            dlg.setDirectory(deep);
            dlg.Btn_BackupClick();
            dlg.show();
            dlg.grab().save(qEnvironmentVariable("AFTERSALES_GRAB_DIR") + QStringLiteral("/backup.png"));
        }
    }

    // A second backup of the day replaces the first; a copy that fails
    // leaves the earlier file as it was and no partial file behind.
    void sameDayBackupReplacesOnlyWhenComplete()
    {
        TestHome home;
        QTemporaryDir target;
        QString error;
        const QString first = backupOf(home, target.path(), &error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        home.exec(QStringLiteral("insert into Dict_people (name) values ('later')"));
        QCOMPARE(backupOf(home, target.path(), &error), first);
        QCOMPARE(valueInCopy(first, QStringLiteral("select count(*) from Dict_people where name = 'later'")).toInt(), 1);

        const QByteArray good = contents(first);
        // A source that cannot be copied: a file that is not a database, a
        // database the server does not have.
        QString broken = home.path() + QStringLiteral("notes.db");
        writeFile(broken, QByteArray("this is not a database file, only some text").repeated(200));
        if (TestHome::onPostgres())
            broken = PostgresAddress::withDatabase(home.connectionString(), QStringLiteral("no_such_database"));
        QVERIFY(DatabaseBackup::backupDatabase(broken, target.path(), QDate::currentDate(), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(first), good);
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(first).fileName()});
    }

    void failedBackupIsReported()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Backup dlg;
        QTemporaryDir gone;
        dlg.setDirectory(gone.path());
        gone.remove();
        dlg.Btn_BackupClick();
        QCOMPARE(messages.shown.size(), 1);
        const QStringList lines = messages.lastText().split(u'\n');
        QCOMPARE(lines[0], QStringLiteral("备份失败!"));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("文件夹不存在")), qPrintable(messages.lastText()));
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
    }

    // A copy of a server's database that cannot be made says why in
    // Chinese and leaves nothing behind in the folder.
    void serverBackupErrors_data()
    {
        QTest::addColumn<QString>("address");   // "SERVER/db": a database of the test server
        QTest::addColumn<bool>("toolMissing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server down") << QStringLiteral("postgresql://aftersales:secret@127.0.0.1:1/shop") << false
                                     << QStringLiteral("无法连接数据库服务器");
        QTest::newRow("pg_dump missing") << QStringLiteral("postgresql://aftersales:secret@127.0.0.1:1/shop") << true
                                         << QStringLiteral("找不到 PostgreSQL 客户端程序 pg_dump");
        QTest::newRow("no such database") << QStringLiteral("SERVER/no_such_database") << false
                                          << QStringLiteral("服务器上没有这个数据库");
    }
    void serverBackupErrors()
    {
        QFETCH(QString, address);
        QFETCH(bool, toolMissing);
        QFETCH(QString, reason);
        if (address.startsWith(u"SERVER/")) {
            if (!TestHome::onPostgres())
                QSKIP("needs the test server");
            TestHome home(false);
            address = PostgresAddress::withDatabase(home.connectionString(), address.mid(7));
        }
        QTemporaryDir target, noTools;
        if (toolMissing)
            qputenv("AFTERSALES_PG_BIN", noTools.path().toUtf8());
        QString error;
        const QString written = DatabaseBackup::backupDatabase(address, target.path(), QDate::currentDate(), &error);
        qunsetenv("AFTERSALES_PG_BIN");
        QVERIFY(written.isEmpty());
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void restoreRefusesFilesThatAreNotOurDatabase_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("serverReason");   // for a server's dump
        const QString notADump = QStringLiteral("不是 PostgreSQL 备份文件");
        QTest::newRow("text file") << QByteArray("name,tel\n张三,123\n").repeated(100) << QString()
                                   << QStringLiteral("file is not a database") << notADump;
        QTest::newRow("empty file") << QByteArray() << QString() << QStringLiteral("不是本系统的数据库") << notADump;
        QTest::newRow("another program's database") << QByteArray() << QStringLiteral("create table Custom (id integer)")
                                                    << QStringLiteral("缺少数据表: Contact") << QStringLiteral("缺少数据表: Contact");
        QTest::newRow("our tables but one") << QByteArray() << QStringLiteral("ALL BUT admin")
                                            << QStringLiteral("缺少数据表: admin") << QStringLiteral("缺少数据表: admin");
    }
    void restoreRefusesFilesThatAreNotOurDatabase()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, schema);
        QFETCH(QString, reason);
        QFETCH(QString, serverReason);
        TestHome home;
        ScriptedMessages messages;
        QTemporaryDir folder;
        const QString candidate = folder.filePath(QStringLiteral("candidate") + extension());
        writeFile(candidate, bytes);
        if (!schema.isEmpty()) {
            QStringList statements{schema};
            if (schema == u"ALL BUT admin") {
                statements.clear();
                for (const QString &t : DatabaseBackup::requiredTables())
                    if (t != u"admin")
                        statements << QStringLiteral("create table %1 (id integer)").arg(t);
            }
            if (TestHome::onPostgres()) {
                // A dump of such a database on the server.
                ScratchDatabase scratch;
                {
                    ScopedConnection db(scratch.address());
                    for (const QString &st : statements)
                        QVERIFY2(db.exec(st), qPrintable(db.error()));
                }
                QString error;
                QVERIFY(!ServerBackup::dump(scratch.address(), candidate, &error));   // not ours: not kept
                QVERIFY2(error.contains(serverReason), qPrintable(error));
                QProcess dump;
                dump.start(ServerBackup::tool(QStringLiteral("pg_dump")),
                           {QStringLiteral("-Fc"), QStringLiteral("-f"), candidate, QStringLiteral("--dbname=") + scratch.address()});
                QVERIFY(dump.waitForFinished() && dump.exitCode() == 0);
            } else {
                sqlite3 *db = nullptr;
                QCOMPARE(sqlite3_open(QFile::encodeName(candidate).constData(), &db), SQLITE_OK);
                for (const QString &st : statements)
                    QCOMPARE(sqlite3_exec(db, st.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            }
        }
        if (TestHome::onPostgres())
            reason = serverReason;
        home.exec(QStringLiteral("insert into Dict_people (name) values ('kept')"));
        QVERIFY(home.data()->OpenSql(home.data()->Qry_Cust, QStringLiteral("select * from Custom")));
        const QByteArray candidateBefore = contents(candidate);

        TFrm_Backup dlg;
        dlg.setDirectory(folder.path());
        QVERIFY(selectFile(dlg, QFileInfo(candidate).fileName()));
        dlg.Btn_RestoreClick();

        // The message, then the reason and that the database is as it was.
        QCOMPARE(messages.shown.size(), 1);
        const QStringList lines = messages.lastText().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("数据恢复失败!"));
        QVERIFY2(lines[1].contains(reason), qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("当前数据库未作改动。")), qPrintable(lines[1]));
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        // The connection was never closed and the database is the same.
        QVERIFY(home.data()->Qry_Cust->isOpen());
        QCOMPARE(peopleNamed(home, QStringLiteral("kept")), 1);
        QCOMPARE(contents(candidate), candidateBefore);
        QCOMPARE(QDir(home.path() + QStringLiteral("DataBase")).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Restoring the morning's backup: rows added since are gone, the
    // connection works, and data windows showing the old file are closed.
    void restoreReplacesTheDatabaseAndReconnects()
    {
        TestHome home;
        ScriptedMessages messages;
        QTemporaryDir folder;
        home.exec(QStringLiteral("insert into Dict_people (name) values ('morning')"));
        QString error;
        const QString backup = backupOf(home, folder.path(), &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));
        home.exec(QStringLiteral("insert into Dict_people (name) values ('afternoon')"));
        // Another workstation stays connected through the restore.
        ScopedConnection otherWorkstation(home.connectionString());
        const QString afternoon = QStringLiteral("select count(*) from Dict_people where name = 'afternoon'");
        QSqlQuery before(otherWorkstation.db());
        QVERIFY(before.exec(afternoon) && before.next() && before.value(0).toInt() == 1);
        before.finish();

        TFrm_Main main;
        main.mdiArea()->addSubWindow(new QWidget)->show();
        QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

        TFrm_Backup dlg;
        dlg.setDirectory(folder.path());
        QVERIFY(selectFile(dlg, QFileInfo(backup).fileName()));
        dlg.Btn_RestoreClick();

        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据恢复成功!")});
        QCOMPARE(messages.shown[0].title, QStringLiteral("警告"));
        QVERIFY(home.data()->DbConnected);
        QCOMPARE(home.data()->connectionString(), home.connectionString());
        QCOMPARE(peopleNamed(home, QStringLiteral("morning")), 1);
        QCOMPARE(peopleNamed(home, QStringLiteral("afternoon")), 0);
        QSqlQuery after(otherWorkstation.db());
        QVERIFY(after.exec(afternoon) && after.next());
        QCOMPARE(after.value(0).toInt(), 0);
        home.exec(QStringLiteral("insert into Dict_people (name) values ('evening')"));
        QCOMPARE(peopleNamed(home, QStringLiteral("evening")), 1);
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(QDir(home.path() + QStringLiteral("DataBase")).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // pg_restore fails half way (a view of another program stands on a
    // table the dump replaces): the server database is exactly as before,
    // the message says so, and the program is connected again.
    void failedServerRestoreChangesNothing()
    {
        if (!TestHome::onPostgres())
            QSKIP("a restore of a server's dump; the file restore is one write of SQLite's backup API");
        TestHome home;
        ScriptedMessages messages;
        QTemporaryDir folder;
        QString error;
        const QString backup = backupOf(home, folder.path(), &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));
        home.exec(QStringLiteral("insert into Dict_people (name) values ('afternoon')"));
        home.exec(QStringLiteral("create view other_program as select * from Dict_people"));

        TFrm_Backup dlg;
        dlg.setDirectory(folder.path());
        QVERIFY(selectFile(dlg, QFileInfo(backup).fileName()));
        dlg.Btn_RestoreClick();

        const QStringList lines = messages.lastText().split(u'\n');
        QCOMPARE(lines[0], QStringLiteral("数据恢复失败!"));
        QVERIFY2(messages.lastText().endsWith(QStringLiteral("当前数据库未作改动。")), qPrintable(messages.lastText()));
        QVERIFY(home.data()->DbConnected);
        QCOMPARE(peopleNamed(home, QStringLiteral("afternoon")), 1);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from other_program where name = 'afternoon'")).toInt(), 1);
    }

    // The shop's user owns its database but not the citext extension (the
    // server's administrator made it): a backup and a restore by that user
    // still work, and leave the extension alone.
    void serverRestoreByTheShopsOwnUser()
    {
        if (!TestHome::onPostgres())
            QSKIP("about the rights of a PostgreSQL user");
        TestHome home(false);
        const QString role = QStringLiteral("shop_%1").arg(QCoreApplication::applicationPid());
        struct Role {
            QString admin, name;
            ~Role() { ScopedConnection(admin).exec(QStringLiteral("DROP ROLE IF EXISTS ") + name); }
        } guard{PostgresAddress::withDatabase(home.connectionString(), QStringLiteral("postgres")), role};
        ScratchDatabase scratch;
        {
            ScopedConnection admin(scratch.address());
            QVERIFY2(admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)), qPrintable(admin.error()));
            QVERIFY(admin.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(PostgresAddress::databaseName(scratch.address()), role)));
            QVERIFY(admin.exec(QStringLiteral("CREATE EXTENSION citext")));
        }
        QUrl url(scratch.address());
        url.setUserName(role);
        const QString shop = url.toString();
        QString error;
        QVERIFY2(DatabaseSetup::createDatabase(shop, &error), qPrintable(error));
        QTemporaryDir folder;
        const QString backup = DatabaseBackup::backupDatabase(shop, folder.path(), QDate::currentDate(), &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));
        ScopedConnection(shop).exec(QStringLiteral("insert into Dict_people (name) values ('after backup')"));
        QVERIFY2(ServerBackup::restoreInto(shop, backup, &error), qPrintable(error));
        QCOMPARE(valueAt(shop, QStringLiteral("select count(*) from Dict_people where name = 'after backup'")).toInt(), 0);
    }

    void restoreWithoutSelectionAsksForAFile()
    {
        TestHome home;
        ScriptedMessages messages;
        TFrm_Backup dlg;
        dlg.FileListBox1->clearSelection();
        dlg.Btn_RestoreClick();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请选择一个恢复的数据库")});
        QCOMPARE(messages.shown[0].kind, Messages::Kind::Plain);
        QVERIFY(home.data()->DbConnected);
    }

    // Drive and folder are written to Config.ini however the dialog closes
    // and come back in the next one; a folder that has gone meanwhile leaves
    // the list at the database's folder.
    void chosenDriveAndFolderComeBack()
    {
        TestHome home;
        QTemporaryDir folder;
        const QString chosen = QDir(folder.path()).absolutePath();
        // At first the folder of the database file, or the program's folder
        // for a server's database.
        const QString first = QDir(home.path() + (TestHome::onPostgres() ? QString() : QStringLiteral("DataBase"))).absolutePath();
        {
            TFrm_Backup dlg;
            QCOMPARE(dlg.directory(), first);
            QVERIFY(dlg.DriveComboBox1->count() > 0);
            QCOMPARE(dlg.DriveComboBox1->currentIndex(), -1);
            dlg.DriveComboBox1->setCurrentIndex(0);
            dlg.setDirectory(chosen);
            dlg.show();
            dlg.close();
        }
        IniFile ini(home.path() + QStringLiteral("Config.ini"));
        QCOMPARE(ini.readInteger(QStringLiteral("config"), QStringLiteral("Drive"), -1), 0);
        QCOMPARE(ini.readString(QStringLiteral("config"), QStringLiteral("DirectoryList")), chosen);
        {
            TFrm_Backup dlg;
            QCOMPARE(dlg.DriveComboBox1->currentIndex(), 0);
            QCOMPARE(dlg.directory(), chosen);
            dlg.reject();
        }
        folder.remove();
        TFrm_Backup dlg;
        QCOMPARE(dlg.directory(), first);
    }

    void folderListMovesIntoTheActivatedFolder()
    {
        TestHome home;
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("月末/三月"));
        // Only the backups of the engine in use are offered.
        writeFile(folder.filePath(QStringLiteral("月末/a.db")), {});
        writeFile(folder.filePath(QStringLiteral("月末/a.dump")), {});
        writeFile(folder.filePath(QStringLiteral("月末/notes.txt")), {});
        TFrm_Backup dlg;
        dlg.setDirectory(folder.path());
        const auto found = dlg.DirectoryListBox1->findItems(QStringLiteral("月末"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        emit dlg.DirectoryListBox1->itemActivated(found.first(), 0);
        QCOMPARE(dlg.directory(), QDir(folder.filePath(QStringLiteral("月末"))).absolutePath());
        QCOMPARE(dlg.FileListBox1->count(), 1);
        QCOMPARE(dlg.FileListBox1->item(0)->text(), QStringLiteral("a") + extension());
        QCOMPARE(dlg.DirectoryListBox1->findItems(QStringLiteral("三月"), Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    }

    void commandLineBackup()
    {
        TestHome home(false);
        QTemporaryDir target;
        const QString folder = target.filePath(QStringLiteral("nightly"));
        const CliResult r = runCli({QStringLiteral("--db"), home.connectionString(), QStringLiteral("backup"), QStringLiteral("--to"), folder});
        QCOMPARE(r.code, 0);
        const QString copy = todaysBackup(folder);
        QVERIFY2(r.out.contains(QDir::toNativeSeparators(copy)), qPrintable(r.out + r.err));
        const QString people = QStringLiteral("select count(*) from Dict_people");
        QCOMPARE(valueInCopy(copy, people).toInt(), valueAt(home.connectionString(), people).toInt());
        QCOMPARE(runCli({QStringLiteral("backup"), folder}).code, 2);
    }

    // The command-line restore waits for the program to be closed unless forced.
    void commandLineRestore_data()
    {
        QTest::addColumn<bool>("programRunning");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("program closed") << false << false << 0;
        QTest::newRow("program running") << true << false << 1;
        QTest::newRow("program running, forced") << true << true << 0;
    }
    void commandLineRestore()
    {
        QFETCH(bool, programRunning);
        QFETCH(bool, force);
        QFETCH(int, exitCode);
        QTemporaryDir tmp;
        qputenv("TMPDIR", tmp.path().toUtf8());
        TestHome home(false);
        QTemporaryDir folder;
        QString error;
        const QString backup = backupOf(home, folder.path(), &error);
        QVERIFY2(!backup.isEmpty(), qPrintable(error));
        {
            ScopedConnection writer(home.connectionString());
            QVERIFY2(writer.exec(QStringLiteral("insert into Dict_people (name) values ('after backup')")), qPrintable(writer.error()));
        }

        const auto program = programRunning ? SingleInstance::acquire() : nullptr;
        QStringList args{QStringLiteral("--db"), home.connectionString(), QStringLiteral("restore"), backup};
        if (force)
            args << QStringLiteral("--force");
        const CliResult r = runCli(args);
        QCOMPARE(r.code, exitCode);
        QCOMPARE(valueAt(home.connectionString(), QStringLiteral("select count(*) from Dict_people where name = 'after backup'")).toInt(),
                 exitCode == 0 ? 0 : 1);
        if (exitCode != 0)
            QVERIFY(r.err.contains(QStringLiteral("正在运行")));
        qunsetenv("TMPDIR");
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
