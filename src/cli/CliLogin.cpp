/*
 * Logs an operator in before a command runs. logIn first fills any missing user or password file
 * from the environment. It then reads the password from the file or asks for it on the terminal,
 * opens the database, and checks both the login and the right the command asks for. terminal and
 * ask decide whether prompting is possible and do the prompting, while readPasswordFile refuses a
 * file that group or others may read or write. The open connection is moved into *session only at
 * the end of a successful login, so every failure returns an exit code with *session untouched.
 */
#include "cli/CliLogin.h"
#include "cli/CliDatabase.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"
#include "core/users/Login.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace CliLogin {

namespace {

// Both must be terminals: the prompt is written to stderr and the answer is read from stdin.
bool terminal()
{
    return isatty(fileno(stdin)) && isatty(fileno(stderr));
}

// One line typed on the terminal; without echo for a password.
QString ask(const QString &prompt, bool hidden)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    termios saved{};
    // Echo goes off only for a hidden prompt whose terminal settings can be read; otherwise the
    // line is read with echo as it is.
    const bool quiet = hidden && tcgetattr(fileno(stdin), &saved) == 0;
    if (quiet) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, so nothing typed before the prompt
        // leaks into the password.
        tcsetattr(fileno(stdin), TCSAFLUSH, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (quiet) {
        // The saved settings are put back even when getline meets end of input; the newline stands
        // in for the Enter that was not echoed.
        tcsetattr(fileno(stdin), TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    return QString::fromLocal8Bit(line.c_str());
}

// The first line of the password file; false, with the reason in *why, when
// it cannot be read or others may read it.
bool readPasswordFile(const QString &path, QString *password, QString *why)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *why = QStringLiteral("找不到密码文件: %1").arg(path);
        return false;
    }
    // Any group or other read or write bit refuses the file: mode 640 fails, mode 600 passes.
    if (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) {
        *why = QStringLiteral("密码文件 %1 其他用户也能读写，请先执行 chmod 600 %1").arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("无法读取密码文件 %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray line = file.readLine();
    // Both \n and \r are stripped, so a file saved with CRLF gives the same password; other
    // trailing blanks stay part of it.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return true;
}

Credentials withEnvironment(Credentials c)
{
    if (c.user.isEmpty())
        c.user = qEnvironmentVariable("AFTERSALES_USER");
    if (c.passwordFile.isEmpty())
        c.passwordFile = qEnvironmentVariable("AFTERSALES_PASSWORD_FILE");
    return c;
}

} // namespace

int logIn(const QString &db, const Credentials &given, int right, QTextStream &err,
          std::unique_ptr<CliDatabase> *session)
{
    // Commands that touch no shop data skip the login and leave *session empty.
    if (right == NoOperator)
        return 0;
    const Credentials c = withEnvironment(given);
    QString user = c.user, password, why;
    // Asking is only possible on a terminal, so an unattended job without a user or password file
    // ends with 2 instead of waiting on stdin.
    if (user.isEmpty() || c.passwordFile.isEmpty()) {
        if (!terminal()) {
            err << "请用 --user 和 --password-file（或环境变量 AFTERSALES_USER 和 AFTERSALES_PASSWORD_FILE）"
                   "指定操作员和密码文件" << Qt::endl;
            return 2;
        }
        if (user.isEmpty())
            user = ask(QStringLiteral("操作员: "), false);
    }
    // A given password file always wins, even when the user was typed; without one, the password
    // is always asked for hidden.
    if (!c.passwordFile.isEmpty()) {
        if (!readPasswordFile(c.passwordFile, &password, &why)) {
            err << why << Qt::endl;
            return 2;
        }
    } else {
        password = ask(QStringLiteral("密码: "), true);
    }
    // The database is opened only once the password is in hand, so a bad password file never costs
    // a connection.
    auto data = std::make_unique<CliDatabase>(db, err);
    if (!*data)
        return 1;
    const Login::Result result = Login::logIn((*data)->ADOConnection1(), user, password);
    if (result.outcome != Login::Outcome::Done) {
        err << "登录失败: " << Login::message(result, user) << Qt::endl;
        return 1;
    }
    // AnyOperator skips the rights check; any other value is a rights position checked on the
    // operator now logged in.
    if (right != AnyOperator && !CurrentOperator().right(right)) {
        err << "操作员 " << CurrentOperator().UserName << " 没有这项操作的权限" << Qt::endl;
        return 1;
    }
    *session = std::move(data);
    return 0;
}

} // namespace CliLogin
