#include "core/maintenance/DataCheck.h"
#include "core/db/AuditLog.h"
#include "core/db/DatabaseFile.h"
#include "core/db/NameOrder.h"
#include "core/db/SqlDialect.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

namespace {

// One generated number that must be unique: its table, the key used to pick the first stored row,
// the number column, and the label used in messages.
struct NumberColumn {
    const char *table;
    const char *key;
    const char *column;
    const char *what;
};

// Generated numbers that are stored once.
const NumberColumn kNumbers[] = {
    {"Custom", "custid", "CustCode", "客户编号"},
    {"T_Schedule", "ScheduleID", "danhao", "维修单号"},
    {"T_Goods", "GoodsID", "GoodsCode", "商品编码"},
    {"T_SALE", "SaleID", "BillCode", "销售单号"},
};

// A child column that must name an existing parent row. The same column name is looked up in both
// the child table and the parent table.
struct Link {
    const char *table;
    const char *key;
    const char *column;
    const char *parent;
    const char *what;
    const char *parentWhat;
};

// Rows that belong to a customer or a bill by its number.
const Link kLinks[] = {
    {"Contact", "ContactID", "CustCode", "Custom", "回访记录", "客户"},
    {"T_Schedule", "ScheduleID", "CustCode", "Custom", "维修记录", "客户"},
    {"T_Bill", "lD", "CustCode", "Custom", "投诉记录", "客户"},
    {"T_SALE", "SaleID", "CustCode", "Custom", "销售单", "客户"},
    {"T_SALEDetail", "BillDetailID", "BillCode", "T_SALE", "销售单明细", "销售单"},
};

// Joins the named items with "、" and marks that more exist. For example, 3 items named out of a
// total of 12 gives "a、b、c 等".
QString sample(const QStringList &items, int total)
{
    QString text = items.join(QStringLiteral("、"));
    if (total > items.size())
        text += QStringLiteral(" 等");
    return text;
}

void checkFile(const QSqlDatabase &db, DataCheckReport &r)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        r.faults << QStringLiteral("数据库文件检查无法进行: %1").arg(q.lastError().text());
        return;
    }
    QStringList lines;
    // Only the first kRowsNamed result lines are kept, so a badly damaged file cannot flood the
    // report.
    while (q.next() && lines.size() < DataCheck::kRowsNamed)
        lines << q.value(0).toString();
    // The file counts as intact only when the result is exactly one line reading "ok".
    if (lines == QStringList{QStringLiteral("ok")})
        r.notes << QStringLiteral("数据库文件完好");
    else
        r.faults << QStringLiteral("数据库文件损坏: %1").arg(lines.join(QStringLiteral("; ")));

    int applicationId = 0, version = 0;
    if (q.exec(QStringLiteral("PRAGMA application_id")) && q.next())
        applicationId = q.value(0).toInt();
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        version = q.value(0).toInt();
    if (applicationId == DatabaseFile::kApplicationId)
        r.notes << QStringLiteral("本系统的数据库，结构版本 %1").arg(version);
    else if (applicationId == 0)
        r.notes << QStringLiteral("本系统较早的数据库（没有标记），结构版本 %1").arg(version);
    else
        r.faults << QStringLiteral("不是本系统的数据库（application_id %1）").arg(applicationId);
    // A newer schema is a fault only for this system's own databases. Foreign files were already
    // reported above.
    if (applicationId == DatabaseFile::kApplicationId && version > DatabaseFile::kSchemaVersion)
        r.faults << QStringLiteral("数据库结构版本 %1 比本程序的版本 %2 新").arg(version).arg(DatabaseFile::kSchemaVersion);
}

// Does the same marking and version checks as checkFile, from the mark stored on the server. There
// is no integrity check on this engine.
void checkServerMark(const QSqlDatabase &db, DataCheckReport &r)
{
    const DatabaseFile::ServerMark mark = DatabaseFile::serverMark(db);
    if (mark.applicationId == DatabaseFile::kApplicationId)
        r.notes << QStringLiteral("本系统的数据库，结构版本 %1").arg(mark.schemaVersion);
    else if (mark.applicationId == 0)
        r.notes << QStringLiteral("本系统较早的数据库（没有标记）");
    else
        r.faults << QStringLiteral("不是本系统的数据库（标记 %1）").arg(mark.applicationId);
    if (mark.applicationId == DatabaseFile::kApplicationId && mark.schemaVersion > DatabaseFile::kSchemaVersion)
        r.faults << QStringLiteral("数据库结构版本 %1 比本程序的版本 %2 新")
                            .arg(mark.schemaVersion)
                            .arg(DatabaseFile::kSchemaVersion);
}

