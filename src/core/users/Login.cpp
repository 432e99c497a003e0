/*
 * Checks a typed operator name and password against the admin table and, on success, makes that
 * operator current for the session. logIn reads the stored row, matches the password through
 * PasswordHash and rewrites a stored hash that needs renewal. It then installs the operator's
 * name, id and permit, loads the rights and logs the login. A refused attempt is logged with its
 * reason's message. message turns an outcome into the text shown to the user.
 */
#include "core/users/Login.h"
#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "core/db/AuditLog.h"
#include "core/db/BoundStatement.h"

#include <QSqlQuery>

namespace Login {

namespace {

struct StoredOperator {
    bool found = false;
    QString password;
    int permit = 0;
    int userId = 0;
};

// Only rows with IsUser nonzero count. A query error returns false with `error` set; no matching
// row returns true with op->found still false.
bool readOperator(const QSqlDatabase &db, const QString &name, StoredOperator *op, QString *error)
{
    QSqlQuery q(db);
    if (!BoundStatement::read(db, q,
                              QStringLiteral("select Password, Permit, UserID from admin where UserName=? and IsUser<>0"),
                              {name}, error))
        return false;
    if (q.next())
        *op = {true, q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
    return true;
}

// Checked in order: unknown name, nothing typed, then a stored password that is blank after
// trimming; any other mismatch is a wrong password.
Outcome refusal(const StoredOperator &op, const QString &typed)
{
    if (!op.found)
        return Outcome::Unknown;
    if (typed.isEmpty())
        return Outcome::NoPassword;
    return op.password.trimmed().isEmpty() ? Outcome::PasswordNotSet : Outcome::WrongPassword;
}

// A refused attempt is kept in the log under the name that was tried.
void logRefusal(const QSqlDatabase &db, const QString &name, Outcome outcome)
{
    // The message is built with an empty error, and the tried name serves as both the record's
    // object and its user.
    AuditLog::write(db, {AuditLog::LoginFailed, QStringLiteral("admin"), name, message({outcome, {}}, name), name});
}

} // namespace

Result logIn(const QSqlDatabase &db, const QString &name, const QString &password)
{
    Result result;
    // A name of only spaces is refused before any query runs.
    if (name.trimmed().isEmpty()) {
        result.outcome = Outcome::NoName;
        return result;
    }
    StoredOperator op;
    // A read failure returns with result.error filled from the query.
    if (!readOperator(db, name, &op, &result.error))
        return result;
    if (!op.found || !PasswordHash::matches(op.password, password)) {
        result.outcome = refusal(op, password);
        logRefusal(db, name, result.outcome);
        return result;
    }
    // The rewrite's outcome is not checked; the login goes on either way.
    if (PasswordHash::needsRehash(op.password))
        BoundStatement::exec(db, QStringLiteral("update admin set Password=? where UserID=?"),
                             {PasswordHash::forStorage(password), op.userId});
    TCurrentOperator &current = CurrentOperator();
    // The previous operator is kept so that a failure to load the rights restores it, rather than
    // leaving the session half switched.
    const TCurrentOperator before = current;
    current.UserName = operatorNameForSession(name);
    current.UserID = op.userId;
    current.Permit = op.permit;
    if (!LoadRights(db, &result.error)) {
        current = before;
        return result;
    }
    AuditLog::write(db, {AuditLog::Login, QStringLiteral("admin"), name, QString(), current.UserName});
    result.outcome = Outcome::Done;
    return result;
}

QString message(const Result &result, const QString &name)
{
    switch (result.outcome) {
    case Outcome::Done:
        return QString();
    case Outcome::NoName:
        return QStringLiteral("请选择一个用户名！");
    case Outcome::Unknown:
        return QStringLiteral("没有可以登录的用户“%1”！").arg(name);
    case Outcome::NoPassword:
        return QStringLiteral("请输入密码！");
    case Outcome::PasswordNotSet:
        return name + QStringLiteral("密码为空，您可以直接点击确定按钮登录！");
    case Outcome::WrongPassword:
        return QStringLiteral("密码错误，请重新输入密码！");
    case Outcome::Failed:
        // A failure carries the database's own error text.
        return result.error;
    }
    // Reached only for a value outside the enumeration.
    return result.error;
}

} // namespace Login
