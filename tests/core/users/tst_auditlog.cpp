// The operations log: every change is recorded with its operator in the
// change's own transaction (a refused save leaves no line), the whole-database
// actions are recorded, and nothing the program offers removes a line.
#include "TestHome.h"
#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "core/customers/CustomerDelete.h"
#include "core/db/Dataset.h"
#include "core/maintenance/ClearData.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/users/Login.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The log's lines as "user action table key: detail", oldest first.
QStringList logLines(TestHome &home)
{
    return rowsAsText(home, QStringLiteral("select UserName || ' ' || Action || ' ' || coalesce(TableName, '') || ' ' || "
                                           "coalesce(RecordKey, '') || ': ' || coalesce(Detail, '') from T_Log order by LogID"));
}

int logCount(TestHome &home)
{
    return home.scalar(QStringLiteral("select count(*) from T_Log")).toInt();
}

// The customer list of the shared connection, on the customer numbered code.
Dataset *customers(TestHome &home, const QString &code = QString())
{
    Dataset *ds = home.data()->Qry_Cust;
    if (!home.data()->OpenSql(ds, QStringLiteral("select * from Custom order by custid")))
        return nullptr;
    if (!code.isEmpty())
        ds->locate(QStringLiteral("CustCode"), code);
    return ds;
}

bool lineMatching(const QStringList &lines, const QString &start, const QString &part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &l) { return l.startsWith(start) && l.contains(part); });
}

} // namespace

