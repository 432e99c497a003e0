#include "core/db/NameOrder.h"
#include "core/base/Pinyin.h"
#include "core/db/BoundStatement.h"
#include "core/db/Dataset.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

#include <QList>
#include <QSqlQuery>

#include <utility>

namespace NameOrder {

namespace {

struct NameColumn {
    const char *table;
    const char *key;      // the row's key
    const char *name;     // the name a clerk sorts by
};

constexpr NameColumn NameColumns[] = {
    {"Custom", "custid", "Company"},        {"Contact", "ContactID", "Company"}, {"T_Schedule", "ScheduleID", "Company"},
    {"T_Bill", "lD", "CustName"},           {"T_SALE", "SaleID", "CustName"},
};

const QString kSuffix = QStringLiteral("Sort");

bool addColumn(const QSqlDatabase &db, const NameColumn &c, QString *error)
{
    const QString table = QLatin1String(c.table), column = QLatin1String(c.name) + kSuffix;
    if (SqlDialect::checkedColumn(db, table, column).isEmpty()) {
        const bool ok = BoundStatement::exec(db, QStringLiteral("alter table %1 add column %2 TEXT").arg(table, column), {},
                                             error);
        SqlDialect::forgetTables(db);
        if (!ok)
            return false;
    }
    // The rows still without a key, found at each opening without reading
    // the whole table: an index of those rows alone.
    return BoundStatement::exec(db,
                                QStringLiteral("create index if not exists IX_%1_%2Missing on %1 (%3) where %2 is null")
                                        .arg(table, column, QLatin1String(c.key)),
                                {}, error);
}

bool fillKeys(const QSqlDatabase &db, const NameColumn &c, QString *error)
{
    const QString table = QLatin1String(c.table), key = QLatin1String(c.key), name = QLatin1String(c.name);
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!BoundStatement::exec(rows,
                              QStringLiteral("select %1, %2 from %3 where %2%4 is null and %2 is not null")
                                      .arg(key, name, table, kSuffix),
                              {}, error))
        return false;
    // Read first: the server gives no rows of one statement while another runs.
    QList<std::pair<QVariant, QString>> names;
    while (rows.next())
        names.append({rows.value(0), rows.value(1).toString()});
    rows.finish();
    QSqlQuery update(db);
    const QString sql = QStringLiteral("update %1 set %2%3=? where %4=?").arg(table, name, kSuffix, key);
    for (const auto &[id, text] : std::as_const(names))
        if (!BoundStatement::exec(update, sql, {PinyinOrderKey(text), id}, error))
            return false;
    return true;
}

} // namespace

QString keyColumn(const QString &column)
{
    for (const NameColumn &c : NameColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.name) + kSuffix;
    return {};
}

QString storedKeyColumn(const QSqlDatabase &db, const QString &table, const QString &nameColumn)
{
    const QString key = keyColumn(nameColumn);
    return key.isEmpty() ? QString() : SqlDialect::checkedColumn(db, table, key);
}

bool setKey(Dataset *q, const QString &field, const QVariant &name)
{
    const QString key = keyColumn(field);
    if (key.isEmpty() || !q->hasField(key))
        return true;
    return q->setFieldValue(key, name.isNull() ? QVariant() : QVariant(PinyinOrderKey(name.toString())));
}

bool upgrade(const QSqlDatabase &db, QString *error)
{
    Transaction t(db);
    for (const NameColumn &c : NameColumns)
        if (!addColumn(db, c, error) || !fillKeys(db, c, error))
            return false;
    if (!t.commit()) {
        if (error)
            *error = t.lastError();
        return false;
    }
    return true;
}

} // namespace NameOrder
