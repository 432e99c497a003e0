/*
 * Copies every table that the server schema creates from a SQLite file into a PostgreSQL database,
 * all inside one server transaction that is committed only after the final check. migrate first
 * validates the address and the file and reads the schema statements. It then opens the file in a
 * single read transaction and creates the schema when the table "custom" is absent. Tables of this
 * system that already hold rows are refused. For each table it matches the file's columns to the
 * server's by name, reads rows through sqlite3 and converts each value with convert according to
 * the server column's kind. Rows are sent in multi-row inserts, serial sequences are moved past
 * the copied keys, and every table is recounted before commit. Values the server column cannot
 * take are stored as NULL or altered, tallied per table and column in a Loss, and reported as
 * notes after the commit.
 */
#include "core/maintenance/DatabaseMigration.h"
#include "core/db/DatabaseError.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/NameOrder.h"
#include "core/db/PostgresAddress.h"
#include "core/db/ScopedConnection.h"
#include "core/db/SqlDialect.h"
#include "core/maintenance/DatabaseBackup.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace {

// Doubles each embedded double quote and wraps the whole name in double quotes, giving an
// identifier both SQLite and PostgreSQL accept: a"b becomes "a""b".
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The tables schema.sql creates, as it spells them, in its order.
QStringList schemaTables(const QStringList &statements)
{
    // Captures the first run of word characters after CREATE TABLE, with an optional IF NOT EXISTS
    // and an optional opening quote. Statements that create anything else yield nothing. The
    // expression is static, so it is compiled once.
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\"?(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString &s : statements) {
        const auto m = create.match(s);
        if (m.hasMatch())
            tables << m.captured(1);
    }
    return tables;
}

// What a server column takes, by its declared type.
enum class Kind { Integer, Numeric, Real, Text, Bytes, Other };

// One column of a server table, filled by targetColumns; convert reads kind and the limits to
// decide what a file value may become.
struct TargetColumn {
    QString name;       // as the server spells it (lower case)
    QString type;       // format_type: "integer", "numeric(19,4)", "citext", ...
    Kind kind = Kind::Other;
    qint64 min = 0, max = 0;   // for integers
    double numericLimit = 0;   // for numeric(p,s): values must stay below it
    bool serial = false;       // its default draws from a sequence
};

// Returns the kind and, as a side effect, sets the integer bounds or the numeric limit on c. Types
// not listed here, such as "boolean", fall to Other, whose values pass as text.
Kind kindOf(const QString &type, TargetColumn *c)
{
    if (type == u"integer" || type == u"bigint" || type == u"smallint") {
        // bigint gets the full qint64 range and integer the 32-bit range; the only other type
        // reaching here is smallint, with the 16-bit range.
        c->min = type == u"bigint" ? std::numeric_limits<qint64>::min() : type == u"integer" ? INT32_MIN : INT16_MIN;
        c->max = type == u"bigint" ? std::numeric_limits<qint64>::max() : type == u"integer" ? INT32_MAX : INT16_MAX;
        return Kind::Integer;
    }
    if (type.startsWith(u"numeric")) {
        static const QRegularExpression ps(QStringLiteral("numeric\\((\\d+),(\\d+)\\)"));
        const auto m = ps.match(type);
        // numeric(p,s) allows at most p−s integral digits, so its magnitude must stay below
        // 10^(p−s): numeric(19,4) gives 10^15. A bare "numeric" without precision does not match
        // and keeps 0, meaning no limit.
        c->numericLimit = m.hasMatch() ? std::pow(10.0, m.captured(1).toInt() - m.captured(2).toInt()) : 0;
        return Kind::Numeric;
    }
    if (type == u"double precision" || type == u"real")
        return Kind::Real;
    if (type == u"text" || type == u"citext" || type.startsWith(u"character"))
        return Kind::Text;
    if (type == u"bytea")
        return Kind::Bytes;
    return Kind::Other;
}