// Every table and column of the schema, on either engine: a table or a
// column that is gone is a fault, never skipped.
void checkStructure(const QSqlDatabase &db, DataCheckReport &r)
{
    QString error;
    const QStringList missing = DatabaseFile::missingStructure(db, &error);
    if (!error.isEmpty()) {
        r.faults << QStringLiteral("数据库结构无法检查: %1").arg(error);
        return;
    }
    QStringList tables, columns, added;
    // Sorts each missing name into a bucket. Order keys match by suffix: for
    // "Custom.CustNameSort", "CustNameSort" is chopped to "CustName", and the name counts as added
    // if NameOrder::keyColumn gives a key for it. Other names with a dot are missing columns;
    // names without a dot are missing tables.
    for (const QString &m : missing) {
        // What the program adds to an older database when it opens it (the
        // operations log, the order keys of names) is no damage.
        const bool addedOnOpen = m.compare(QLatin1String(AuditLog::Table), Qt::CaseInsensitive) == 0
                                 || std::any_of(DatabaseFile::columnsAddedOnOpen().begin(),
                                                DatabaseFile::columnsAddedOnOpen().end(),
                                                [&](const DatabaseFile::AddedColumn &c) {
                                                    // Missing columns come as "table.column", so each
                                                    // added column is compared in that form, ignoring
                                                    // case.
                                                    return m.compare(QLatin1String(c.table) + u'.' + QLatin1String(c.column),
                                                                     Qt::CaseInsensitive) == 0;
                                                })
                                 || (m.contains(u'.') && m.endsWith(QLatin1String("Sort"))
                                     && !NameOrder::keyColumn(m.section(u'.', 1).chopped(4)).isEmpty());
        (addedOnOpen ? added : m.contains(u'.') ? columns : tables) << m;
    }
    if (!added.isEmpty())
        r.notes << QStringLiteral("较早版本的数据库，打开时将补上: %1").arg(added.join(QStringLiteral("、")));
    if (!tables.isEmpty())
        r.faults << QStringLiteral("缺少数据表: %1").arg(tables.join(QStringLiteral("、")));
    if (!columns.isEmpty())
        r.faults << QStringLiteral("缺少列: %1").arg(columns.join(QStringLiteral("、")));
    // The "complete" note appears only when nothing at all is missing. If only added-on-open items
    // are missing, just the added note is shown.
    if (missing.isEmpty())
        r.notes << QStringLiteral("数据表和列齐全");
}

void checkNumbers(const QSqlDatabase &db, DataCheckReport &r)
{
    for (const NumberColumn &n : kNumbers) {
        const QString table = QLatin1String(n.table);
        // If any of these names comes back empty, the entry is skipped silently, with neither a
        // note nor a fault.
        const QString column = SqlDialect::checkedColumn(db, table, QLatin1String(n.column));
        const QString key = SqlDialect::checkedColumn(db, table, QLatin1String(n.key));
        if (column.isEmpty() || key.isEmpty())
            continue;
        // Empty numbers are ignored. Each group of matching numbers yields one row. For example,
        // "A1", "a1" and "A1" form one group with n = 3, named "A1（3 行）" if the lowest key row
        // spells it "A1".
        QSqlQuery q(db);
        // Numbers compare as the unique index does: without regard to case.
        // Each repeated number is named as its first stored row spells it.
        if (!q.exec(QStringLiteral("select t.%1, g.n from %2 t join (select min(%3) as k, count(*) as n from %2 "
                                   "where %1 <> '' group by lower(%1) having count(*) > 1) g on t.%3 = g.k "
                                   "order by lower(t.%1)")
                            .arg(column, table, key))) {
            r.faults << QStringLiteral("%1无法检查: %2").arg(QString::fromUtf8(n.what), q.lastError().text());
            continue;
        }
        QStringList named;
        // total counts every repeated number, while named stops at kRowsNamed. sample then adds "
        // 等" when some were left unnamed.
        int total = 0;
        while (q.next()) {
            ++total;
            if (named.size() < DataCheck::kRowsNamed)
                named << QStringLiteral("%1（%2 行）").arg(q.value(0).toString()).arg(q.value(1).toInt());
        }
        if (total == 0) {
            r.notes << QStringLiteral("%1没有重复").arg(QString::fromUtf8(n.what));
            continue;
        }
        r.faults << QStringLiteral("%1有重复: %2 个编号重复: %3")
                            .arg(QString::fromUtf8(n.what))
                            .arg(total)
                            .arg(sample(named, total));
    }
}

