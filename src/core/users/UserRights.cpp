/*
 * Keeps operators, roles and their rights rows. It reads the rights tree and writes it back by
 * position, copies a role's rows to a new operator, spreads the price right onto the shared column
 * settings, and updates or deletes operators. Each writer works inside one Transaction and writes
 * its AuditLog entry before committing. Any early return leaves that transaction uncommitted.
 * updateOperator and deleteOperator re-count who may manage operators after their writes, within
 * the same transaction, and return a refusal instead of committing. Every query reports failure
 * through exec, which turns the driver's error into text for the user.
 */
#include "core/users/UserRights.h"

#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "core/base/TextCodec.h"
#include "core/customers/CategoryCodes.h"
#include "core/db/AuditLog.h"
#include "core/db/DatabaseError.h"
#include "core/db/Transaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace UserRights {

const QString SuperRole = QStringLiteral("超级管理员");
const QString OrdinaryRole = QStringLiteral("普通用户");
const QString PriceCode = QStringLiteral("0813");

namespace {

// Function codes have two digits per level.
const QString kCodeRule = QStringLiteral("222222222");

// readOperator reports a missing row with this exact text, and updateOperator compares against it
// to return Deleted instead of Failed.
const QString kNoSuchOperator = QStringLiteral("用户不存在");

// Writes the error only when the caller passed a place for it, so callers may pass null.
bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    if (error)
        *error = DatabaseError::userText(q.lastError());
    return false;
}

// rightsTable, nameColumn and keyColumn all branch on the same Table value, so a query built from
// them always addresses one table's own columns.
QString rightsTable(Table table)
{
    return table == Table::Role ? QStringLiteral("T_PartAuthority") : QStringLiteral("T_UserAuthority");
}

QString nameColumn(Table table)
{
    return table == Table::Role ? QStringLiteral("PartName") : QStringLiteral("UserName");
}

QString keyColumn(Table table)
{
    return table == Table::Role ? QStringLiteral("ID") : QStringLiteral("UserAuthorityID");
}

// Each right's code and function with whether it is held, in code order.
QList<std::pair<QString, bool>> heldRights(const QSqlDatabase &db, Table table, const QString &name, QString *error)
{
    // A failed query leaves this list empty, with the error already written.
    QList<std::pair<QString, bool>> rights;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Code, FunctionName, Authority from %1 where %2=? order by Code")
                      .arg(rightsTable(table), nameColumn(table)));
    q.addBindValue(name);
    if (exec(q, error))
        while (q.next())
            rights.append({q.value(0).toString() + u' ' + q.value(1).toString(), q.value(2).toInt() != 0});
    return rights;
}

// "权限 0813 价格: 无 → 有; …" over the rights whose holding changed.
QString rightsChanged(const QList<std::pair<QString, bool>> &before, const QList<std::pair<QString, bool>> &after)
{
    QStringList fields;
    QVariantList was, now;
    // Entries are paired by index up to the shorter list, so both lists must be one owner's rows
    // in code order. For example, ("0813 价格", false) before and ("0813 价格", true) after gives the
    // field "权限 0813 价格" going from 无 to 有.
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        fields << QStringLiteral("权限 ") + after[i].first;
        was << (before[i].second ? QStringLiteral("有") : QStringLiteral("无"));
        now << (after[i].second ? QStringLiteral("有") : QStringLiteral("无"));
    }
    return AuditLog::changes(fields, was, now);
}

QString joined(const QStringList &parts)
{
    QStringList filled = parts;
    // Null and empty QStrings compare equal, so both are dropped: {"a", "", "b"} gives "a; b".
    filled.removeAll(QString());
    return filled.join(QStringLiteral("; "));
}