class TestAuditLog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        CurrentOperator() = TCurrentOperator();
    }

    // A customer added, edited and deleted (with his records) leaves three
    // lines naming the operator, the customer and what changed.
    void customerChangesAreLogged()
    {
        TestHome home;
        loginAs(home, QStringLiteral("小王"), QStringLiteral("超级管理员"));
        Dataset *ds = customers(home);
        QVERIFY(ds->append());
        QVERIFY(ds->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("C1")));
        QVERIFY(ds->setFieldValue(QStringLiteral("Company"), QStringLiteral("王芳")));
        QVERIFY2(ds->post(), qPrintable(ds->lastError()));
        ds = customers(home, QStringLiteral("C1"));
        QVERIFY(ds->edit());
        QVERIFY(ds->setFieldValue(QStringLiteral("Company"), QStringLiteral("王芳芳")));
        QVERIFY(ds->setFieldValue(QStringLiteral("Tel"), QStringLiteral("0571-1234")));
        QVERIFY2(ds->post(), qPrintable(ds->lastError()));
        home.exec(QStringLiteral("insert into Contact (CustCode) values ('C1'), ('C1')"));
        const QVariant key = home.scalar(QStringLiteral("select custid from Custom where CustCode='C1'"));
        QString error;
        QVERIFY2(DeleteCustomer({key, QStringLiteral("C1"), {}, {}}, &error), qPrintable(error));

        const QStringList lines = logLines(home);
        QCOMPARE(lines.size(), 3);
        const QString id = key.toString();
        QVERIFY2(lines[0].startsWith(QStringLiteral("小王 新增 Custom %1: CustCode=C1, Company=王芳").arg(id)), qPrintable(lines[0]));
        QVERIFY2(lines[1] == QStringLiteral("小王 修改 Custom %1: Company: 王芳 → 王芳芳; Tel:  → 0571-1234").arg(id),
                 qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(QStringLiteral("小王 删除 Custom %1: CustCode=C1, Company=王芳芳").arg(id))
                         && lines[2].endsWith(QStringLiteral("同时删除 回访记录 2 条")),
                 qPrintable(lines[2]));
        QCOMPARE(home.scalar(QStringLiteral("select Workstation from T_Log where LogID = (select min(LogID) from T_Log)")).toString(),
                 QSysInfo::machineHostName());
    }

    // A save the database refuses is not in the log, nor is its line.
    void refusedSaveLeavesNoLine()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C1', '王芳')"));
        home.refuseChange(QStringLiteral("update"), QStringLiteral("Custom"), QString(), QStringLiteral("disk full"));
        home.refuseChange(QStringLiteral("insert"), QStringLiteral("T_Log"), QStringLiteral("new.Action='新增'"),
                          QStringLiteral("log full"));
        Dataset *ds = customers(home, QStringLiteral("C1"));
        QVERIFY(ds->edit());
        QVERIFY(ds->setFieldValue(QStringLiteral("Company"), QStringLiteral("王芳芳")));
        QVERIFY(!ds->post());
        ds->cancel();
        // A change whose line cannot be written is not kept either.
        QVERIFY(ds->append());
        QVERIFY(ds->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("C2")));
        QVERIFY(!ds->post());
        QCOMPARE(logCount(home), 0);
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 1);
    }

    // Logins are recorded, refused ones under the name that was tried.
    void loginsAreLogged()
    {
        TestHome home;
        home.exec(QStringLiteral("update admin set Password=? where UserName='Admin'"), {PasswordHash::forStorage("pw")});
        const QSqlDatabase db = home.data()->ADOConnection1();
        QCOMPARE(Login::logIn(db, QStringLiteral("Admin"), QStringLiteral("nope")).outcome, Login::Outcome::WrongPassword);
        QCOMPARE(Login::logIn(db, QStringLiteral("Nobody"), QStringLiteral("pw")).outcome, Login::Outcome::Unknown);
        QCOMPARE(Login::logIn(db, QStringLiteral("Admin"), QStringLiteral("pw")).outcome, Login::Outcome::Done);
        QCOMPARE(CurrentOperator().UserName, QStringLiteral("Admin"));
        QCOMPARE(logLines(home), (QStringList{QStringLiteral("Admin 登录失败 admin Admin: 密码错误，请重新输入密码！"),
                                              QStringLiteral("Nobody 登录失败 admin Nobody: 没有可以登录的用户“Nobody”！"),
                                              QStringLiteral("Admin 登录 admin Admin: ")}));
    }

    // The initialisation keeps the log and says so in it; a stored
    // statement that would clear the log is refused before anything goes.
    void clearingKeepsTheLog()
    {
        TestHome home;
        loginAs(home, QStringLiteral("小王"), QStringLiteral("超级管理员"));
        home.exec(QStringLiteral("insert into Custom (CustCode) values ('C1')"));
        home.exec(QStringLiteral("insert into T_Log (LogTime, UserName, Action) values ('2026-01-02 10:00:00', '老李', '删除')"));
        const QString everything = QStringLiteral("清除客户资料(含回访、维修、投诉记录和销售单据)");
        const ClearData::Result done = ClearData::run(home.data(), {everything});
        QVERIFY2(done.ok, qPrintable(done.error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
        QVERIFY(lineMatching(logLines(home), QStringLiteral("老李 删除"), QString()));
        QVERIFY(lineMatching(logLines(home), QStringLiteral("小王 数据初始化"), everything));

        home.exec(QStringLiteral("insert into Custom (CustCode) values ('C2')"));
        home.exec(QStringLiteral("insert into Dict_ClearData (Action, SQL, F_Flag) values ('清除日志', 'DELETE FROM Custom; delete from t_log', 1)"));
        const ClearData::Result refused = ClearData::run(home.data(), {QStringLiteral("清除日志")});
        QVERIFY(!refused.ok);
        QVERIFY2(refused.error.contains(QStringLiteral("不能清除操作日志")), qPrintable(refused.error));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 1);
        QCOMPARE(logCount(home), 2);
    }

    // A backup and a restore are recorded with their operator, and the
    // restored database keeps the lines written after its copy was made.
    void backupAndRestoreAreLogged()
    {
        TestHome home;
        loginAs(home, QStringLiteral("小王"), QStringLiteral("超级管理员"));
        QTemporaryDir folder;
        QString error;
        const QString copy = DatabaseBackup::backupDatabase(home.data(), folder.path(), QDate::currentDate(), &error);
        QVERIFY2(!copy.isEmpty(), qPrintable(error));
        Dataset *ds = customers(home);
        QVERIFY(ds->append());
        QVERIFY(ds->setFieldValue(QStringLiteral("CustCode"), QStringLiteral("C9")));
        QVERIFY(ds->post());
        QCOMPARE(DatabaseBackup::restore(home.data(), copy, &error), DatabaseBackup::Outcome::Restored);

        QCOMPARE(home.scalar(QStringLiteral("select count(*) from Custom")).toInt(), 0);
        const QStringList lines = logLines(home);
        QVERIFY2(lineMatching(lines, QStringLiteral("小王 备份"), QFileInfo(copy).fileName()), qPrintable(lines.join(u'\n')));
        QVERIFY2(lineMatching(lines, QStringLiteral("小王 新增 Custom"), QStringLiteral("CustCode=C9")), qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.last().startsWith(QStringLiteral("小王 恢复")) && lines.last().contains(QFileInfo(copy).fileName()),
                 qPrintable(lines.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestAuditLog)
#include "tst_auditlog.moc"
