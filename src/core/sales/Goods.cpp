/*
 * Keeps the goods catalogue in T_Goods: lookups, list statements, and adding, saving and deleting
 * rows through a goods dataset. add and update check first, inside a Transaction, that no other
 * row holds the code (codeTaken). They then write the Record's fields into the dataset's current
 * row (setFields) and post it. A failed step cancels the edit, and failed() reports a
 * duplicate-key error text as Duplicate. When update changes a code, it rewrites the bill lines'
 * GoodsCode in the same transaction. It rolls back and reads the dataset again if that fails.
 */
#include "core/sales/Goods.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/db/SearchStatement.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace Goods {

namespace {

const QString GoodsTable = QStringLiteral("T_Goods");

// Whether a goods row other than exceptId has this code.
int codeTaken(const QSqlDatabase &db, const QString &code, const QVariant &exceptId, QString *error)
{
    // Gives 1 when the code is taken, 0 when it is free, and -1 with error set when the query
    // fails. Callers refuse on any nonzero value, and pass a local error so it is never null.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from T_Goods where GoodsCode=? and Goodsid<>?"));
    q.addBindValue(code);
    // An absent or null id, as from add, binds -1, so no row with a real id is left out of the
    // count.
    q.addBindValue(exceptId.isValid() && !exceptId.isNull() ? exceptId : QVariant(-1));
    if (!q.exec() || !q.next()) {
        *error = DatabaseError::userText(q.lastError());
        return -1;
    }
    // A code held by two rows still gives 1, not 2.
    return q.value(0).toInt() > 0 ? 1 : 0;
}

bool setFields(Dataset *goods, const Record &r)
{
    // Thirteen columns, written in this order; jg gets the double price and every other column
    // gets text.
    const std::pair<const char *, QVariant> values[] = {
        {"Category", r.category}, {"GoodsCode", r.code}, {"GoodsName", r.name}, {"GoodsUnit", r.unit},
        {"InPrice", r.inPrice}, {"SalePrice", r.salePrice}, {"CostPrice", r.costPrice}, {"Units", r.units},
        {"ys", r.ys}, {"sc", r.sc}, {"jg", r.price}, {"Memo", r.memo}, {"tm", r.tm},
    };
    // Stops at the first field the dataset refuses, leaving the row partly set; callers then
    // cancel it.
    for (const auto &[field, value] : values)
        if (!goods->setFieldValue(QString::fromLatin1(field), value))
            return false;
    return true;
}

Result failed(const QString &error)
{
    // A unique-key rejection at post or commit is reported as Duplicate, the same as a code found
    // by codeTaken.
    return {DatabaseError::isDuplicate(error) ? Outcome::Duplicate : Outcome::Failed, error};
}

} // namespace