// Whether each operator who can log in holds the right to manage operators:
// the Authority of his row at that position, in creation order.
bool managers(const QSqlDatabase &db, QHash<QString, bool> *result, QString *error)
{
    QSqlQuery users(db);
    users.prepare(QStringLiteral("select UserName from admin where IsUser<>0"));
    if (!exec(users, error))
        return false;
    while (users.next())
        result->insert(users.value(0).toString().trimmed(), false);
    QSqlQuery rows(db);
    // Sorting by name and then by ID keeps each operator's rows together and in creation order,
    // which is what the position count relies on.
    rows.prepare(QStringLiteral("select UserName, Authority from T_UserAuthority order by UserName, UserAuthorityID"));
    if (!exec(rows, error))
        return false;
    QString current;
    int position = 0;
    while (rows.next()) {
        const QString name = rows.value(0).toString();
        if (name != current) {
            current = name;
            position = 0;
        }
        // Positions start at 1, so only the 26th row of each operator is looked at.
        if (++position == ManageOperatorsPosition) {
            // Keys are trimmed to match the trimmed admin names. Rows whose owner cannot log in
            // are ignored.
            const QString key = name.trimmed();
            if (result->contains(key))
                (*result)[key] = rows.value(1).toBool();
        }
    }
    return true;
}

// The operators' rights as they stand now (inside the caller's transaction)
// keep someone able to manage operators, and currentOperator among them when
// he had the right before.
Outcome checkManagers(const QSqlDatabase &db, const QString &currentOperator, bool currentWasManager,
                      QString *error)
{
    QHash<QString, bool> now;
    if (!managers(db, &now, error))
        return Outcome::Failed;
    // Self is checked first, and only for an operator who had the right and can still log in. If A
    // and B both manage operators and A removes his own right, the result is Self even though B
    // keeps it.
    if (currentWasManager && now.contains(currentOperator) && !now.value(currentOperator))
        return Outcome::Self;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value())
            return Outcome::Done;
    // Reached only when not a single operator who can log in holds the right.
    return Outcome::LastManager;
}

bool isManager(const QSqlDatabase &db, const QString &name, bool *manager, QString *error)
{
    QHash<QString, bool> all;
    if (!managers(db, &all, error))
        return false;
    *manager = all.value(name.trimmed(), false);
    return true;
}

} // namespace

int permitOfRole(const QString &role)
{
    // The role is compared literally, so a differently spelled ordinary role gets 0.
    return role == OrdinaryRole ? 1 : 0;
}

QString codeOfNode(int nodeCode)
{
    QString code = QString::number(nodeCode);
    // Codes have two digits per level, so only 1- and 3-digit numbers need a leading zero: 5 gives
    // "05", 813 gives "0813", and 1205 stays "1205".
    if (code.size() == 1 || code.size() == 3)
        code.prepend(u'0');
    return code;
}

bool readTree(const QSqlDatabase &db, Table table, const QString &name, QList<TreeRow> *rows, QString *error)
{
    // Cleared first, so a failed query leaves the list empty.
    rows->clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Code, FunctionName, Tag from %1 where %2=? order by Code")
                      .arg(rightsTable(table), nameColumn(table)));
    q.addBindValue(name);
    if (!exec(q, error))
        return false;
    while (q.next()) {
        TreeRow row;
        row.code = q.value(0).toString().trimmed();
        row.text = q.value(1).toString().trimmed();
        row.level = CategoryCodeLevel(kCodeRule, row.code);
        row.tag = q.value(2).toInt();
        // Converting to a number drops the leading zero ("0813" becomes 813); codeOfNode turns it
        // back.
        row.nodeCode = row.code.toInt();
        rows->append(row);
    }
    return true;
}

