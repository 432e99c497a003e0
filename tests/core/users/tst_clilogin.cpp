// The command-line tool runs as an operator: without one (and no terminal
// to ask on), with a wrong password, an unsafe password file or without the
// command's right it refuses and writes nothing; Admin gets in, and what he
// does is in the log that `log` lists.
#include "TestHome.h"
#include "core/base/PasswordHash.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QString writePasswordFile(TestHome &home, const QByteArray &line, QFile::Permissions permissions)
{
    QFile file(home.path() + QStringLiteral("pw.txt"));
    file.open(QIODevice::WriteOnly);
    file.write(line);
    file.close();
    file.setPermissions(permissions);
    return file.fileName();
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

class TestCliLogin : public QObject
{
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("user");       // empty: none given
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("othersRead");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("no operator") << QString() << QByteArray() << false << 2 << QStringLiteral("--user");
        QTest::newRow("wrong password") << QStringLiteral("Admin") << QByteArray("guess\n") << false << 1
                                        << QStringLiteral("密码错误");
        QTest::newRow("unknown operator") << QStringLiteral("Mallory") << QByteArray("secret\n") << false << 1
                                          << QStringLiteral("没有可以登录的用户");
        QTest::newRow("file others read") << QStringLiteral("Admin") << QByteArray("secret\n") << true << 2
                                          << QStringLiteral("chmod 600");
        QTest::newRow("no right") << QStringLiteral("小李") << QByteArray("li\n") << false << 1
                                  << QStringLiteral("没有这项操作的权限");
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QByteArray, password);
        QFETCH(bool, othersRead);
        QFETCH(int, code);
        QFETCH(QString, said);
        TestHome home;
        home.exec(QStringLiteral("update admin set Password=? where UserName='Admin'"), {PasswordHash::forStorage("secret")});
        // An operator whose role holds no right at all.
        home.exec(QStringLiteral("insert into admin (UserName, Password, Permit, PartName, IsUser) values ('小李', ?, 1, '普通用户', 1)"),
                  {PasswordHash::forStorage("li")});
        home.exec(QStringLiteral("insert into T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) "
                                 "select '小李', Code, FunctionName, 0, 1 from T_PartAuthority where PartName='普通用户' order by ID"));
        qunsetenv("AFTERSALES_USER");
        qunsetenv("AFTERSALES_PASSWORD_FILE");
        const QString out = home.path() + QStringLiteral("客户.csv");
        QStringList args = {QStringLiteral("export"), QStringLiteral("custom"), QStringLiteral("--out"), out};
        if (!user.isEmpty())
            args = QStringList{QStringLiteral("--user"), user, QStringLiteral("--password-file"),
                               writePasswordFile(home, password, othersRead ? kOwnerOnly | QFile::ReadOther : kOwnerOnly)}
                   + args;
        const CliResult r = runCli(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(home.scalar(QStringLiteral("select count(*) from T_Log where Action='导出'")).toInt(), 0);
    }

    // The environment stands for the options; Admin's export and his login
    // are listed by `log`, which needs the right to manage operators.
    void adminGetsInAndTheLogSaysSo()
    {
        TestHome home;
        home.exec(QStringLiteral("insert into Custom (CustCode, Company) values ('C1', '王芳'), ('C2', '张伟')"));
        const QString out = home.path() + QStringLiteral("客户.csv");
        const CliResult exported = runCli({QStringLiteral("export"), QStringLiteral("custom"), QStringLiteral("--out"), out});
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        QVERIFY(QFileInfo::exists(out));

        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const CliResult log = runCli({QStringLiteral("log"), QStringLiteral("--from"), today, QStringLiteral("--to"), today,
                                      QStringLiteral("--user"), QStringLiteral("Admin")});
        QVERIFY2(log.code == 0, qPrintable(log.err));
        QVERIFY2(log.out.contains(QStringLiteral("\tAdmin\t")) && log.out.contains(QStringLiteral("\t登录\t"))
                         && log.out.contains(QStringLiteral("客户资料，2 行")),
                 qPrintable(log.out));
        // Newest first: the export above the login that made it (the
        // login of the `log` run itself is above both).
        QVERIFY(log.out.indexOf(QStringLiteral("\t导出\t")) < log.out.lastIndexOf(QStringLiteral("\t登录\t")));
        const CliResult nobody = runCli({QStringLiteral("log"), QStringLiteral("--from"), today, QStringLiteral("--to"),
                                         today, QStringLiteral("--user"), QStringLiteral("老李")});
        QCOMPARE(nobody.out.count(u'\n'), 1);   // the headings alone
    }

    // The price column goes out only with an operator holding the price
    // right, whatever the grid's layout shows.
    void pricesNeedTheirRight()
    {
        TestHome home;
        loginAs(home, QStringLiteral("小张"), QStringLiteral("超级管理员"));
        home.exec(QStringLiteral("update T_UserAuthority set Authority=0 where UserName='小张' and Code='0813'"));
        home.exec(QStringLiteral("insert into T_Goods (GoodsCode, GoodsName, jg) values ('SP1', '金戒指', 1999)"));
        const QString pw = writePasswordFile(home, QByteArray(), kOwnerOnly);
        const std::pair<const char *, bool> runs[] = {{"小张", false}, {"Admin", true}};
        for (const auto &[user, priced] : runs) {
            const QString out = home.path() + QString::fromUtf8(user) + QStringLiteral(".csv");
            const CliResult r = runCli({QStringLiteral("--user"), QString::fromUtf8(user), QStringLiteral("--password-file"), pw,
                                        QStringLiteral("export"), QStringLiteral("goods"), QStringLiteral("--out"), out});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(text.contains(QStringLiteral("金戒指")) && text.contains(QStringLiteral("价格")) == priced, qPrintable(text));
        }
    }

    // Commands that touch no shop data need no operator.
    void toolsNeedNoOperator()
    {
        TestHome home;
        qunsetenv("AFTERSALES_USER");
        const CliResult r = runCli({QStringLiteral("pinyin"), QStringLiteral("曾国藩")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("zgf"));
    }
};

QTEST_GUILESS_MAIN(TestCliLogin)
#include "tst_clilogin.moc"