std::optional<double> parsePrice(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

Record fromCurrent(const Dataset &g)
{
    Record r;
    // Only the category is trimmed; the other texts stay exactly as stored.
    r.category = g.fieldText(QStringLiteral("Category")).trimmed();
    r.code = g.fieldText(QStringLiteral("GoodsCode"));
    r.name = g.fieldText(QStringLiteral("GoodsName"));
    r.unit = g.fieldText(QStringLiteral("GoodsUnit"));
    r.units = g.fieldText(QStringLiteral("Units"));
    r.salePrice = g.fieldText(QStringLiteral("SalePrice"));
    r.inPrice = g.fieldText(QStringLiteral("InPrice"));
    r.costPrice = g.fieldText(QStringLiteral("CostPrice"));
    r.ys = g.fieldText(QStringLiteral("ys"));
    r.sc = g.fieldText(QStringLiteral("sc"));
    r.tm = g.fieldText(QStringLiteral("tm"));
    r.memo = g.fieldText(QStringLiteral("Memo"));
    // jg is read as a value, so a null price gives 0.
    r.price = g.fieldValue(QStringLiteral("jg")).toDouble();
    return r;
}

// An exact match; when several rows share the code, the lowest Goodsid wins. No row gives nullopt
// with error untouched, so the caller can tell "not found" from a failure.
std::optional<Record> find(const QSqlDatabase &db, const QString &code, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select Category, GoodsCode, GoodsName, GoodsUnit, Units, SalePrice, InPrice, CostPrice, "
                             "ys, sc, tm, Memo, jg from T_Goods where GoodsCode=? order by Goodsid"));
    q.addBindValue(code);
    if (!q.exec()) {
        if (error)
            *error = DatabaseError::userText(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    Record r;
    // These pointers follow the select list's order; index 12, read after the loop, is jg.
    QString *texts[] = {&r.category, &r.code, &r.name, &r.unit, &r.units, &r.salePrice, &r.inPrice,
                        &r.costPrice, &r.ys, &r.sc, &r.tm, &r.memo};
    for (int i = 0; i < 12; ++i)
        *texts[i] = q.value(i).toString();
    r.price = q.value(12).toDouble();
    return r;
}

QString allStatement()
{
    return QStringLiteral("select * from T_Goods");
}

QString categoryStatement(const QString &categoryCode, QVariantMap *params)
{
    params->clear();
    // A prefix match, so category "01" becomes "01%" and matches 01, 0101 and 010203, the category
    // and all categories under it.
    params->insert(QStringLiteral("Category"), categoryCode.trimmed() + u'%');
    return QStringLiteral("select * from T_Goods where Category like :Category");
}

QString searchStatement(const QString &code, const QString &name, const QString &unit, QVariantMap *params)
{
    SearchStatement s(QStringLiteral("select * from T_Goods where "));
    const std::pair<const char *, const QString *> boxes[] = {
        {"GoodsCode", &code}, {"GoodsName", &name}, {"GoodsUnit", &unit}};
    for (const auto &[column, text] : boxes)
        if (!text->isEmpty())
            s.addContains(QLatin1String(column), *text);
    // With every box empty the full list is used, and params is cleared so no earlier values stay
    // bound.
    if (s.isEmpty()) {
        params->clear();
        return allStatement();
    }
    *params = s.params();
    return s.sql();
}

Result add(Dataset *goods, const Record &record)
{
    // A closed dataset is opened on a statement that matches no row, so append has the columns
    // without loading the catalogue.
    if (!goods->isOpen() && !goods->open(QStringLiteral("select * from T_Goods where Goodsid=-1")))
        return {Outcome::Failed, goods->lastError()};
    QSqlDatabase db = goods->database();
    Transaction t(db);
    if (!t.isActive())
        return {Outcome::Failed, t.lastError()};
    QString error;
    // An empty id counts every row holding the code.
    const int taken = codeTaken(db, record.code, QVariant(), &error);
    if (taken != 0)
        return {taken > 0 ? Outcome::Duplicate : Outcome::Failed, error};
    if (!goods->append() || !setFields(goods, record) || !goods->post()) {
        error = goods->lastError();
        // Drops the appended, half-filled row from the dataset before returning.
        goods->cancel();
        return failed(error);
    }
    if (!t.commit()) {
        error = t.lastError();
        // The posted row did not reach the database, so the dataset is read again to match it.
        goods->refresh();
        return failed(error);
    }
    return {Outcome::Saved, {}};
}

Result update(Dataset *goods, const Record &record, bool overwrite)
{
    if (!goods->isOpen() || goods->currentRow() < 0)
        return {Outcome::Failed, QStringLiteral("没有当前商品")};
    QSqlDatabase db = goods->database();
    // The id and the old code are read before edit and setFields overwrite the current row; the
    // comparison is exact, so a change of case counts as a rename.
    const QVariant id = goods->fieldValue(QStringLiteral("Goodsid"));
    const QString oldCode = goods->fieldText(QStringLiteral("GoodsCode"));
    const bool renamed = oldCode != record.code;
    Transaction t(db);
    if (!t.isActive())
        return {Outcome::Failed, t.lastError()};
    QString error;
    if (renamed) {
        // The row's own id is passed so it is not counted against itself.
        const int taken = codeTaken(db, record.code, id, &error);
        if (taken != 0)
            return {taken > 0 ? Outcome::Duplicate : Outcome::Failed, error};
    }
    // overwrite picks postOverwriting, which the header says accepts a row another workstation
    // changed or deleted; post refuses it.
    if (!goods->edit() || !setFields(goods, record) || !(overwrite ? goods->postOverwriting() : goods->post())) {
        error = goods->lastError();
        goods->cancel();
        return failed(error);
    }
    if (renamed) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update T_SALEDetail set GoodsCode=? where GoodsCode=?"));
        q.addBindValue(record.code);
        q.addBindValue(oldCode);
        if (!q.exec()) {
            error = DatabaseError::userText(q.lastError());
            // The edit is already posted in this transaction, so it is rolled back and the dataset
            // reread to drop the unsaved values.
            t.rollback();
            goods->refresh();
            return {Outcome::Failed, error};
        }
    }
    if (!t.commit()) {
        error = t.lastError();
        goods->refresh();
        return failed(error);
    }
    return {Outcome::Saved, {}};
}

bool setAutoCodeSwitch(const QSqlDatabase &db, bool on, QString *error)
{
    QSqlQuery q(db);
    // No where clause: every row of T_SoftInfo gets the switch.
    q.prepare(QStringLiteral("update T_SoftInfo set F_GoodsCode=?"));
    q.addBindValue(on ? 1 : 0);
    if (q.exec())
        return true;
    if (error)
        *error = DatabaseError::userText(q.lastError());
    return false;
}

Result remove(Dataset *goods)
{
    if (!goods->isOpen() || goods->currentRow() < 0)
        return {Outcome::Failed, QStringLiteral("没有当前商品")};
    // A single delete with no transaction; T_SALEDetail rows with this code are left as they are.
    if (!goods->deleteCurrent())
        return {Outcome::Failed, goods->lastError()};
    return {Outcome::Saved, {}};
}

} // namespace Goods