void checkLinks(const QSqlDatabase &db, DataCheckReport &r)
{
    for (const Link &l : kLinks) {
        const QString table = QLatin1String(l.table);
        const QString parent = QLatin1String(l.parent);
        const QString column = SqlDialect::checkedColumn(db, table, QLatin1String(l.column));
        // The parent is searched under the same column name as the child, for example
        // Custom.CustCode for Contact.CustCode.
        const QString parentColumn = SqlDialect::checkedColumn(db, parent, QLatin1String(l.column));
        const QString key = SqlDialect::checkedColumn(db, table, QLatin1String(l.key));
        if (column.isEmpty() || parentColumn.isEmpty() || key.isEmpty())
            continue;
        QSqlQuery q(db);
        // A reference matches its parent ignoring case, like the number check above. Empty
        // references count as unlinked on purpose and are not reported. Results are ordered by the
        // child's key.
        if (!q.exec(QStringLiteral("select t.%1, t.%2 from %3 t where t.%2 <> '' and not exists "
                                   "(select 1 from %4 p where lower(p.%5) = lower(t.%2)) order by t.%1")
                            .arg(key, column, table, parent, parentColumn))) {
            r.faults << QStringLiteral("%1无法检查: %2").arg(QString::fromUtf8(l.what), q.lastError().text());
            continue;
        }
        QStringList named;
        int total = 0;
        while (q.next()) {
            ++total;
            if (named.size() < DataCheck::kRowsNamed)
                named << QStringLiteral("%1（%2）").arg(q.value(0).toString(), q.value(1).toString());
        }
        // A link with no orphans adds no note of its own. One summary note follows after all
        // links.
        if (total == 0)
            continue;
        r.faults << QStringLiteral("%1 %2 行的%3已不存在: %4")
                            .arg(QString::fromUtf8(l.what))
                            .arg(total)
                            .arg(QString::fromUtf8(l.parentWhat))
                            .arg(sample(named, total));
    }
    // This note is added even when some links were skipped or their queries failed.
    r.notes << QStringLiteral("记录与客户、销售单的对应已检查");
}

} // namespace

// Lists notes first, then faults, and ends with a verdict line giving the number of faults.
QString DataCheckReport::text() const
{
    QStringList lines = notes;
    lines += faults;
    lines << (faults.isEmpty() ? QStringLiteral("数据检查通过。")
                               : QStringLiteral("数据检查发现 %1 个问题。").arg(faults.size()));
    return lines.join(u'\n');
}

namespace DataCheck {

DataCheckReport run(const QSqlDatabase &db)
{
    DataCheckReport r;
    // Only the marking check depends on the engine. The later checks use SqlDialect so they can
    // run on either engine.
    if (SqlDialect::isPostgres(db))
        checkServerMark(db, r);
    else
        checkFile(db, r);
    checkStructure(db, r);
    checkNumbers(db, r);
    checkLinks(db, r);
    return r;
}

DataCheckReport runOnFile(const QString &path)
{
    // The counter gives each call its own connection name, so a later call does not replace a
    // connection an earlier call created.
    static int serial = 0;
    const QString name = QStringLiteral("DataCheck%1").arg(++serial);
    DataCheckReport r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The file is opened read-only, and a busy file is waited on for up to 5000 ms before
        // failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open())
            r = run(db);
        else
            r.faults << QStringLiteral("%1 无法打开: %2").arg(path, db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

} // namespace DataCheck