// One value of the file as it goes to the server, and whether it had to be
// given up (stored as NULL) or changed on the way.
struct Converted {
    QVariant value;
    // Kept is the default, so a NULL in the file comes back as Kept with a null QVariant and is
    // never counted as a loss.
    enum { Kept, Dropped, Changed } fate = Kept;
};

// 'g' with 15 digits prints 3.0 as "3", so ".0" is appended to give "3.0". Results such as
// "1e+20", or non-finite values, are left as they are.
QString realAsText(double d)
{
    // As SQLite itself turns a real into text.
    QString s = QString::number(d, 'g', 15);
    if (std::isfinite(d) && !s.contains(u'.') && !s.contains(u'e'))
        s += QStringLiteral(".0");
    return s;
}

// Reads column i of the current row as raw bytes. *changed is only ever set to true, never
// cleared, so callers must start it at false; it is set when a NUL is removed or the bytes are not
// valid UTF-8.
QString textOf(sqlite3_stmt *stmt, int i, bool *changed)
{
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
    const int size = sqlite3_column_bytes(stmt, i);
    QByteArray raw(bytes, size);
    // The server's text holds no NUL character and only valid UTF-8.
    if (raw.contains('\0')) {
        // Every NUL goes: "a\0b" becomes "ab".
        raw.replace('\0', QByteArray());
        *changed = true;
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    // The decoder replaces invalid UTF-8 sequences with the replacement character rather than
    // failing.
    QString text = decode(raw);
    if (decode.hasError())
        *changed = true;
    return text;
}

// Returns column i of the current row in a form that the server column's cast accepts. Integer
// columns get a qint64. Numeric and real columns get the number as text. Text and other columns
// get text, and bytea gets bytes. A value that does not fit is Dropped with a null value, so its
// row is still inserted, with NULL in that column.
Converted convert(sqlite3_stmt *stmt, int i, const TargetColumn &c)
{
    Converted out;
    const int type = sqlite3_column_type(stmt, i);
    if (type == SQLITE_NULL)
        return out;
    bool changed = false;
    switch (c.kind) {
    case Kind::Integer: {
        bool ok = false;
        qint64 v = 0;
        if (type == SQLITE_INTEGER) {
            v = sqlite3_column_int64(stmt, i);
            ok = true;
        } else if (type == SQLITE_FLOAT || type == SQLITE_TEXT) {
            // A FLOAT leaves text empty, so toLongLong fails and the double path below decides; a
            // TEXT value such as " 42 " is trimmed and parsed as 42.
            const QString text = type == SQLITE_TEXT ? textOf(stmt, i, &changed).trimmed() : QString();
            v = text.toLongLong(&ok);
            if (!ok) {
                const double d = type == SQLITE_FLOAT ? sqlite3_column_double(stmt, i) : text.toDouble(&ok);
                // Accepts a whole, finite double below 9e15 in magnitude, which a double still
                // holds exactly. Real 7.0 and the text "12.0" become integers; "12.5" and "abc"
                // fail. For FLOAT, the stored type alone counts as parsed.
                ok = (type == SQLITE_FLOAT || ok) && std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15;
                v = ok ? qint64(d) : 0;
            }
        }
        // A parsed value outside the column's range is dropped too: 40000 in a smallint column
        // (max 32767). BLOB values never set ok, so they are dropped.
        if (ok && v >= c.min && v <= c.max)
            out.value = v;
        else
            out.fate = Converted::Dropped;
        return out;
    }
    case Kind::Numeric:
    case Kind::Real: {
        QString text;
        double d = 0;
        bool ok = true;
        if (type == SQLITE_INTEGER) {
            // An integer goes as exact decimal text, so no digits are lost through a double; d is
            // only for the limit check.
            text = QString::number(sqlite3_column_int64(stmt, i));
            d = double(sqlite3_column_int64(stmt, i));
        } else if (type == SQLITE_FLOAT) {
            d = sqlite3_column_double(stmt, i);
            // 17 significant digits let the text round-trip to the same double.
            text = QString::number(d, 'g', 17);
        } else if (type == SQLITE_TEXT) {
            text = textOf(stmt, i, &changed).trimmed();
            // Accepts plain decimals with an optional sign and exponent, such as "-1.5e3" or ".5".
            // It rejects "1,5", "0x10", "inf" and the empty text, so such values are dropped.
            static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
            ok = number.match(text).hasMatch();
            d = text.toDouble();
        } else {
            ok = false;
        }
        // A numericLimit of 0 means no bound. For numeric(5,2) the limit is 10^3: 999.99 passes
        // and 1000 is dropped. Real columns only require a finite value.
        ok = ok && std::isfinite(d) && (c.kind != Kind::Numeric || c.numericLimit == 0 || std::abs(d) < c.numericLimit);
        if (ok)
            out.value = text;
        else
            out.fate = Converted::Dropped;
        return out;
    }
    case Kind::Text:
    case Kind::Other:
        // Numbers are written as text the way SQLite would show them; for this kind, only textOf
        // can make the fate Changed.
        if (type == SQLITE_INTEGER) {
            out.value = QString::number(sqlite3_column_int64(stmt, i));
        } else if (type == SQLITE_FLOAT) {
            out.value = realAsText(sqlite3_column_double(stmt, i));
        } else {
            // Text, or bytes stored in a text column: kept when they are text.
            out.value = textOf(stmt, i, &changed);
        }
        if (changed)
            out.fate = Converted::Changed;
        return out;
    case Kind::Bytes:
        // The value is taken as its raw bytes whatever its storage class, so text stored in a
        // bytea column keeps its bytes.
        out.value = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
        return out;
    }
    return out;
}

// One sqlite3 connection to the file, read-only, closed when it goes.
class SourceFile
{
public:
    // Ends the read transaction begun in open, then closes the handle. m_db is tested rather than
    // the result of open, since sqlite3_open_v2 can leave a handle behind even when it fails.
    ~SourceFile()
    {
        if (m_db) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
        }
    }
    bool open(const QString &file, QString *error)
    {
        // Opened without a create flag, so a missing file fails here instead of being made empty.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            *error = file + QStringLiteral(": ") + lastError();
            return false;
        }
        // With another connection holding a lock, calls wait up to 5 s instead of failing at once
        // with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 5000);
        // One read transaction: every table is read as of the same moment,
        // also while the program still writes to the file.
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = file + QStringLiteral(": ") + lastError();
            return false;
        }
        return true;
    }
    sqlite3 *handle() const { return m_db; }
    // Before any open, the placeholder text "sqlite" stands in for a message.
    QString lastError() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("sqlite"); }

    // The first column of every row of sql.
    QStringList column(const QString &sql) const
    {
        // A statement that fails to prepare gives an empty list with no error. migrate reads
        // counts through value(0), so such a failure reads as 0 rows.
        QStringList values;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Returns false so that a bool function can end with it in one statement; migrate ignores the
// result and returns r.
bool failWith(DatabaseMigration::Result &r, const QString &text)
{
    r.ok = false;
    r.error = text;
    return false;
}

// Lists the server table's columns in attnum order, each with its type formatted with its modifier
// and its default expression (empty when none). The name is lower-cased and cast to regclass, so
// an unknown table makes exec fail and sets *error. An empty list means failure.
QList<TargetColumn> targetColumns(const QSqlDatabase &db, const QString &table, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod), "
                             "coalesce(pg_get_expr(d.adbin, d.adrelid), '') "
                             "from pg_attribute a left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                             "where a.attrelid = ?::regclass and a.attnum > 0 and not a.attisdropped order by a.attnum"));
    q.addBindValue(table.toLower());
    QList<TargetColumn> columns;
    if (!q.exec()) {
        *error = q.lastError().text();
        return columns;
    }
    while (q.next()) {
        TargetColumn c;
        c.name = q.value(0).toString();
        c.type = q.value(1).toString();
        c.kind = kindOf(c.type, &c);
        // A default that calls nextval marks a serial column, whose sequence migrate resets after
        // the copy.
        c.serial = q.value(2).toString().startsWith(u"nextval(");
        columns << c;
    }
    return columns;
}