bool writeTree(const QSqlDatabase &db, Table table, const QString &name, const QList<NodeState> &nodes,
               QString *error)
{
    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("select %1, Code, Authority from %2 where %3=? order by Code")
                         .arg(keyColumn(table), rightsTable(table), nameColumn(table)));
    rows.addBindValue(name);
    if (!exec(rows, error))
        return false;
    struct Change {
        QVariant key;
        int tag;
        bool authority;
    };
    QList<Change> changes;
    // Rows and nodes are paired by index. When the codes differ, that pair is skipped without
    // shifting the rest, so a tree with a node missing leaves every later row unchanged.
    for (int i = 0; rows.next() && i < nodes.size(); ++i) {
        const NodeState &node = nodes[i];
        if (codeOfNode(node.nodeCode) != rows.value(1).toString())
            continue;
        // State 1 clears the right and 2 sets it; any other state keeps the stored value. The Tag
        // takes the state as given.
        const bool authority = node.state == 1 ? false : node.state == 2 ? true : rows.value(2).toBool();
        changes.append({rows.value(0), node.state, authority});
    }
    // All reads are finished before the first update runs on the same connection.
    rows.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("update %1 set Tag=?, Authority=? where %2=?").arg(rightsTable(table), keyColumn(table)));
    for (const Change &c : changes) {
        update.addBindValue(c.tag);
        update.addBindValue(c.authority ? 1 : 0);
        update.addBindValue(c.key);
        if (!exec(update, error))
            return false;
    }
    return true;
}

bool applyPriceRight(const QSqlDatabase &db, const QString &operatorName, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Authority from T_UserAuthority where UserName=? and Code=? order by UserAuthorityID"));
    q.addBindValue(operatorName);
    q.addBindValue(PriceCode);
    if (!exec(q, error))
        return false;
    // Only the first price row in creation order counts. With no row at all, the columns are
    // hidden.
    const bool show = q.next() && q.value(0).toBool();
    q.finish();
    QSqlQuery update(db);
    // This one setting covers the price columns of every grid, for every operator.
    update.prepare(QStringLiteral("update T_FieldShow set Show=? where DotSize=1 or DotSize=3"));
    update.addBindValue(show ? 1 : 0);
    return exec(update, error);
}

bool priceFields(const QSqlDatabase &db, const QString &gridKey, QStringList *fields, QString *error)
{
    QSqlQuery q(db);
    // The grid key is compared without regard to case. Found fields are appended to whatever
    // *fields already holds.
    q.prepare(QStringLiteral("select Field from T_FieldShow where lower(TableName)=lower(?) and (DotSize=1 or DotSize=3)"));
    q.addBindValue(gridKey);
    if (!exec(q, error))
        return false;
    while (q.next())
        *fields << q.value(0).toString();
    return true;
}

bool holdsPriceRight(const QSqlDatabase &db, int userId, bool *holds, QString *error)
{
    QSqlQuery q(db);
    // The rights rows are keyed by name, so the user ID is matched through admin. The first row in
    // creation order decides, and no row means false.
    q.prepare(QStringLiteral("select r.Authority from T_UserAuthority r join admin u on u.UserName = r.UserName "
                             "where u.UserID=? and r.Code=? order by r.UserAuthorityID"));
    q.addBindValue(userId);
    q.addBindValue(PriceCode);
    if (!exec(q, error))
        return false;
    *holds = q.next() && q.value(0).toBool();
    return true;
}

bool readOperator(const QSqlDatabase &db, int userId, Operator *op, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select UserID, UserName, PartName, Remark, IsUser from admin where UserID=?"));
    q.addBindValue(userId);
    if (!exec(q, error))
        return false;
    if (!q.next()) {
        if (error)
            *error = kNoSuchOperator;
        return false;
    }
    op->userId = q.value(0).toInt();
    op->name = q.value(1).toString();
    op->role = q.value(2).toString();
    op->remark = q.value(3).toString();
    op->isUser = q.value(4).toBool();
    return true;
}

bool readRole(const QSqlDatabase &db, int partId, QString *name, QString *remark, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select PartName, Remark from T_Part where PartID=?"));
    q.addBindValue(partId);
    if (!exec(q, error))
        return false;
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("角色不存在");
        return false;
    }
    *name = q.value(0).toString();
    *remark = q.value(1).toString();
    return true;
}

