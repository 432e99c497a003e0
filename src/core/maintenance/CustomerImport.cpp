#include "core/maintenance/CustomerImport.h"

#include "core/customers/CustomerNumbers.h"
#include "core/customers/Pinyin.h"
#include "core/db/DatabaseError.h"
#include "core/db/SqlDialect.h"
#include "core/spreadsheet/SheetReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>
#include <optional>

namespace CustomerImport {

namespace {

const QString kTable = QStringLiteral("Custom");
const QString kKey = QStringLiteral("custid");
const QString kNumber = QStringLiteral("CustCode");
const QString kName = QStringLiteral("Company");
const QString kBirthday = QStringLiteral("installdate");
const QString kAnniversary = QStringLiteral("buydate");
const QString kPurchase = QStringLiteral("gm");

enum class Kind { Text, Integer, Real, Date };

// One column the import writes: where its value comes from and how the
// cell text converts to it.
struct Target {
    QString column;     // as the table spells it
    QString caption;
    int sheetColumn = -1;
    Kind kind = Kind::Text;
    QVariant emptyValue;   // stored for an empty cell of a number or date column
    QString problem;       // set: every row fails with this reason
};

Kind kindOf(const QSqlField &field)
{
    const QString name = field.name();
    // Dates are kept as text; these are Custom's date columns.
    if (name.compare(kBirthday, Qt::CaseInsensitive) == 0 || name.compare(kAnniversary, Qt::CaseInsensitive) == 0
        || name.compare(kPurchase, Qt::CaseInsensitive) == 0)
        return Kind::Date;
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    default: return Kind::Text;
    }
}

// The default a column declares, as a value to store; null when it has none.
QVariant declaredDefault(const QSqlField &field, Kind kind)
{
    QString text = field.defaultValue().toString().trimmed();
    if (text.size() >= 2 && text.startsWith(u'\'') && text.endsWith(u'\''))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty() || text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    bool ok = false;
    if (kind == Kind::Integer) {
        const qlonglong v = text.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    if (kind == Kind::Real) {
        const double v = text.toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    return text;
}

QString dateText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// The value to store for a cell's text, or a reason why it does not convert.
std::optional<QVariant> convert(const Target &t, const QString &text, QString *reason)
{
    switch (t.kind) {
    case Kind::Text: return QVariant(text);
    case Kind::Date: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return t.emptyValue;
        const QDate day = parseDate(trimmed);
        if (!day.isValid()) {
            *reason = QStringLiteral("%1“%2”不是日期").arg(t.caption, text);
            return std::nullopt;
        }
        return QVariant(dateText(day));
    }
    case Kind::Integer:
    case Kind::Real: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return t.emptyValue;
        bool ok = false;
        const double v = trimmed.toDouble(&ok);
        if (ok && t.kind == Kind::Real)
            return QVariant(v);
        if (ok && v == std::floor(v) && std::fabs(v) < 9.2e18)
            return QVariant(qlonglong(v));
        *reason = QStringLiteral("%1“%2”不是%3").arg(t.caption, text,
                                                    t.kind == Kind::Real ? QStringLiteral("数字") : QStringLiteral("整数"));
        return std::nullopt;
    }
    }
    return QVariant(text);
}

// What the engine said, as the clerk reads it in the import's report.
QString failureText(const QSqlError &e)
{
    return DatabaseError::userText(e.text());
}

bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    *error = failureText(q.lastError());
    return false;
}

} // namespace

