/*
 * Keeps the category tables, rows of a numeric code and a name, as a tree in which a code sits
 * under the stored codes that begin it. buildNodes links each node to its parent by index, and
 * proposeCode suggests the next free two-digit code under a parent. Adding, renaming, deleting and
 * setting a warranty each check and write inside one transaction, record changes through AuditLog,
 * and commit last. A function given a table confirms it has code and name columns before any query
 * names it; failures come back as text through an error pointer or the Proposal's error.
 */
#include "core/customers/CategoryTree.h"
#include "core/db/AuditLog.h"
#include "core/customers/CategoryCodes.h"
#include "core/db/DatabaseError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace CategoryTree {

namespace {

// Accepts ASCII digits only; an empty text counts as all digits.
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool fail(QString *error, const QSqlQuery &q)
{
    if (error)
        *error = DatabaseError::userText(q.lastError());
    return false;
}

// Whether a row of the table has exactly this code.
int codeExists(const QSqlDatabase &db, const QString &table, const QString &code, QString *error)
{
    // Gives 1 when the code is stored and 0 when it is not; a failed query gives -1 and sets
    // error.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where code=?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next()) {
        fail(error, q);
        return -1;
    }
    return q.value(0).toInt() > 0 ? 1 : 0;
}

// The two-digit number of a child code, 1 to 99, or 0 when it is not one.
int childNumber(const QString &code)
{
    // "0105" gives 5; a tail of "00" gives 0, so it marks no child number.
    const QString tail = code.right(2);
    if (tail.size() != 2 || !allDigits(tail))
        return 0;
    return tail.toInt();
}

QString childCode(const QString &parent, int number)
{
    // Parent "01" and 7 give "0107".
    return parent + QString::number(number).rightJustified(2, u'0');
}

} // namespace

QString Node::text() const
{
    return nodeText(code, name);
}

QString nodeText(const QString &code, const QString &name)
{
    // Code "01" and name "家电" give "01-家电"; codeOfNodeText reads the code back from the text
    // before the first dash.
    return code.trimmed() + u'-' + name.trimmed();
}

QString codeOfNodeText(const QString &text)
{
    const int dash = text.indexOf(u'-');
    // A text without a dash is taken whole as a code.
    return dash < 0 ? text : text.left(dash);
}

QVector<Node> buildNodes(const QList<std::pair<QString, QString>> &rowsInCodeOrder)
{
    QVector<Node> nodes;
    // The path from the root to the last node added: in code order every
    // ancestor comes before its descendants.
    QVector<int> path;
    for (const auto &[rawCode, rawName] : rowsInCodeOrder) {
        Node n;
        n.code = rawCode.trimmed();
        n.name = rawName.trimmed();
        n.level = CategoryCodeLevel(kCategoryCodeRule, n.code);
        // Codes whose length matches no level, such as "010", are left out of the tree.
        if (n.level < 1)
            continue;
        // Pops entries until the top of the path is a shorter prefix of this code. With rows "01",
        // "0101" and "02", the path is [01, 0101] when "02" comes; it empties, so "02" gets parent
        // -1.
        while (!path.isEmpty()) {
            const QString &above = nodes[path.last()].code;
            if (above.size() < n.code.size() && n.code.startsWith(above))
                break;
            path.removeLast();
        }
        // A code whose direct parent row is missing hangs under its nearest stored prefix, or at
        // the root when there is none.
        n.parent = path.isEmpty() ? -1 : path.last();
        nodes.append(n);
        path.append(int(nodes.size()) - 1);
    }
    return nodes;
}

bool isCategoryTable(const QSqlDatabase &db, const QString &table)
{
    // The table must exist, with its name matched in any case, and hold both a code column and a
    // name column.
    if (table.isEmpty() || !db.tables().contains(table, Qt::CaseInsensitive))
        return false;
    return !SqlDialect::checkedColumn(db, table, QStringLiteral("code")).isEmpty()
           && !SqlDialect::checkedColumn(db, table, QStringLiteral("name")).isEmpty();
}