Outcome addOperator(const QSqlDatabase &db, const NewOperator &op, QString *error)
{
    const QString name = op.name.trimmed();
    if (name.isEmpty())
        return Outcome::NameEmpty;
    // The length is counted in GBK bytes, so a Chinese character counts as two.
    if (TextCodec::gbkByteLength(name) > kOperatorNameBytes)
        return Outcome::NameTooLong;
    if (op.role.isEmpty())
        return Outcome::RoleEmpty;
    // The check and the insert under one write lock: two workstations adding
    // one name at the same moment cannot both find it free.
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    QSqlQuery q(db);
    // The comparison ignores case, so "Li" and "li" count as the same name.
    q.prepare(QStringLiteral("select UserID from admin where lower(UserName)=lower(?)"));
    q.addBindValue(name);
    if (!exec(q, error))
        return Outcome::Failed;
    if (q.next())
        return Outcome::NameTaken;
    // Finished before the insert reuses the connection.
    q.finish();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
            "insert into admin (UserName, Password, Permit, PartName, Remark, IsUser) values (?, ?, ?, ?, ?, 1)"));
    insert.addBindValue(name);
    insert.addBindValue(PasswordHash::forStorage(op.password));
    insert.addBindValue(permitOfRole(op.role));
    insert.addBindValue(op.role);
    insert.addBindValue(op.remark);
    // The text is kept locally so the duplicate check can read it even when the caller passed no
    // error pointer. A unique-key failure the select did not catch still comes back as NameTaken.
    QString why;
    if (!exec(insert, &why)) {
        if (error)
            *error = why;
        return DatabaseError::isDuplicate(why) ? Outcome::NameTaken : Outcome::Failed;
    }
    // The copy keeps the role's row order, which fixes the positions the
    // login reads the rights by.
    QSqlQuery copy(db);
    copy.prepare(QStringLiteral("insert into T_UserAuthority (UserName, Code, FunctionName, Authority, Tag) "
                                "select ?, Code, FunctionName, Authority, Tag from T_PartAuthority "
                                "where PartName=? order by ID"));
    copy.addBindValue(name);
    copy.addBindValue(op.role);
    // A role with no rights rows copies nothing, and the operator is still added.
    if (!exec(copy, error))
        return Outcome::Failed;
    // The log entry is written inside the transaction, so it commits together with the rows or not
    // at all.
    if (!AuditLog::write(db, {AuditLog::Insert, QStringLiteral("admin"), name,
                              AuditLog::rowSummary({QStringLiteral("UserName"), QStringLiteral("PartName"),
                                                    QStringLiteral("Remark")},
                                                   {name, op.role, op.remark}), {}},
                         error))
        return Outcome::Failed;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome updateOperator(const QSqlDatabase &db, const OperatorChange &change, const QString &currentOperator,
                       QString *error)
{
    // The write lock first: the row read below stays as read until the unit ends.
    Transaction transaction(db, Transaction::Mode::Immediate);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    Operator op;
    QString why;
    // The text is kept locally so that a missing row can be told apart from any other failure.
    if (!readOperator(db, change.userId, &op, &why)) {
        if (error)
            *error = why;
        return why == kNoSuchOperator ? Outcome::Deleted : Outcome::Failed;
    }
    // Only role and remark are compared. A null asRead skips the check.
    if (change.asRead && (op.role != change.asRead->role || op.remark != change.asRead->remark))
        return Outcome::Changed;
    bool wasManager = false;
    // Read before any write, so checkManagers can tell whether the current operator is about to
    // lose a right he held.
    if (!isManager(db, currentOperator, &wasManager, error))
        return Outcome::Failed;
    const auto rightsBefore = heldRights(db, Table::Operator, op.name, error);
    QSqlQuery update(db);
    // The password is bound first only when it is set, matching where its placeholder sits in that
    // statement.
    if (change.password.isEmpty()) {
        update.prepare(QStringLiteral("update admin set PartName=?, Remark=?, Permit=? where UserID=?"));
    } else {
        update.prepare(QStringLiteral("update admin set Password=?, PartName=?, Remark=?, Permit=? where UserID=?"));
        update.addBindValue(PasswordHash::forStorage(change.password));
    }
    update.addBindValue(change.role);
    update.addBindValue(change.remark);
    update.addBindValue(permitOfRole(change.role));
    update.addBindValue(change.userId);
    // The rights rows are found by the stored name, not by the user ID.
    if (!exec(update, error) || !writeTree(db, Table::Operator, op.name, change.tree, error))
        return Outcome::Failed;
    // Trimmed to match the trimmed keys that managers builds.
    const Outcome kept = checkManagers(db, currentOperator.trimmed(), wasManager, error);
    if (kept != Outcome::Done)
        return kept;
    // Done for the operator who is logged in, whose own rights may have changed just now.
    if (!applyPriceRight(db, currentOperator, error))
        return Outcome::Failed;
    const QString detail = joined(
            {AuditLog::changes({QStringLiteral("PartName"), QStringLiteral("Remark")}, {op.role, op.remark},
                               {change.role, change.remark}),
             change.password.isEmpty() ? QString() : QStringLiteral("Password: 已更改"),
             rightsChanged(rightsBefore, heldRights(db, Table::Operator, op.name, error))});
    // No log entry is written when neither the fields, the password nor any right changed.
    if (!detail.isEmpty() && !AuditLog::write(db, {AuditLog::Update, QStringLiteral("admin"), op.name, detail, {}}, error))
        return Outcome::Failed;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome updateRole(const QSqlDatabase &db, int partId, const QList<NodeState> &tree, const QString &currentOperator,
                   QString *error)
{
    QString name, remark;
    // The role is read before the transaction begins.
    if (!readRole(db, partId, &name, &remark, error))
        return Outcome::Failed;
    Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    const auto rightsBefore = heldRights(db, Table::Role, name, error);
    // There is no manager check here, because managers reads only the operators' own rows, which a
    // role edit does not touch.
    if (!writeTree(db, Table::Role, name, tree, error) || !applyPriceRight(db, currentOperator, error))
        return Outcome::Failed;
    const QString detail = rightsChanged(rightsBefore, heldRights(db, Table::Role, name, error));
    if (!detail.isEmpty() && !AuditLog::write(db, {AuditLog::Update, QStringLiteral("T_Part"), name, detail, {}}, error))
        return Outcome::Failed;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome deleteOperator(const QSqlDatabase &db, int userId, const QString &currentOperator, QString *error)
{
    // The administrator account is refused before anything is read.
    if (userId == AdministratorId)
        return Outcome::Administrator;
    Operator op;
    if (!readOperator(db, userId, &op, error))
        return Outcome::Failed;
    // Names are compared trimmed, so padding does not let an operator delete himself.
    if (op.name.trimmed() == currentOperator.trimmed())
        return Outcome::Self;

    Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    QSqlQuery del(db);
    del.prepare(QStringLiteral("delete from admin where UserID=?"));
    del.addBindValue(userId);
    if (!exec(del, error))
        return Outcome::Failed;
    QSqlQuery rights(db);
    rights.prepare(QStringLiteral("delete from T_UserAuthority where UserName=?"));
    // Rights rows are keyed by the stored name, not by the user ID.
    rights.addBindValue(op.name);
    if (!exec(rights, error))
        return Outcome::Failed;
    // With an empty name and false, Self cannot occur; only LastManager can be returned. Deleting
    // the only operator who can manage operators is refused before commit.
    const Outcome kept = checkManagers(db, QString(), false, error);
    if (kept != Outcome::Done)
        return kept;
    if (!AuditLog::write(db, {AuditLog::Delete, QStringLiteral("admin"), op.name,
                              AuditLog::rowSummary({QStringLiteral("UserName"), QStringLiteral("PartName"),
                                                    QStringLiteral("Remark")},
                                                   {op.name, op.role, op.remark}), {}},
                         error))
        return Outcome::Failed;
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

} // namespace UserRights
