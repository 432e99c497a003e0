/*
 * Checks, marks and brings up to date the database this program uses, either an SQLite file or a
 * PostgreSQL database. inspect reads a file through the raw SQLite API in read-only mode to decide
 * whether it belongs to this system, and openElsewhere reads the WAL shared-memory lock to see
 * whether another process has it open. After a Qt SQL connection is made, upgrade stamps the mark
 * and adds unique and schema indexes. It then replaces known outdated views and runs the
 * name-order, audit-log and added-column steps. missingStructure and missingTables compare the
 * connection with schema.sql and the required-table list; both read columns through SqlDialect's
 * cache, which forgetTables clears after tables change.
 */
#include "core/db/DatabaseFile.h"
#include "core/db/AuditLog.h"
#include "core/base/AppPaths.h"
#include "core/db/NameOrder.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QSqlQuery>

#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace DatabaseFile {

namespace {

// The byte of the shared-memory file on which every connection to a WAL
// database holds a read lock while it is open (SQLite's "DMS" slot).
constexpr off_t kShmOpenLockByte = 128;

int pragmaInt(sqlite3 *db, const char *sql, bool *ok)
{
    sqlite3_stmt *stmt = nullptr;
    int value = 0;
    *ok = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (*ok) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        else
            *ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return value;
}

// Names are lower-cased so callers compare without regard to case. Returns false when the query
// cannot be prepared or stops on an error, and names may then be partly filled.
bool tableNames(sqlite3 *db, QSet<QString> *names)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "select lower(name) from sqlite_master where type = 'table'", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        names->insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The statements of schema.sql, as they were run to make a new database.
QStringList schemaStatements()
{
    // A missing or unreadable script gives an empty list. missingStructure reports that as an
    // error; the upgrade steps then simply have nothing to add.
    QFile file(databaseScriptsDir() + QStringLiteral("/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SqlDialect::scriptStatements(QString::fromUtf8(file.readAll()));
}

// The plain indexes of the schema, each as "CREATE INDEX IF NOT EXISTS": a
// database made by an earlier version gets the ones added since, which keep
// its lists and searches fast.
QStringList missingIndexStatements(const QStringList &schema)
{
    // Captures everything after "CREATE INDEX": "CREATE INDEX IX_a ON T (c)" becomes "CREATE INDEX
    // IF NOT EXISTS IX_a ON T (c)", which does nothing where the index exists. A UNIQUE index does
    // not match, because INDEX must follow CREATE directly.
    static const QRegularExpression index(QStringLiteral("^CREATE\\s+INDEX\\s+(\\w+\\s+ON\\s.*)$"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QStringList statements;
    for (const QString &statement : schema)
        if (const auto m = index.match(statement); m.hasMatch())
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") + m.captured(1);
    return statements;
}

// Views as earlier versions of the program made them, known by a digest of
// their text (blanks folded, lower case). Such a view is made again as the
// schema defines it now; a view the shop changed itself is left alone.
struct SupersededView {
    // name is compared without regard to case; digest is the hex SHA-1 that viewDigest gives for
    // the old text.
    const char *name;
    const char *digest;
};
// They joined customers by any number, also an empty one: a visit, repair
// or sale of a customer without a number was repeated once for every
// customer without a number.
constexpr SupersededView kSupersededViews[] = {
    {"V_hf", "02cd8ba98c485ab8298a433c5ea0a78b7a7f4639"},
    {"S_SaleDetail", "26ac24e47684e58f8968a7c2fe55eef8d3b1fc94"},
    {"view1", "ccb69f91113574ca5abb73a650ad18fc923e0bc9"},
    {"view2", "2d613036c655ccaea602367210f70fe2b4c14ef0"},
};

QByteArray viewDigest(const QString &sql)
{
    // simplified() trims and folds runs of whitespace, and lowering the case removes case
    // differences. An untouched old view therefore matches whatever layout it was stored with,
    // while any edit to its words changes the digest.
    return QCryptographicHash::hash(sql.simplified().toLower().toUtf8(), QCryptographicHash::Sha1).toHex();
}

// Makes each superseded view again from the schema, in one transaction per
// view: a view that cannot be made keeps its old definition.
void replaceSupersededViews(const QSqlDatabase &db, const QStringList &schema)
{
    static const QRegularExpression view(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\s"), QRegularExpression::CaseInsensitiveOption);
    for (const SupersededView &superseded : kSupersededViews) {
        const QString name = QLatin1String(superseded.name);
        QSqlQuery stored(db);
        stored.prepare(QStringLiteral("select sql from sqlite_master where type='view' and lower(name)=lower(?)"));
        stored.addBindValue(name);
        // A view that is absent, cannot be read, or whose text differs from the known old one is
        // skipped, so a shop's own changes survive.
        if (!stored.exec() || !stored.next() || viewDigest(stored.value(0).toString()) != superseded.digest)
            continue;
        // Ends the open read on sqlite_master before the same connection changes the schema.
        stored.finish();
        // Looks up the schema's CREATE VIEW for the same name, ignoring case. If the schema has
        // none, the old view stays.
        const auto current = std::find_if(schema.cbegin(), schema.cend(), [&](const QString &statement) {
            const auto m = view.match(statement);
            return m.hasMatch() && m.captured(1).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (current == schema.cend())
            continue;
        // The unit is committed only when both the DROP and the new CREATE succeed; if it cannot
        // start, the view is not touched at all.
        Transaction unit(db);
        QSqlQuery q(db);
        if (unit.isActive() && q.exec(QStringLiteral("DROP VIEW ") + name) && q.exec(*current))
            unit.commit();
    }
}
} // namespace

const QStringList &requiredTables()
{
    // inspect compares these names with the file's tables in lower case, so "t_sale" in a file
    // satisfies "T_SALE".
    static const QStringList tables = {
        QStringLiteral("Custom"),       QStringLiteral("Contact"),     QStringLiteral("T_Schedule"),
        QStringLiteral("T_Bill"),       QStringLiteral("T_Goods"),     QStringLiteral("T_SALE"),
        QStringLiteral("T_SALEDetail"), QStringLiteral("T_FieldShow"), QStringLiteral("T_SoftInfo"),
        QStringLiteral("Info"),         QStringLiteral("admin"),       QStringLiteral("T_Part"),
        QStringLiteral("T_UserAuthority"),
    };
    return tables;
}

QStringList missingTables(const QSqlDatabase &db)
{
    QStringList missing;
    // A table counts as missing when tableColumns gives no columns for it, so a table whose
    // columns cannot be read is reported too.
    for (const QString &t : requiredTables())
        if (SqlDialect::tableColumns(db, t).isEmpty())
            missing << t;
    return missing;
}

const QList<AddedColumn> &columnsAddedOnOpen()
{
    // For example, an older T_SoftInfo without Warranty gets "ALTER TABLE T_SoftInfo ADD COLUMN
    // Warranty INTEGER DEFAULT 12".
    static const QList<AddedColumn> columns = {
        {"Goods_Category", "Warranty", "INTEGER"},
        {"T_SoftInfo", "Warranty", "INTEGER DEFAULT 12"},
    };
    return columns;
}

void addMissingColumns(const QSqlDatabase &db)
{
    bool added = false;
    for (const AddedColumn &c : columnsAddedOnOpen()) {
        const QStringList have = SqlDialect::tableColumns(db, QLatin1String(c.table));
        // An absent table (no columns) is not created here, and a column already present in any
        // letter case is left alone.
        if (have.isEmpty() || have.contains(QLatin1String(c.column), Qt::CaseInsensitive))
            continue;
        QSqlQuery q(db);
        // exec comes before "|| added", so every column is still tried after one succeeds; added
        // records whether at least one ALTER worked.
        added = q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                               .arg(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.definition)))
                || added;
    }
    // The cached column lists would still lack the new columns, so the cache is cleared, and only
    // when something changed.
    if (added)
        SqlDialect::forgetTables(db);
}

ServerMark serverMark(const QSqlDatabase &db)
{
    ServerMark mark;
    QSqlQuery q(db);
    // Unquoted Custom is stored as custom on PostgreSQL. to_regclass gives null for an absent
    // table, so the comment reads as null and both fields stay 0.
    if (!q.exec(QStringLiteral("select obj_description(to_regclass('custom'), 'pg_class')")) || !q.next())
        return mark;
    // Each key=digits pair sets its field: "application_id=7 user_version=3" gives 7 and 3. A
    // missing key leaves 0, and a repeated key keeps its last value.
    static const QRegularExpression pair(QStringLiteral("\\b(application_id|user_version)=(\\d+)\\b"));
    for (auto it = pair.globalMatch(q.value(0).toString()); it.hasNext();) {
        const auto m = it.next();
        (m.captured(1) == u"application_id" ? mark.applicationId : mark.schemaVersion) = m.captured(2).toInt();
    }
    return mark;
}

void markServerDatabase(const QSqlDatabase &db)
{
    // Any non-zero id, including another program's, leaves the comment as it is, so the mark is
    // written once and never replaced.
    if (serverMark(db).applicationId != 0)
        return;
    QSqlQuery q(db);
    // Writes the same key=value text that serverMark parses, using the current constants.
    q.exec(QStringLiteral("COMMENT ON TABLE Custom IS 'application_id=%1 user_version=%2'")
                   .arg(kApplicationId)
                   .arg(kSchemaVersion));
}

QStringList missingStructure(const QSqlDatabase &db, QString *error)
{
    // Captures the name and everything between the first "(" and the last ")". A statement that
    // does not end in ")" after trimming is not matched, and its table goes unchecked.
    static const QRegularExpression create(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    const QStringList schema = schemaStatements();
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("无法读取 schema.sql");
        return {};
    }
    // What is there now, not what an earlier read found.
    SqlDialect::forgetTables(db);
    QStringList missing;
    for (const QString &statement : schema) {
        const auto m = create.match(statement.trimmed());
        if (!m.hasMatch())
            continue;
        const QString table = m.captured(1);
        QStringList have = SqlDialect::tableColumns(db, table);
        // A missing table is reported by name alone; its columns are not listed as well.
        if (have.isEmpty()) {
            missing << table;
            continue;
        }
        for (QString &c : have)
            c = c.toLower();
        // Each definition starts with the column's name; the comments of
        // the script are gone by now.
        for (const QString &definition : m.captured(2).split(u',')) {
            const QString column = definition.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
            static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
            static const QStringList clauses = {QStringLiteral("primary"), QStringLiteral("unique"),
                                                QStringLiteral("constraint"), QStringLiteral("check"),
                                                QStringLiteral("foreign")};
            // A piece of a type's arguments ("4)" of NUMERIC(18,4)) or a
            // table clause is not a column.
            if (!name.match(column).hasMatch() || clauses.contains(column.toLower()))
                continue;
            // Both sides are lower-cased, so differences in letter case between the script and the
            // database never count as missing.
            if (!have.contains(column.toLower()))
                missing << table + u'.' + column;
        }
    }
    return missing;
}

const QList<UniqueNumber> &uniqueNumbers()
{
    static const QList<UniqueNumber> list = {
        {"UX_Custom_CustCode", "Custom", "CustCode"},
        {"UX_Schedule_danhao", "T_Schedule", "danhao"},
    };
    return list;
}

// The checks run from cheapest to costliest: existence and size, open, id and table list, mark,
// then required tables. The first failure sets reason and returns with ours false.
Inspection inspect(const QString &path)
{
    Inspection result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.reason = QStringLiteral("数据库文件不存在: %1").arg(path);
        return result;
    }
    if (info.size() == 0) {
        result.reason = QStringLiteral("%1 是空文件，不是本系统的数据库").arg(path);
        return result;
    }
    // Read from the file's permissions before opening, so it is filled in even when a later check
    // fails.
    result.writable = info.isWritable();

    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The guard closes the handle on every return, including a failed open, which may still hand
    // back a handle.
    auto close = qScopeGuard([&] { sqlite3_close(db); });
    if (rc != SQLITE_OK) {
        result.reason = QStringLiteral("%1 无法打开: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        return result;
    }
    // Waits up to 5 seconds on another connection's lock before the reads below report busy.
    sqlite3_busy_timeout(db, 5000);
    bool ok = false;
    // SQLite reads the file only on the first statement, so a non-database file or a lock shows up
    // here, and the error code decides between busy and not a database.
    result.applicationId = pragmaInt(db, "PRAGMA application_id", &ok);
    QSet<QString> names;
    if (!ok || !tableNames(db, &names)) {
        const int code = sqlite3_errcode(db);
        result.busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        result.reason = result.busy
                ? QStringLiteral("%1 正被其他程序锁定（%2）").arg(path, QString::fromUtf8(sqlite3_errmsg(db)))
                : QStringLiteral("%1 不是数据库文件（%2）").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        return result;
    }
    // ok is not checked again here; a failed read leaves schemaVersion at 0.
    result.schemaVersion = pragmaInt(db, "PRAGMA user_version", &ok);
    result.marked = result.applicationId == kApplicationId;
    // Id 0 is an unmarked file, judged by its tables below. Any id other than ours belongs to
    // another program: id 0 with every required table is ours but not marked.
    if (result.applicationId != 0 && !result.marked) {
        result.reason = QStringLiteral("%1 是其他程序的数据库（application_id %2），不是本系统的数据库")
                                .arg(path)
                                .arg(result.applicationId);
        return result;
    }
    QStringList missing;
    // Marked or not, the file must list every required table to be ours.
    for (const QString &t : requiredTables())
        if (!names.contains(t.toLower()))
            missing << t;
    if (!missing.isEmpty()) {
        result.reason = QStringLiteral("%1 不是本系统的数据库，缺少数据表: %2").arg(path, missing.join(QStringLiteral(", ")));
        return result;
    }
    result.ours = true;
    return result;
}

void upgrade(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    const bool sqlite = !db.driverName().contains(QLatin1String("PSQL"));
    // Only a file with id 0 is stamped, so another id is never overwritten, and user_version is
    // written only together with the id.
    if (sqlite && q.exec(QStringLiteral("PRAGMA application_id")) && q.next() && q.value(0).toInt() == 0) {
        q.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    }
    // The condition lets rows share an empty number: two customers with CustCode '' are allowed,
    // while two with the same filled code make the CREATE fail and the index is skipped.
    for (const UniqueNumber &u : uniqueNumbers())
        q.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3) WHERE %3 <> ''")
                       .arg(QLatin1String(u.index), QLatin1String(u.table), QLatin1String(u.column)));
    const QStringList schema = schemaStatements();
    // An index on a column an older table lacks is left out.
    for (const QString &index : missingIndexStatements(schema))
        q.exec(index);
    replaceSupersededViews(db, schema);
    QString error;
    if (!NameOrder::upgrade(db, &error))
        qWarning("DatabaseFile: names keep their old order: %s", qPrintable(error));
    if (!AuditLog::ensureTable(db, &error))
        qWarning("DatabaseFile: no operations log: %s", qPrintable(error));
    // Runs last; addMissingColumns clears the column cache itself when it altered a table.
    addMissingColumns(db);
}

InUse openElsewhere(const QString &path)
{
    // Bytes 18 and 19 of the header are 2 in WAL mode.
    QFile file(path);
    // An unreadable file, or one shorter than the 20-byte prefix, gives Unknown.
    if (!file.open(QIODevice::ReadOnly))
        return InUse::Unknown;
    const QByteArray header = file.read(20);
    file.close();
    if (header.size() < 20 || header.at(18) != 2)
        return InUse::Unknown;
    const QByteArray shm = QFile::encodeName(path + QStringLiteral("-shm"));
    const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return InUse::No;   // no connection without its shared-memory file
    // F_GETLK asks whether a write lock on that byte could be placed. A read lock held there by
    // another process is reported back; otherwise l_type comes back as F_UNLCK. Record locks held
    // by this process never conflict with its own query, which is why its own connections do not
    // count.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShmOpenLockByte;
    lock.l_len = 1;
    const bool known = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    if (!known)
        return InUse::Unknown;
    return lock.l_type == F_UNLCK ? InUse::No : InUse::Yes;
}

} // namespace DatabaseFile