namespace {
bool checkTable(const QSqlDatabase &db, const QString &table, QString *error)
{
    // Runs before any SQL that names the table, so a table only reaches a query once it is known
    // to have both columns.
    if (isCategoryTable(db, table))
        return true;
    if (error)
        *error = QStringLiteral("分类表 %1 不存在").arg(table);
    return false;
}

bool readCodes(const QSqlDatabase &db, const QString &table, QStringList *codes, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select code from ") + table + QStringLiteral(" order by code")))
        return fail(error, q);
    while (q.next())
        codes->append(q.value(0).toString().trimmed());
    return true;
}
} // namespace

bool loadNodes(const QSqlDatabase &db, const QString &table, QVector<Node> *nodes, QString *error)
{
    if (!checkTable(db, table, error))
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Sorted by code, as buildNodes needs.
    if (!q.exec(QStringLiteral("select code, name from ") + table + QStringLiteral(" order by code")))
        return fail(error, q);
    QList<std::pair<QString, QString>> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    *nodes = buildNodes(rows);
    return true;
}

QString proposeCode(const QStringList &codes, const QString &selected, Placement placement)
{
    // With no codes at all, the first proposal is "01" whatever is selected.
    if (codes.isEmpty())
        return QStringLiteral("01");
    QString p = selected.trimmed();
    // A selection of "0" counts as none, so a child goes in at the top level.
    if (p == u"0")
        p.clear();
    // The parent under which the new node goes.
    QString parent;
    if (placement == Placement::Child)
        parent = p;
    else
        parent = p.size() >= 2 ? p.left(p.size() - 2) : QString();

    QVector<bool> used(100, false);
    int highest = 0;
    for (const QString &c : codes) {
        if (c.size() != parent.size() + 2 || !c.startsWith(parent))
            continue;
        const int n = childNumber(c);
        if (n > 0) {
            used[n] = true;
            highest = qMax(highest, n);
        }
    }
    // Children "0101" and "0103" under the parent "01" give "0104": one past the highest, with
    // gaps left as they are.
    if (highest < 99)
        return childCode(parent, highest + 1);
    // Once 99 is used, the lowest free number from 1 to 98 fills a gap; when none is free, the
    // code comes back empty.
    for (int n = 1; n < 99; ++n)
        if (!used[n])
            return childCode(parent, n);
    return QString();
}

Proposal proposeCode(const QSqlDatabase &db, const QString &table, const QString &selected, Placement placement)
{
    Proposal result;
    QStringList codes;
    if (!checkTable(db, table, &result.error) || !readCodes(db, table, &codes, &result.error))
        return result;
    result.code = proposeCode(codes, selected, placement);
    result.exhausted = result.code.isEmpty();
    return result;
}

CodeCheck checkNewCode(const QSqlDatabase &db, const QString &table, const QString &rawCode, QString *error)
{
    const QString code = rawCode.trimmed();
    // The checks run in this order, so a code that fails several of them gets the outcome of the
    // first.
    if (!allDigits(code))
        return CodeCheck::NotNumber;
    // "010" is BadRule for its odd length; twenty digits, more than nine levels hold, match no
    // level.
    if (code.size() % 2 != 0 || (!code.isEmpty() && CategoryCodeLevel(kCategoryCodeRule, code) < 1))
        return CodeCheck::BadRule;
    if (!checkTable(db, table, error))
        return CodeCheck::Error;
    int exists = codeExists(db, table, code, error);
    if (exists < 0)
        return CodeCheck::Error;
    if (exists > 0)
        return CodeCheck::Duplicate;
    // A two-digit code is top level; a longer code needs its parent, the code without its last two
    // digits, to be stored: "0105" needs "01".
    if (code.size() != 2) {
        exists = codeExists(db, table, code.left(qMax(0, int(code.size()) - 2)), error);
        if (exists < 0)
            return CodeCheck::Error;
        if (exists == 0)
            return CodeCheck::NoParent;
    }
    return CodeCheck::Ok;
}

