#include "core/db/NameOrder.h"
#include "core/base/Pinyin.h"
#include "core/db/BoundStatement.h"
#include "core/db/Collation.h"
#include "core/db/DatabaseError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace NameOrder {

namespace {

struct KeyedColumn {
    const char *table;
    const char *rowKey;   // the row's key
    const char *column;   // the column a clerk sorts by
    bool personName;      // ordered by its reading; a code by itself
};

constexpr KeyedColumn KeyedColumns[] = {
    {"Custom", "custid", "Company", true},       {"Contact", "ContactID", "Company", true},
    {"T_Schedule", "ScheduleID", "Company", true}, {"T_Bill", "lD", "CustName", true},
    {"T_SALE", "SaleID", "CustName", true},      {"Custom", "custid", "CustCode", false},
    {"T_Goods", "Goodsid", "GoodsCode", false},
};

struct DateColumn {
    const char *table;
    const char *rowKey;
    const char *column;
};

constexpr DateColumn DateColumns[] = {
    {"Contact", "ContactID", "txDate"}, {"T_Schedule", "ScheduleID", "repairdate"},
    {"T_Bill", "lD", "BillDate"},      {"T_SALE", "SaleID", "BillDate"},
};

const QString kSuffix = QStringLiteral("Sort");

bool isPersonName(const QString &column)
{
    for (const KeyedColumn &c : KeyedColumns)
        if (c.personName && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString keyOf(const KeyedColumn &c)
{
    return QLatin1String(c.column) + kSuffix;
}

bool isSqlite(const QSqlDatabase &db)
{
    return !SqlDialect::isPostgres(db);
}

bool addColumn(const QSqlDatabase &db, const KeyedColumn &c, QString *error)
{
    const QString table = QLatin1String(c.table), column = keyOf(c);
    if (!SqlDialect::checkedColumn(db, table, column).isEmpty())
        return true;
    const bool ok = BoundStatement::exec(db, QStringLiteral("alter table %1 add column %2 TEXT").arg(table, column), {}, error);
    SqlDialect::forgetTables(db);
    return ok;
}

// The rows still without a key, found at each opening without reading the
// whole table: an index of those rows alone.
bool addMissingIndex(const QSqlDatabase &db, const KeyedColumn &c, QString *error)
{
    return BoundStatement::exec(db,
                                QStringLiteral("create index if not exists IX_%1_%2Missing on %1 (%3) where %2 is null")
                                        .arg(QLatin1String(c.table), keyOf(c), QLatin1String(c.rowKey)),
                                {}, error);
}

bool sameKey(const QVariant &made, const QVariant &stored)
{
    if (made.isNull() || stored.isNull())
        return made.isNull() && stored.isNull();
    return made.typeId() == stored.typeId() && made == stored;
}

// Rows read at a time while keys are made: memory stays bounded on a table
// of a million customers.
constexpr int kBatch = 5000;

bool writeKeys(QSqlQuery &update, const QList<std::pair<QVariant, QVariant>> &keys, QString *error)
{
    for (const auto &[id, made] : keys) {
        update.addBindValue(made);
        update.addBindValue(id);
        if (!update.exec()) {
            if (error)
                *error = DatabaseError::userText(update.lastError());
            return false;
        }
    }
    return true;
}

// Makes the keys of the rows that lack one, or, with every, of all rows,
// batch by batch in the order of the rows' keys; counts the keys written.
bool remake(const QSqlDatabase &db, const KeyedColumn &c, bool every, int *changed, QString *error)
{
    const QString table = QLatin1String(c.table), rowKey = QLatin1String(c.rowKey), column = QLatin1String(c.column);
    const QString key = keyOf(c);
    const QString which = every ? QString() : QStringLiteral(" and %1 is null and %2 is not null").arg(key, column);
    // The first batch from the start, each further one after the last row read.
    const QString readSql = QStringLiteral("select %1, %2, %3 from %4 where %1 %5%6 order by %1 limit %7")
                                    .arg(rowKey, column, key, table);
    const QString firstBatch = readSql.arg(QStringLiteral("is not null"), which).arg(kBatch);
    const QString nextBatch = readSql.arg(QStringLiteral("> ?"), which).arg(kBatch);
    QSqlQuery rows(db), update(db);
    rows.setForwardOnly(true);
    if (!update.prepare(QStringLiteral("update %1 set %2=? where %3=?").arg(table, key, rowKey))) {
        if (error)
            *error = DatabaseError::userText(update.lastError());
        return false;
    }
    QVariant after;
    for (int read = kBatch; read == kBatch;) {
        if (!(after.isValid() ? BoundStatement::exec(rows, nextBatch, {after}, error)
                              : BoundStatement::exec(rows, firstBatch, {}, error)))
            return false;
        // Read first: the server gives no rows of one statement while another runs.
        QList<std::pair<QVariant, QVariant>> keys;
        read = 0;
        while (rows.next()) {
            ++read;
            after = rows.value(0);
            QVariant made = keyValue(db, column, rows.value(1));
            if (!sameKey(made, rows.value(2)))
                keys.append({after, std::move(made)});
        }
        rows.finish();
        if (!writeKeys(update, keys, error))
            return false;
        *changed += int(keys.size());
    }
    return true;
}

QStringList sqliteIndexes(const QSqlDatabase &db, const QString &table)
{
    QStringList names;
    QSqlQuery q(db);
    if (BoundStatement::read(db, q, QStringLiteral("select name from sqlite_master where type='index' and tbl_name=?"), {table}))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

// On SQLite the keys' index is named after the collator version that made
// them: a database whose keys an earlier version made (the pinyin text
// itself, or sort keys of another ICU) has its keys made again and the
// index replaced.
bool sqliteKeyIndex(const QSqlDatabase &db, const KeyedColumn &c, QString *error)
{
    const QString table = QLatin1String(c.table), key = keyOf(c);
    const QString prefix = QStringLiteral("IX_%1_%2_").arg(table, key);
    const QString current = prefix + Collation::sortKeyVersion();
    const QStringList indexes = sqliteIndexes(db, table);
    if (indexes.contains(current, Qt::CaseInsensitive))
        return true;
    for (const QString &old : indexes)
        if (old.startsWith(prefix, Qt::CaseInsensitive)
            && !BoundStatement::exec(db, QStringLiteral("drop index %1").arg(old), {}, error))
            return false;
    int changed = 0;
    return remake(db, c, true, &changed, error)
           && BoundStatement::exec(db, QStringLiteral("create index %1 on %2 (%3)").arg(current, table, key), {}, error);
}

// On PostgreSQL the key text under the collation "zh", NULL first as SQLite
// puts it, then the row's key: the order Dataset::setSort asks for.
bool postgresKeyIndex(const QSqlDatabase &db, const QString &table, const QString &rowKey, const QString &column,
                      const QString &collate, QString *error)
{
    return BoundStatement::exec(db,
                                QStringLiteral("create index if not exists IX_%1_%2Order on %1 (%2%3 NULLS FIRST, %4)")
                                        .arg(table, column, collate, rowKey),
                                {}, error);
}

bool upgradeColumn(const QSqlDatabase &db, const KeyedColumn &c, QString *error)
{
    int changed = 0;
    if (!addColumn(db, c, error) || !addMissingIndex(db, c, error))
        return false;
    const bool indexed = isSqlite(db) ? sqliteKeyIndex(db, c, error)
                                      : postgresKeyIndex(db, QLatin1String(c.table), QLatin1String(c.rowKey), keyOf(c),
                                                         QStringLiteral(" COLLATE zh"), error);
    return indexed && remake(db, c, false, &changed, error);
}

bool commit(Transaction &t, QString *error)
{
    if (t.commit())
        return true;
    if (error)
        *error = t.lastError();
    return false;
}

} // namespace

QString keyColumn(const QString &column)
{
    for (const KeyedColumn &c : KeyedColumns)
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return keyOf(c);
    return {};
}

bool isKeyColumn(const QString &column)
{
    for (const KeyedColumn &c : KeyedColumns)
        if (column.compare(keyOf(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isDateColumn(const QString &column)
{
    for (const DateColumn &c : DateColumns)
        if (column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString storedKeyColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    const QString key = keyColumn(column);
    return key.isEmpty() ? QString() : SqlDialect::checkedColumn(db, table, key);
}

QVariant keyValue(const QSqlDatabase &db, const QString &column, const QVariant &value)
{
    if (value.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    const QString text = isPersonName(column) ? PinyinOrderKey(value.toString()) : value.toString();
    return isSqlite(db) ? QVariant(Collation::sortKey(text)) : QVariant(text);
}

QString keyOrderSuffix(const QSqlDatabase &db)
{
    return isSqlite(db) ? QString() : QStringLiteral(" COLLATE zh");
}

bool upgrade(const QSqlDatabase &db, QString *error)
{
    Transaction t(db);
    for (const KeyedColumn &c : KeyedColumns)
        if (!upgradeColumn(db, c, error))
            return false;
    if (!isSqlite(db))
        for (const DateColumn &c : DateColumns)
            if (!postgresKeyIndex(db, QLatin1String(c.table), QLatin1String(c.rowKey), QLatin1String(c.column), {}, error))
                return false;
    return commit(t, error);
}

bool repair(const QSqlDatabase &db, int *changed, QString *error)
{
    *changed = 0;
    Transaction t(db);
    for (const KeyedColumn &c : KeyedColumns)
        if (!remake(db, c, true, changed, error))
            return false;
    return commit(t, error);
}

} // namespace NameOrder
