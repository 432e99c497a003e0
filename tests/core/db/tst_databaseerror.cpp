#include "core/db/DatabaseError.h"

#include <QTest>

// Errors as the engines word them, shown to the clerk in Chinese with the
// engine's text kept as the detail.
class TestDatabaseError : public QObject
{
    Q_OBJECT

private slots:
    void userText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("meaning");   // first line; empty: none
        QTest::newRow("SQLite lock") << QStringLiteral("database is locked Unable to fetch row")
                                     << QStringLiteral("数据库正被其他工作站占用，请稍后再试");
        QTest::newRow("PostgreSQL lock") << QStringLiteral("ERROR:  canceling statement due to lock timeout")
                                         << QStringLiteral("数据库正被其他工作站占用，请稍后再试");
        QTest::newRow("duplicate number") << QStringLiteral("UNIQUE constraint failed: Custom.CustCode Unable to fetch row")
                                          << QStringLiteral("保存失败：编号或名称与已有的记录重复");
        QTest::newRow("full disk") << QStringLiteral("database or disk is full") << QStringLiteral("磁盘已满，数据没有保存");
        QTest::newRow("not ours") << QStringLiteral("file is not a database") << QStringLiteral("数据库文件已损坏，或不是本系统的数据库");
        QTest::newRow("anything else") << QStringLiteral("some new engine message") << QStringLiteral("数据库操作失败");
        QTest::newRow("already Chinese") << QStringLiteral("这个数据集不能修改") << QStringLiteral("这个数据集不能修改");
        QTest::newRow("no error") << QString() << QString();
    }
    void userText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, meaning);
        const QString shown = DatabaseError::userText(engine);
        QCOMPARE(shown.section(u'\n', 0, 0), meaning);
        // The engine's words stay as the detail, never as the main message.
        if (!engine.isEmpty() && engine != meaning)
            QCOMPARE(shown.section(u'\n', 1), QStringLiteral("详细信息: ") + engine);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseError)
#include "tst_databaseerror.moc"