CodeCheck addCategory(const QSqlDatabase &db, const QString &table, const QString &code, const QString &name,
                      QString *error)
{
    // The check and the insert under one write lock; the unique index
    // refuses a code another writer stored all the same.
    Transaction t(db, Transaction::Mode::Immediate);
    // A transaction that cannot begin stops the work before the check.
    if (!t.isActive()) {
        if (error)
            *error = t.lastError();
        return CodeCheck::Error;
    }
    const CodeCheck check = checkNewCode(db, table, code, error);
    if (check != CodeCheck::Ok)
        return check;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into ") + table + QStringLiteral(" (code, name) values (?, ?)"));
    q.addBindValue(code.trimmed());
    q.addBindValue(name.trimmed());
    if (!q.exec()) {
        fail(error, q);
        // The database's refusal of a duplicate is reported as Duplicate, and any other failure as
        // Error.
        return DatabaseError::isDuplicate(DatabaseError::userText(q.lastError())) ? CodeCheck::Duplicate : CodeCheck::Error;
    }
    // The audit row is written inside the same transaction; when it fails, commit is never
    // reached.
    if (!AuditLog::write(db,
                         {AuditLog::Insert, table, code.trimmed(),
                          QStringLiteral("code=%1, name=%2").arg(code.trimmed(), name.trimmed()), {}},
                         error))
        return CodeCheck::Error;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return CodeCheck::Error;
    }
    return CodeCheck::Ok;
}

RenameOutcome renameCategory(const QSqlDatabase &db, const QString &table, const QString &rawCode,
                             const QString &name, QString *error)
{
    const QString code = rawCode.trimmed();
    if (code.isEmpty())
        return RenameOutcome::NoCode;
    if (!checkTable(db, table, error))
        return RenameOutcome::Error;
    Transaction t(db);
    if (!t.isActive()) {
        if (error)
            *error = t.lastError();
        return RenameOutcome::Error;
    }
    // The old name is read and the new one written in the same transaction, so the audit detail
    // pairs them.
    QSqlQuery old(db);
    old.prepare(QStringLiteral("select name from ") + table + QStringLiteral(" where code=?"));
    old.addBindValue(code);
    if (!old.exec()) {
        fail(error, old);
        return RenameOutcome::Error;
    }
    // A code with no row leaves the old value invalid; the update then changes nothing and Missing
    // comes back.
    const QVariant was = old.next() ? old.value(0) : QVariant();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update ") + table + QStringLiteral(" set name=? where code=?"));
    q.addBindValue(name.trimmed());
    q.addBindValue(code);
    if (!q.exec()) {
        fail(error, q);
        return RenameOutcome::Error;
    }
    if (q.numRowsAffected() == 0)
        return RenameOutcome::Missing;
    const QString detail = AuditLog::changes({QStringLiteral("name")}, {was}, {name.trimmed()});
    // An empty change detail writes no audit row.
    if (!detail.isEmpty() && !AuditLog::write(db, {AuditLog::Update, table, code, detail, {}}, error))
        return RenameOutcome::Error;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return RenameOutcome::Error;
    }
    return RenameOutcome::Ok;
}