QDate parseDate(const QString &text)
{
    static const QRegularExpression separated(QStringLiteral(
            "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
            "(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = separated.match(t);
    if (!m.hasMatch())
        m = compact.match(t);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool readPairs(const QSqlDatabase &db, QList<Pair> *pairs, QString *error)
{
    pairs->clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select F_Field, S_Field, FieldName from T_Import where tablename=? order by ImportID"));
    q.addBindValue(QString::fromLatin1(TableKey));
    if (!exec(q, error))
        return false;
    while (q.next() && pairs->size() < MaxPairs) {
        const QString heading = q.value(0).toString();
        if (q.value(0).isNull() || heading.trimmed().isEmpty())
            continue;
        pairs->append({heading, q.value(1).toString().trimmed(), q.value(2).toString()});
    }
    return true;
}

bool prefillHeadings(const QSqlDatabase &db, const QStringList &headings, QString *error)
{
    QSqlQuery ids(db);
    ids.prepare(QStringLiteral("select ImportID from T_Import where tablename=? order by ImportID"));
    ids.addBindValue(QString::fromLatin1(TableKey));
    if (!exec(ids, error))
        return false;
    QVariantList keys;
    while (ids.next() && keys.size() < headings.size())
        keys << ids.value(0);
    ids.finish();
    QSqlQuery update(db);
    update.prepare(QStringLiteral("update T_Import set F_Field=? where ImportID=?"));
    for (int j = 0; j < keys.size(); ++j) {
        update.addBindValue(headings[j]);
        update.addBindValue(keys[j]);
        if (!exec(update, error))
            return false;
    }
    return true;
}

QString resultText(const Result &result)
{
    return QStringLiteral("导入数据完成,导入成功 %1 条,导入失败 %2 条").arg(result.succeeded).arg(result.failed);
}

Result run(const QSqlDatabase &db, const SheetData &sheet, const QList<Pair> &pairs, const Options &options)
{
    Result result;
    const int total = std::max(0, sheet.rowCount() - 1);

    // The columns to write, checked against the table's real columns; a later
    // map row for the same column replaces an earlier one.
    const QSqlRecord record = SqlDialect::tableRecord(db, kTable);
    if (record.isEmpty()) {
        result.error = QStringLiteral("数据库中没有客户资料表");
        return result;
    }
    const QStringList headings = sheet.headings();
    QList<Target> targets;
    QHash<QString, int> byColumn;   // lower-case column -> index in targets
    for (const Pair &p : pairs) {
        Target t;
        t.caption = p.caption.isEmpty() ? p.column : p.caption;
        const int field = record.indexOf(p.column);
        if (field < 0 || p.column.compare(kKey, Qt::CaseInsensitive) == 0) {
            t.column = p.column;
            t.problem = QStringLiteral("客户资料中没有可以导入的字段“%1”").arg(p.column);
        } else {
            const QSqlField f = record.field(field);
            t.column = f.name();
            t.kind = kindOf(f);
            t.emptyValue = t.kind == Kind::Text ? QVariant() : declaredDefault(f, t.kind);
        }
        t.sheetColumn = int(headings.indexOf(p.heading));
        if (t.problem.isEmpty() && t.sheetColumn < 0)
            t.problem = QStringLiteral("表中没有列标题“%1”").arg(p.heading);
        const QString key = t.column.toLower();
        if (byColumn.contains(key))
            targets[byColumn.value(key)] = t;
        else {
            byColumn.insert(key, int(targets.size()));
            targets.append(t);
        }
    }
    QString problem;
    for (const Target &t : targets)
        if (problem.isEmpty() && !t.problem.isEmpty())
            problem = t.problem;

    // Values the editor derives are computed, whatever the map says of them.
    for (const char *derived : {"pinyin", "sr", "jn"}) {
        const int i = byColumn.value(QString::fromLatin1(derived), -1);
        if (i >= 0)
            targets[i].sheetColumn = -2;
    }
    auto indexOf = [&](const QString &column) { return byColumn.value(column.toLower(), -1); };
    const int numberAt = indexOf(kNumber), nameAt = indexOf(kName), birthdayAt = indexOf(kBirthday),
              anniversaryAt = indexOf(kAnniversary);

    QStringList columns;
    QList<int> sources;   // per statement column: index in targets, or -1 pinyin, -2 sr, -3 jn
    for (int i = 0; i < targets.size(); ++i) {
        if (targets[i].sheetColumn == -2)
            continue;
        columns << targets[i].column;
        sources << i;
    }
    if (nameAt >= 0) {
        columns << QStringLiteral("pinyin");
        sources << -1;
    }
    if (birthdayAt >= 0) {
        columns << QStringLiteral("sr");
        sources << -2;
    }
    if (anniversaryAt >= 0) {
        columns << QStringLiteral("jn");
        sources << -3;
    }

    auto report = [&](int done) {
        if (options.progress)
            options.progress(done, total);
    };
    auto fail = [&](int sheetRow, const QString &reason) {
        ++result.failed;
        result.failures.append({sheetRow + 1, reason});
    };

    if (total == 0) {
        result.completed = true;
        report(0);
        return result;
    }
    if (!problem.isEmpty() || columns.isEmpty()) {
        // No row can be imported: each is counted as failed, nothing is written.
        if (problem.isEmpty())
            problem = QStringLiteral("没有对应的字段");
        for (int r = 1; r <= total; ++r) {
            fail(r, problem);
            if (r % ProgressInterval == 0 || r == total)
                report(r);
        }
        result.completed = true;
        return result;
    }

    QSqlDatabase conn = db;
    QSqlQuery taken(conn), insert(conn);
    QString error;
    // Savepoints are run as plain statements: PostgreSQL does not prepare them.
    auto run = [&conn](const char *sql, QString *error) {
        QSqlQuery q(conn);
        if (q.exec(QString::fromLatin1(sql)))
            return true;
        *error = failureText(q.lastError());
        return false;
    };
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const bool prepared = taken.prepare(QStringLiteral("select 1 from Custom where CustCode=?"))
                          && insert.prepare(QStringLiteral("insert into Custom (%1) values (%2)")
                                                    .arg(columns.join(u','), marks.join(u',')));
    if (!prepared) {
        for (QSqlQuery *q : {&taken, &insert})
            if (q->lastError().isValid()) {
                result.error = failureText(q->lastError());
                break;
            }
        return result;
    }
    // SQLite keeps what a savepoint may have to restore in a temporary
    // file unless told to keep it in memory; with a savepoint per row that
    // file would be written for every row. The setting is the connection's
    // own and is put back afterwards.
    std::optional<QVariant> tempStore;
    if (!SqlDialect::isPostgres(conn)) {
        QSqlQuery pragma(conn);
        if (pragma.exec(QStringLiteral("PRAGMA temp_store")) && pragma.next()) {
            tempStore = pragma.value(0);
            pragma.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        }
    }
    struct RestoreTempStore {
        const QSqlDatabase &db;
        const std::optional<QVariant> &value;
        ~RestoreTempStore()
        {
            if (value)
                QSqlQuery(db).exec(QStringLiteral("PRAGMA temp_store=%1").arg(value->toInt()));
        }
    } restoreTempStore{conn, tempStore};

    if (!conn.transaction()) {
        result.error = failureText(conn.lastError());
        return result;
    }

    int committed = 0;       // rows stored for good
    int pending = 0;         // rows imported since the last commit
    QVector<QVariant> values(columns.size());
    bool aborted = false;
    for (int r = 1; r <= total && !aborted; ++r) {
        // Converts the row's cells; a failure names its reason.
        QString reason;
        QString number, name;
        QDate birthday, anniversary;
        for (int c = 0; c < columns.size() && reason.isEmpty(); ++c) {
            const int source = sources[c];
            if (source < 0)
                continue;
            const Target &t = targets[source];
            QString text = sheet.text(r, t.sheetColumn);
            if (source == numberAt || source == nameAt)
                text = text.trimmed();
            const std::optional<QVariant> v = convert(t, text, &reason);
            if (!v)
                break;
            values[c] = *v;
            if (source == numberAt)
                number = text;
            else if (source == nameAt)
                name = text;
            else if (source == birthdayAt)
                birthday = v->isNull() ? QDate() : QDate::fromString(v->toString(), Qt::ISODate);
            else if (source == anniversaryAt)
                anniversary = v->isNull() ? QDate() : QDate::fromString(v->toString(), Qt::ISODate);
        }
        if (reason.isEmpty() && number.isEmpty())
            reason = QStringLiteral("编号不能为空");
        if (!reason.isEmpty()) {
            fail(r, reason);
        } else {
            for (int c = 0; c < columns.size(); ++c) {
                switch (sources[c]) {
                case -1: values[c] = PinyinInitials(name).trimmed(); break;
                case -2: values[c] = CustomerNumbers::monthDay(birthday); break;
                case -3: values[c] = CustomerNumbers::monthDay(anniversary); break;
                default: break;
                }
            }
            if (!run("SAVEPOINT import_row", &error)) {
                aborted = true;
                break;
            }
            // The number is checked as the editor checks it; rows stored
            // earlier in this import count.
            taken.bindValue(0, number);
            bool ok = exec(taken, &reason);
            if (ok && taken.next())
                reason = QStringLiteral("编号重复: %1").arg(number);
            taken.finish();
            if (reason.isEmpty()) {
                for (int c = 0; c < columns.size(); ++c)
                    insert.bindValue(c, values[c]);
                exec(insert, &reason);
            }
            if (reason.isEmpty()) {
                if (!run("RELEASE SAVEPOINT import_row", &error)) {
                    aborted = true;
                    break;
                }
                ++result.succeeded;
                ++pending;
            } else {
                if (!run("ROLLBACK TO SAVEPOINT import_row", &error) || !run("RELEASE SAVEPOINT import_row", &error)) {
                    aborted = true;
                    break;
                }
                fail(r, reason);
            }
        }
        if (!options.dryRun && pending >= options.commitEvery) {
            if (!conn.commit() || !conn.transaction()) {
                error = failureText(conn.lastError());
                aborted = true;
                break;
            }
            committed += pending;
            pending = 0;
        }
        if (r % ProgressInterval == 0 || r == total)
            report(r);
    }

    if (aborted) {
        conn.rollback();
        result.succeeded = committed;
        result.error = error;
        return result;
    }
    if (options.dryRun) {
        conn.rollback();
    } else if (!conn.commit()) {
        result.error = failureText(conn.lastError());
        conn.rollback();
        result.succeeded = committed;
        return result;
    }
    result.completed = true;
    return result;
}

} // namespace CustomerImport
