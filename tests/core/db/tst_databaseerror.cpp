/*
 * Checks how DatabaseError reads raw engine messages from SQLite and from PostgreSQL through Qt.
 * userText turns such a message into a Chinese first line for the clerk, followed by the engine's
 * text as the detail. isRetryable and isConnectionLost sort messages into kinds of failure.
 * Several rows show that matching works on the SQLSTATE code in brackets when the server's text is
 * in Chinese. Other rows have no code and are matched on the English wording.
 */
#include "core/db/DatabaseError.h"

#include <QTest>

// Errors as the engines word them, shown to the clerk in Chinese with the
// engine's text kept as the detail.
class TestDatabaseError : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an engine message with the first line userText should show for it.
    void userText_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("meaning");   // first line; empty: none
        QTest::newRow("SQLite lock") << QStringLiteral("database is locked Unable to fetch row")
                                     << QStringLiteral("数据库正被其他工作站占用，请稍后再试");
        QTest::newRow("PostgreSQL lock") << QStringLiteral("ERROR:  canceling statement due to lock timeout")
                                         << QStringLiteral("数据库正被其他工作站占用，请稍后再试");
        // The SQLite unique-constraint text maps to the same message as PostgreSQL's code 23505 in
        // the "duplicate, server in Chinese" row.
        QTest::newRow("duplicate number") << QStringLiteral("UNIQUE constraint failed: Custom.CustCode Unable to fetch row")
                                          << QStringLiteral("保存失败：编号或名称与已有的记录重复");
        // PostgreSQL through Qt: the server's text, then the SQLSTATE code in
        // brackets; a server set to another language still gives the code.
        QTest::newRow("serialization failure")
            << QStringLiteral("ERROR:  could not serialize access due to concurrent update\n(40001) QPSQL: Unable to create query")
            << QStringLiteral("另一个工作站同时修改了同样的数据，这次操作没有完成，请再试一次");
        // Here the code follows the detail text with no space, "ShareLock(40P01)", so the match
        // cannot rely on a separator.
        QTest::newRow("deadlock") << QStringLiteral("ERROR:  deadlock detected\nDETAIL:  Process 1 waits for ShareLock(40P01)")
                                  << QStringLiteral("与另一个工作站的操作互相等待（死锁），这次操作已取消，请再试一次");
        QTest::newRow("deadlock, server in Chinese") << QStringLiteral("错误:  检测到死锁(40P01)")
                                                     << QStringLiteral("与另一个工作站的操作互相等待（死锁），这次操作已取消，请再试一次");
        // Code 57P01 and the "connection gone" row, which has no code, both give the same
        // lost-connection message.
        QTest::newRow("server restarted")
            << QStringLiteral("FATAL:  terminating connection due to administrator command\nserver closed the connection "
                              "unexpectedly\n(57P01) QPSQL: Unable to create query")
            << QStringLiteral("与数据库服务器的连接中断了（服务器可能重新启动过），刚才的操作可能没有完成，请检查后再试");
        QTest::newRow("connection gone") << QStringLiteral("no connection to the server\n QPSQL: Unable to create query")
                                         << QStringLiteral("与数据库服务器的连接中断了（服务器可能重新启动过），刚才的操作可能没有完成，请检查后再试");
        // There is no SQLSTATE in this text, so it can only be recognised by its wording.
        QTest::newRow("too many connections")
            << QStringLiteral("connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  sorry, too many clients already")
            << QStringLiteral("数据库服务器的连接数已满，请关闭其他工作站上不用的程序后再试");
        QTest::newRow("permission denied") << QStringLiteral("ERROR:  permission denied for table custom(42501)")
                                           << QStringLiteral("数据库用户没有权限做这项操作，请让管理员检查数据库用户的权限");
        // The three connect failures below share the same "failed:" prefix and differ only in the
        // words after it, each with its own message.
        QTest::newRow("no such database")
            << QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"shop\" does not exist")
            << QStringLiteral("数据库服务器上没有这个数据库，请检查连接地址中的数据库名");
        QTest::newRow("wrong password")
            << QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication "
                              "failed for user \"shop\"")
            << QStringLiteral("数据库用户名或密码不对，服务器拒绝了连接");
        QTest::newRow("server down")
            << QStringLiteral("connection to server at \"127.0.0.1\", port 5432 failed: Connection refused")
            << QStringLiteral("无法连接数据库服务器，请检查网络和服务器");
        // Code 42703 (missing column) is reported as the database structure not matching the
        // program.
        QTest::newRow("missing column") << QStringLiteral("ERROR:  column \"x\" does not exist(42703)")
                                        << QStringLiteral("数据库结构与本程序不符（缺少表或字段）");
        QTest::newRow("duplicate, server in Chinese")
                << QStringLiteral("错误:  重复键违反唯一约束\"ux_custom_custcode\"(23505)")
                << QStringLiteral("保存失败：编号或名称与已有的记录重复");
        QTest::newRow("text in a number column")
                << QStringLiteral("ERROR:  invalid input syntax for type integer: \"abc\"(22P02)")
                << QStringLiteral("保存失败：有内容的写法不对（如数字栏中填了文字）");
        // Code 53100 and SQLite's "database or disk is full" give the same message.
        QTest::newRow("server disk full") << QStringLiteral("错误:  无法扩展文件(53100)") << QStringLiteral("磁盘已满，数据没有保存");
        QTest::newRow("full disk") << QStringLiteral("database or disk is full") << QStringLiteral("磁盘已满，数据没有保存");
        QTest::newRow("not ours") << QStringLiteral("file is not a database") << QStringLiteral("数据库文件已损坏，或不是本系统的数据库");
        // Text that no rule recognises falls back to a generic failure line, with the engine text
        // still given as the detail.
        QTest::newRow("anything else") << QStringLiteral("some new engine message") << QStringLiteral("数据库操作失败");
        // The message equals the expected meaning, so the detail check in userText is skipped for
        // this row.
        QTest::newRow("already Chinese") << QStringLiteral("这个数据集不能修改") << QStringLiteral("这个数据集不能修改");
        // An empty engine message gives an empty result, with no detail line.
        QTest::newRow("no error") << QString() << QString();
    }
    void userText()
    {
        QFETCH(QString, engine);
        QFETCH(QString, meaning);
        const QString shown = DatabaseError::userText(engine);
        // section(u'\n', 0, 0) takes the text before the first newline; an empty string yields an
        // empty first line.
        QCOMPARE(shown.section(u'\n', 0, 0), meaning);
        // The engine's words stay as the detail, never as the main message.
        if (!engine.isEmpty() && engine != meaning)
            QCOMPARE(shown.section(u'\n', 1), QStringLiteral("详细信息: ") + engine);
        // A message passed on and shown by another layer is shown once.
        QCOMPARE(DatabaseError::userText(shown), shown);
    }

    // Which errors a unit of work is run again for, and which mean the
    // connection must be opened again.
    void kinds_data()
    {
        // One row per message: the first flag is whether the work may be run again, the second
        // whether the connection must be reopened.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("retryable");
        QTest::addColumn<bool>("lost");
        // In these rows, only codes 40001 and 40P01 count as retryable.
        QTest::newRow("serialization") << QStringLiteral("ERROR:  could not serialize access(40001)") << true << false;
        QTest::newRow("deadlock") << QStringLiteral("错误:  检测到死锁(40P01)") << true << false;
        QTest::newRow("duplicate") << QStringLiteral("ERROR:  duplicate key value violates unique constraint(23505)") << false << false;
        // Code 57P01 means the connection is lost but the work is not retryable; this holds with
        // the server's text in Chinese too.
        QTest::newRow("shutdown") << QStringLiteral("致命错误:  由于管理员命令中断联接(57P01)") << false << true;
        QTest::newRow("link failure") << QStringLiteral("could not receive data from server: Connection reset(08006)") << false << true;
        // Without any code, the wording "server closed the connection" still counts as a lost
        // connection.
        QTest::newRow("closed") << QStringLiteral("server closed the connection unexpectedly") << false << true;
        // A refusal while connecting is neither kind, because no connection was open to lose.
        QTest::newRow("refused at connect") << QStringLiteral("could not connect to server: Connection refused") << false << false;
        // SQLite's busy text is neither kind, though userText still words it as a lock.
        QTest::newRow("SQLite busy") << QStringLiteral("database is locked") << false << false;
    }
    // Both predicates are checked on every row, and no row expects both to be true.
    void kinds()
    {
        QFETCH(QString, engine);
        QFETCH(bool, retryable);
        QFETCH(bool, lost);
        QCOMPARE(DatabaseError::isRetryable(engine), retryable);
        QCOMPARE(DatabaseError::isConnectionLost(engine), lost);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseError)
#include "tst_databaseerror.moc"
