#pragma once
#include <QSqlDatabase>
#include <QString>

// Logging an operator in, for the login window and the command-line tool
// alike: the password is checked against its stored hash, and every attempt
// is written to the operations log (登录 or 登录失败).
namespace Login {

enum class Outcome {
    Done,            // the operator is the session's operator, with his rights
    NoName,          // "请选择一个用户名！"
    Unknown,         // no operator of that name may log in
    NoPassword,      // nothing typed for a password that is set: "请输入密码！"
    PasswordNotSet,  // typed, but his password is empty
    WrongPassword,   // "密码错误，请重新输入密码！"
    Failed,          // database error; the session is as it was
};

struct Result {
    Outcome outcome = Outcome::Failed;
    QString error;   // the database's complaint, as the clerk reads it
};

// Checks name and password; on a match the operator and his rights become
// CurrentOperator() (an old-style password is stored again as a hash).
Result logIn(const QSqlDatabase &db, const QString &name, const QString &password);

// What the login says of an outcome other than Done.
QString message(const Result &result, const QString &name);

} // namespace Login