// Returns -1, with *error set, when the table is missing or the query fails; the name is
// lower-cased like the schema's unquoted names.
qint64 count(const QSqlDatabase &db, const QString &table, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select count(*) from ") + quoted(table.toLower())) || !q.next()) {
        *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

// The tally for one (table, column) pair: how many values were dropped or changed, and the first
// such value, used as the example in the notes.
struct Loss {
    qint64 dropped = 0, changed = 0;
    QString example;
};

} // namespace

namespace DatabaseMigration {

// Steps run in order: cheap checks come before any connection. The file's read transaction is
// opened before the server is touched, so every count and row comes from one snapshot. After the
// server transaction begins, each failure goes through abort, so nothing half-written is
// committed.
Result migrate(const QString &sqliteFile, const QString &address, const Progress &progress)
{
    Result r;
    const QString shown = PostgresAddress::shown(address);
    if (!PostgresAddress::isAddress(address)) {
        failWith(r, QStringLiteral("目标不是 PostgreSQL 地址（postgresql://用户:密码@主机:端口/数据库）: ") + address);
        return r;
    }
    QString error;
    if (!DatabaseBackup::isSystemDatabase(sqliteFile, &error)) {
        failWith(r, error);
        return r;
    }
    const QStringList schema = DatabaseSetup::serverSchemaStatements(&error);
    if (schema.isEmpty()) {
        failWith(r, error);
        return r;
    }
    // The schema's table order drives the emptiness check, the copy and the final check.
    const QStringList tables = schemaTables(schema);

    // Lives until migrate returns; its destructor ends the read transaction and closes the file.
    SourceFile source;
    if (!source.open(sqliteFile, &error)) {
        failWith(r, error);
        return r;
    }
    if (!DatabaseSetup::ensureServerDatabase(address, &error)) {
        failWith(r, error);
        return r;
    }
    ScopedConnection target(address);
    if (!target.isOpen()) {
        failWith(r, QStringLiteral("无法连接数据库 %1\n%2").arg(shown, DatabaseError::userText(target.error())));
        return r;
    }
    QSqlDatabase db = target.db();
    // Rolls back the server transaction and makes SqlDialect forget its knowledge of this
    // connection's tables, since tables created here may have just been undone. It records the
    // message and returns r, so each failure reads `return abort(...)`.
    const auto abort = [&](const QString &text) {
        db.rollback();
        SqlDialect::forgetTables(db);
        failWith(r, text);
        return r;
    };
    // Everything that follows, schema creation included, runs in this transaction; PostgreSQL DDL
    // is transactional, so a rollback also removes tables created here.
    if (!db.transaction()) {
        failWith(r, DatabaseError::userText(db.lastError().text()));
        return r;
    }

    // The schema, unless the database has it already.
    QSqlQuery probe(db);
    // Whether the table "custom" exists in the current schema decides whether the schema is run. A
    // database without it gets every statement, and any failing statement aborts.
    probe.prepare(QStringLiteral("select count(*) from information_schema.tables "
                                 "where table_schema = current_schema() and lower(table_name) = ?"));
    probe.addBindValue(QStringLiteral("custom"));
    if (!probe.exec() || !probe.next())
        return abort(DatabaseError::userText(probe.lastError().text()));
    if (probe.value(0).toInt() == 0) {
        for (const QString &statement : schema)
            if (!target.exec(statement))
                return abort(QStringLiteral("无法在 %1 中建立数据表\n%2").arg(shown, DatabaseError::userText(target.error())));
    }

    // Nothing is written over: every table of this system must be empty.
    for (const QString &table : tables) {
        // A missing table (-1) aborts just as a non-empty one does, so no row is ever written over
        // or mixed with existing data.
        const qint64 rows = count(db, table, &error);
        if (rows < 0)
            return abort(QStringLiteral("目标数据库缺少数据表 %1\n%2").arg(table, DatabaseError::userText(error)));
        if (rows > 0)
            return abort(QStringLiteral("目标数据库 %1 的表 %2 中已有 %3 行数据，迁移只写入空的数据库，什么也没有改动")
                             .arg(shown, table)
                             .arg(rows));
    }

    // The file's tables by lower-case name; those outside the schema are
    // named in the notes with their rows.
    QHash<QString, QString> sourceTables;
    // Lists the file's tables except SQLite's internal sqlite_ ones; the backslash escapes the
    // underscore, which LIKE otherwise matches as any character. Names are keyed in lower case; if
    // two names differ only in case, the last one listed wins.
    for (const QString &name : source.column(QStringLiteral(
             "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'")))
        sourceTables.insert(name.toLower(), name);
    qint64 total = 0;
    QHash<QString, qint64> sourceRows;
    for (const QString &table : tables) {
        const QString name = sourceTables.value(table.toLower());
        // A schema table that the file lacks counts as 0 rows. total drives progress, and
        // sourceRows feeds the final check.
        const qint64 rows = name.isEmpty() ? 0 : source.column(QStringLiteral("select count(*) from ") + quoted(name)).value(0).toLongLong();
        sourceRows.insert(table, rows);
        total += rows;
    }
    // The file's tables outside the schema are not copied, but each is named in a note with its
    // row count.
    for (auto it = sourceTables.cbegin(); it != sourceTables.cend(); ++it) {
        if (tables.contains(it.value(), Qt::CaseInsensitive))
            continue;
        const qint64 rows = source.column(QStringLiteral("select count(*) from ") + quoted(it.value())).value(0).toLongLong();
        r.notes << QStringLiteral("表 %1 不属于本系统，没有迁移（%2 行）").arg(it.value()).arg(rows);
    }

    qint64 copied = 0;
    int shownPercent = -1;
    const auto report = [&] {
        // Whole percent of rows copied: 1,234 of 5,000 gives 24. An empty file gives 100 at once.
        // progress is called only when the percent differs from the last one reported.
        const int percent = total > 0 ? int(copied * 100 / total) : 100;
        if (progress && percent != shownPercent)
            progress(percent);
        shownPercent = percent;
    };
    // The first report gives 0, or 100 when there is nothing to copy.
    report();

    // A QMap keyed by (table, column), so the notes come out sorted by table and then by column
    // name.
    QMap<QPair<QString, QString>, Loss> losses;
    for (const QString &table : tables) {
        const QList<TargetColumn> columns = targetColumns(db, table, &error);
        // Every schema table has columns, so an empty list means the catalog query failed.
        if (columns.isEmpty())
            return abort(QStringLiteral("无法读取目标表 %1 的结构\n%2").arg(table, DatabaseError::userText(error)));
        const QString sourceName = sourceTables.value(table.toLower());
        // Recorded with 0 rows; the final check compares it with sourceRows, which also holds 0
        // for it.
        if (sourceName.isEmpty()) {
            r.tables << TableCount{table, 0};
            r.notes << QStringLiteral("表 %1 在数据库文件中不存在，迁移后为空").arg(table);
            continue;
        }

        // The file's columns; one the server's table lacks would lose its
        // values, so the migration stops before anything is written.
        QStringList sourceColumns;
        {
            sqlite3_stmt *info = nullptr;
            sqlite3_prepare_v2(source.handle(), QStringLiteral("PRAGMA table_info(%1)").arg(quoted(sourceName)).toUtf8().constData(),
                               -1, &info, nullptr);
            while (info && sqlite3_step(info) == SQLITE_ROW)
                sourceColumns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1)));
            sqlite3_finalize(info);
        }
        QList<TargetColumn> copiedColumns;
        QStringList selectList;
        for (const QString &col : std::as_const(sourceColumns)) {
            // Order keys are made for the server's engine once the rows are in.
            if (NameOrder::isKeyColumn(col))
                continue;
            // Matched without regard to case, since the server stores unquoted names in lower
            // case.
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const TargetColumn &c) { return c.name.compare(col, Qt::CaseInsensitive) == 0; });
            // The abort also rolls back whatever earlier tables inserted.
            if (it == columns.end())
                return abort(QStringLiteral("数据库文件的表 %1 有列 %2，目标数据库中没有这一列；为免丢失数据，迁移没有进行")
                                 .arg(table, col));
            // copiedColumns and selectList stay parallel, so result column i of read belongs to
            // copiedColumns[i].
            copiedColumns << *it;
            selectList << quoted(col);
        }

        sqlite3_stmt *read = nullptr;
        if (sqlite3_prepare_v2(source.handle(),
                               (QStringLiteral("select ") + selectList.join(u',') + QStringLiteral(" from ") + quoted(sourceName))
                                   .toUtf8()
                                   .constData(),
                               -1, &read, nullptr)
            != SQLITE_OK)
            return abort(sqliteFile + QStringLiteral(": ") + source.lastError());

        // Many rows to a statement; each value cast to its column's type,
        // since the server takes the values of a multi-row VALUES as text.
        QStringList targetNames, casts;
        for (const TargetColumn &c : std::as_const(copiedColumns)) {
            targetNames << quoted(c.name);
            // The format_type text serves as the cast, for example "?::numeric(19,4)".
            casts << QStringLiteral("?::") + c.type;
        }
        const QString rowPlaceholders = u'(' + casts.join(u',') + u')';
        // At most 500 rows per insert, and at most 30000 divided by the column count. With 12
        // columns, 30000/12 = 2500 is capped to 500. With 80 columns it gives 375 rows, that is
        // 30000 bound values.
        const int perBatch = std::max(1, std::min(500, 30000 / int(copiedColumns.size())));
        const QString insertHead =
            QStringLiteral("insert into %1 (%2) values ").arg(quoted(table.toLower()), targetNames.join(u','));
        // The statement for a full batch is prepared once, at the first full batch, and reused for
        // each one after; a shorter last batch gets its own statement, partial.
        QSqlQuery full(db);
        bool fullPrepared = false;
        QVariantList batch;
        int batchRows = 0;
        qint64 tableRows = 0;
        // Sends the batched values; on success it adds to copied and tableRows, clears the batch
        // and reports progress. error is set only when exec fails; a failed prepare returns false
        // and leaves error as it was.
        const auto flush = [&]() -> bool {
            if (batchRows == 0)
                return true;
            QSqlQuery partial(db);
            QSqlQuery *q = &full;
            if (batchRows == perBatch) {
                if (!fullPrepared) {
                    QStringList rows(perBatch, rowPlaceholders);
                    if (!full.prepare(insertHead + rows.join(u',')))
                        return false;
                    fullPrepared = true;
                }
            } else {
                QStringList rows(batchRows, rowPlaceholders);
                if (!partial.prepare(insertHead + rows.join(u',')))
                    return false;
                q = &partial;
            }
            for (const QVariant &v : std::as_const(batch))
                q->addBindValue(v);
            if (!q->exec()) {
                error = q->lastError().text();
                return false;
            }
            copied += batchRows;
            tableRows += batchRows;
            batch.clear();
            batchRows = 0;
            report();
            return true;
        };
        int rc;
        bool ok = true;
        // A failed flush ends the loop without another step, so rc keeps SQLITE_ROW; rc holds any
        // other result only when sqlite3_step itself stops.
        while (ok && (rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int i = 0; i < copiedColumns.size(); ++i) {
                const Converted v = convert(read, i, copiedColumns[i]);
                if (v.fate != Converted::Kept) {
                    // operator[] creates the tally on the first loss for that column.
                    Loss &loss = losses[{table, copiedColumns[i].name}];
                    (v.fate == Converted::Dropped ? loss.dropped : loss.changed)++;
                    ++r.valuesNotKept;
                    // Only the first lost value becomes the example, cut to 40 characters; a flag
                    // of its own keeps this read from touching the conversion's counts.
                    if (loss.example.isEmpty()) {
                        bool ignored = false;
                        loss.example = sqlite3_column_type(read, i) == SQLITE_BLOB
                                           ? QStringLiteral("(二进制数据)")
                                           : textOf(read, i, &ignored).left(40);
                    }
                }
                // Each column appends exactly one value, a null one when dropped, so the batch
                // stays aligned with the placeholders.
                batch << v.value;
            }
            // A full batch is sent at once; fewer rows wait for the flush after the loop.
            if (++batchRows == perBatch)
                ok = flush();
        }
        // Reached only for a read error: a DONE result, or a loop stopped by a failed flush (rc
        // still ROW), skips it. read is finalized before abort in both paths.
        if (ok && rc != SQLITE_DONE && rc != SQLITE_ROW) {
            error = source.lastError();
            sqlite3_finalize(read);
            return abort(QStringLiteral("读取数据库文件的表 %1 时出错: %2").arg(table, error));
        }
        sqlite3_finalize(read);
        // This flush sends the remaining shorter batch, or returns true when none is left. With no
        // query error recorded, the connection's last error is shown.
        if (!ok || !flush())
            return abort(QStringLiteral("写入表 %1 时出错\n%2").arg(table, DatabaseError::userText(error.isEmpty() ? db.lastError().text() : error)));

        // The next number drawn is past every copied key.
        for (const TargetColumn &c : std::as_const(columns)) {
            if (!c.serial)
                continue;
            QSqlQuery seq(db);
            // setval with false makes the next nextval return max+1: keys 1..250 give 251, and an
            // empty table, where max is NULL and coalesces to 0, gives 1.
            seq.prepare(QStringLiteral("select setval(pg_get_serial_sequence(?, ?), "
                                       "(select coalesce(max(%1), 0) + 1 from %2), false)")
                            .arg(quoted(c.name), quoted(table.toLower())));
            seq.addBindValue(table.toLower());
            seq.addBindValue(c.name);
            if (!seq.exec())
                return abort(QStringLiteral("无法设置表 %1 的编号序列\n%2").arg(table, DatabaseError::userText(seq.lastError().text())));
        }
        r.tables << TableCount{table, tableRows};
        r.rows += tableRows;
    }

    // Every table holds as many rows as the file's.
    for (const TableCount &t : std::as_const(r.tables)) {
        // Each table is recounted on the server inside the transaction and must match both the
        // file's count and the rows inserted; a mismatch rolls everything back.
        const qint64 rows = count(db, t.table, &error);
        if (rows != sourceRows.value(t.table) || rows != t.rows)
            return abort(QStringLiteral("核对失败: 表 %1 在数据库文件中有 %2 行，迁移后有 %3 行；什么也没有改动")
                             .arg(t.table)
                             .arg(sourceRows.value(t.table))
                             .arg(rows));
    }
    // If commit fails, abort's rollback leaves the server as it was.
    if (!db.commit())
        return abort(QStringLiteral("提交失败，什么也没有改动\n") + DatabaseError::userText(db.lastError().text()));
    // The tables now exist for good, so whatever SqlDialect knew of them before is forgotten.
    SqlDialect::forgetTables(db);
    // Runs after the commit, outside the transaction: a failure only adds a note, and the copied
    // data stays.
    if (!NameOrder::upgrade(db, &error))
        r.notes << QStringLiteral("客户姓名和编号的排序键没有建立，下次打开数据库时建立\n") + error;

    // Each column gives up to two notes, one for dropped values with its example and one for
    // changed text.
    for (auto it = losses.cbegin(); it != losses.cend(); ++it) {
        if (it->dropped > 0)
            r.notes << QStringLiteral("表 %1 列 %2: %3 个值不符合列的类型，已存为空值（例如 \"%4\"）")
                           .arg(it.key().first, it.key().second)
                           .arg(it->dropped)
                           .arg(it->example);
        if (it->changed > 0)
            r.notes << QStringLiteral("表 %1 列 %2: %3 个文字含有无效字符，已去掉或替换")
                           .arg(it.key().first, it.key().second)
                           .arg(it->changed);
    }
    // ok is set only here, after the commit, so every early return leaves it false.
    r.ok = true;
    return r;
}

} // namespace DatabaseMigration
