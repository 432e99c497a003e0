#pragma once
#include <QString>
#include <QTextStream>
#include <memory>

class CliDatabase;

// The operator a command runs as. Every command that reads or writes the
// shop's data logs in first, as the login window does: --user NAME with the
// password from --password-file FILE (one line, readable by its owner
// alone) or typed on the terminal without echo; AFTERSALES_USER and
// AFTERSALES_PASSWORD_FILE stand for the two options.
namespace CliLogin {

struct Credentials {
    QString user;          // --user, else AFTERSALES_USER
    QString passwordFile;  // --password-file, else AFTERSALES_PASSWORD_FILE
};

// What a command asks of its operator.
enum : int {
    NoOperator = -1,   // touches no shop data
    AnyOperator = 0,   // any operator who can log in
};

// Logs the operator in on the database db names (as --db does) and checks
// that he holds right (a rights position, or AnyOperator). Returns 0 when he
// may go on; otherwise the exit code, the reason written to err: 2 when no
// operator is given and no terminal can ask, 1 for a refused password or a
// missing right.
// The connection the operator logged in on is kept in *session for the
// command.
int logIn(const QString &db, const Credentials &given, int right, QTextStream &err,
          std::unique_ptr<CliDatabase> *session);

} // namespace CliLogin
