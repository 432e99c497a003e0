#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Operators, roles and their rights.
//
// An operator (table admin) belongs to a role (T_Part) and carries his own
// copy of the role's rights rows: T_PartAuthority for roles, T_UserAuthority
// for operators, one row per function with its code (two digits a group,
// four digits a function of the group), Authority (the right) and Tag (the
// state of its node in the rights tree: 1 unchecked, 2 checked, 3 partly
// checked). After a login the operator's rows are read in the order they were
// created and the n-th row switches right position n, so an operator's rows
// are always created in the order of his role's rows.
namespace UserRights {

// The two built-in roles, compared literally.
extern const QString SuperRole;    // "超级管理员"
extern const QString OrdinaryRole; // "普通用户"
// The operator account that can never be deleted.
constexpr int AdministratorId = 1;
// The right to manage operators, by position.
constexpr int ManageOperatorsPosition = 26;
// The function whose right decides whether the price columns are listed.
extern const QString PriceCode;    // "0813"

enum class Table { Role, Operator };

// A rights row as the tree shows it, in code order.
struct TreeRow {
    QString code;
    QString text;
    int level = 1;     // 1 group, 2 function
    int tag = 1;
    int nodeCode = 0;  // the code as a number, kept on the tree node ("0813" -> 813)
};

// The rights rows of a role or operator, ordered by code, with the level of
// each code under the two-digit rule.
bool readTree(const QSqlDatabase &db, Table table, const QString &name, QList<TreeRow> *rows, QString *error);

// The code a tree node's number stands for: 813 -> "0813", 1 -> "01",
// 10 -> "10".
QString codeOfNode(int nodeCode);

// The state of each node of the tree, in tree order.
struct NodeState {
    int nodeCode = 0;
    int state = 1;   // 1 unchecked, 2 checked, 3 partly checked
};

// Writes the tree back to the rights rows of a role or an operator: the i-th
// row in code order takes the i-th node's state as its Tag, and Authority
// false for 1, true for 2 and unchanged for 3, but only when the node's code
// is the row's code; other rows keep their values.
bool writeTree(const QSqlDatabase &db, Table table, const QString &name, const QList<NodeState> &nodes,
               QString *error);

// Shows the price columns (grid columns with DotSize 1 or 3) to everyone when
// operatorName (the operator who is logged in) has the price right, and hides
// them otherwise (also when he has no such row).
bool applyPriceRight(const QSqlDatabase &db, const QString &operatorName, QString *error);

// The price columns (DotSize 1 or 3) of a grid's layout, which an operator
// without the price right does not see, whatever the layout says.
bool priceFields(const QSqlDatabase &db, const QString &gridKey, QStringList *fields, QString *error);
// Whether the operator of this key holds the price right.
bool holdsPriceRight(const QSqlDatabase &db, int userId, bool *holds, QString *error);

// Permit of an operator of this role: 1 for ordinary users, else 0.
int permitOfRole(const QString &role);

struct Operator {
    int userId = 0;
    QString name;
    QString role;
    QString remark;
    bool isUser = true;
};
bool readOperator(const QSqlDatabase &db, int userId, Operator *op, QString *error);

enum class Outcome {
    Done,
    NameEmpty,        // "用户名不得为空!"
    NameTooLong,      // more than the 20 GBK bytes a session keeps
    RoleEmpty,        // "请给用户指定权限!"
    NameTaken,        // "用户名重复,请换一个用户名!"
    Administrator,    // "这是系统管理员帐号，不能删除"
    Self,             // the operator would lose his own right to manage operators
    LastManager,      // nobody would be left with the right to manage operators
    Changed,          // another workstation changed the operator since it was read
    Deleted,          // another workstation deleted the operator
    Failed,           // database error, in *error; nothing changed
};

struct NewOperator {
    QString name;
    QString password;   // stored as a hash; empty stays empty
    QString role;
    QString remark;
};
// One transaction: the admin row (IsUser true, so he can log in) and a copy of
// every rights row of his role, in the role table's order.
Outcome addOperator(const QSqlDatabase &db, const NewOperator &op, QString *error);

struct OperatorChange {
    int userId = 0;
    QString password;   // empty: the stored password is kept
    QString role;
    QString remark;
    QList<NodeState> tree;
    // The operator as the editor read him: his role and remark must still be
    // stored so, or the change is refused as Changed. Null: written over.
    const Operator *asRead = nullptr;
};
// One transaction: the admin row, the rights tree written back, and the price
// right applied for currentOperator. Refused (nothing changed) when
// currentOperator would lose his own right to manage operators, or when no
// operator who can log in would keep it.
Outcome updateOperator(const QSqlDatabase &db, const OperatorChange &change, const QString &currentOperator,
                       QString *error);

// One transaction: the role's rights tree written back and the price right
// applied for currentOperator. The role's own row is not changed.
Outcome updateRole(const QSqlDatabase &db, int partId, const QList<NodeState> &tree,
                   const QString &currentOperator, QString *error);
bool readRole(const QSqlDatabase &db, int partId, QString *name, QString *remark, QString *error);

// One transaction: the admin row and the operator's rights rows. Refused for
// the administrator account, for the operator who is logged in, and for the
// last operator who can manage operators.
Outcome deleteOperator(const QSqlDatabase &db, int userId, const QString &currentOperator, QString *error);

} // namespace UserRights