namespace {

// The rows below code that the tree shows: longer codes starting with it
// that have a level (a code of odd length is not shown, and does not keep
// its parent from being deleted).
int shownChildren(const QSqlDatabase &db, const QString &table, const QString &code, QString *error)
{
    QSqlQuery q(db);
    // Every longer code that starts with this one counts, grandchildren as well as direct
    // children.
    q.prepare(QStringLiteral("select code from ") + table + QStringLiteral(" where length(code)>? and substr(code, 1, ?)=?"));
    q.addBindValue(code.size());
    q.addBindValue(code.size());
    q.addBindValue(code);
    if (!q.exec()) {
        fail(error, q);
        return -1;
    }
    int n = 0;
    while (q.next()) {
        const QString child = q.value(0).toString().trimmed();
        // Under "01", the rows "0101", "010" and "010101" count 2, because the odd-length "010"
        // does not count.
        n += allDigits(child) && child.size() % 2 == 0 && CategoryCodeLevel(kCategoryCodeRule, child) >= 1;
    }
    return n;
}

// The goods filed under a goods category's code.
int goodsFiled(const QSqlDatabase &db, const QString &table, const QString &code, QString *error)
{
    // Only the goods category table has goods filed under its codes; any other table counts none.
    if (table.compare(QLatin1String("Goods_Category"), Qt::CaseInsensitive) != 0)
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from T_Goods where Category=?"));
    q.addBindValue(code);
    if (!q.exec() || !q.next()) {
        fail(error, q);
        return -1;
    }
    return q.value(0).toInt();
}

} // namespace

DeleteOutcome deleteCategory(const QSqlDatabase &db, const QString &table, const QString &rawCode, QString *error,
                             int *count)
{
    const QString code = rawCode.trimmed();
    if (!checkTable(db, table, error))
        return DeleteOutcome::Error;
    // Under the write lock: no goods item is filed under the code between
    // the count and the delete.
    Transaction t(db, Transaction::Mode::Immediate);
    if (!t.isActive()) {
        if (error)
            *error = t.lastError();
        return DeleteOutcome::Error;
    }
    const int children = code.isEmpty() ? 0 : shownChildren(db, table, code, error);
    // Goods are counted only when no child is shown, and count reports whichever of the two
    // blocked the delete.
    const int goods = children == 0 ? goodsFiled(db, table, code, error) : 0;
    if (children < 0 || goods < 0)
        return DeleteOutcome::Error;
    if (count)
        *count = children > 0 ? children : goods;
    if (children > 0)
        return DeleteOutcome::HasChildren;
    if (goods > 0)
        return DeleteOutcome::HasGoods;
    QSqlQuery d(db);
    d.prepare(QStringLiteral("delete from ") + table + QStringLiteral(" where code=?"));
    d.addBindValue(code);
    if (!d.exec()) {
        fail(error, d);
        return DeleteOutcome::Error;
    }
    // Deleting a code that is not stored affects no row, writes no audit row and still returns Ok.
    if (d.numRowsAffected() > 0
        && !AuditLog::write(db, {AuditLog::Delete, table, code, QStringLiteral("code=%1").arg(code), {}}, error))
        return DeleteOutcome::Error;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return DeleteOutcome::Error;
    }
    return DeleteOutcome::Ok;
}

std::optional<int> ownWarranty(const QSqlDatabase &db, const QString &code, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Warranty from Goods_Category where code=?"));
    q.addBindValue(code.trimmed());
    if (!q.exec()) {
        fail(error, q);
        return std::nullopt;
    }
    // nullopt comes both for a failed query, with error then set, and for a missing row or a NULL
    // warranty.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

bool setWarranty(const QSqlDatabase &db, const QString &rawCode, std::optional<int> months, QString *error)
{
    const QString code = rawCode.trimmed();
    Transaction t(db);
    if (!t.isActive()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    const std::optional<int> was = ownWarranty(db, code, error);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update Goods_Category set Warranty=? where code=?"));
    // When there are no months, NULL is stored as a null integer value.
    q.addBindValue(months ? QVariant(*months) : QVariant(QMetaType(QMetaType::Int)));
    q.addBindValue(code);
    if (!q.exec()) {
        fail(error, q);
        return false;
    }
    // Both sides of the audit detail use an invalid value for "no warranty".
    auto shown = [](const std::optional<int> &m) { return m ? QVariant(*m) : QVariant(); };
    const QString detail = AuditLog::changes({QStringLiteral("Warranty")}, {shown(was)}, {shown(months)});
    if (!detail.isEmpty()
        && !AuditLog::write(db, {AuditLog::Update, QStringLiteral("Goods_Category"), code, detail, {}}, error))
        return false;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    return true;
}

} // namespace CategoryTree
