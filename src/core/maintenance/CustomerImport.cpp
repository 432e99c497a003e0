#include "core/maintenance/CustomerImport.h"
#include "core/db/AuditLog.h"

#include "core/customers/CustomerNumbers.h"
#include "core/base/Pinyin.h"
#include "core/db/DatabaseError.h"
#include "core/db/NameOrder.h"
#include "core/db/SqlDialect.h"
#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/SheetReader.h"

#include <QElapsedTimer>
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
const QString kOperator = QStringLiteral("F_User");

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
    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("select ImportID, FieldName, F_Field from T_Import where tablename=? order by ImportID"));
    rows.addBindValue(QString::fromLatin1(TableKey));
    if (!exec(rows, error))
        return false;
    struct Row {
        QVariant key;
        QString caption, heading;
        qsizetype match = -1;   // index in headings
    };
    QList<Row> map;
    while (rows.next())
        map.append({rows.value(0), rows.value(1).toString().trimmed(), rows.value(2).toString().trimmed()});
    rows.finish();
    // A heading that is a row's caption or the heading it had goes to that
    // row; the j-th of the other rows takes the j-th heading when no row
    // took it by its text.
    QList<bool> used(headings.size(), false);
    for (const bool byCaption : {true, false}) {
        for (Row &row : map) {
            const QString &text = byCaption ? row.caption : row.heading;
            const qsizetype at = row.match < 0 && !text.isEmpty() ? headings.indexOf(text) : -1;
            if (at >= 0 && !used[at]) {
                row.match = at;
                used[at] = true;
            }
        }
    }
    for (qsizetype j = 0; j < map.size() && j < headings.size(); ++j)
        if (map[j].match < 0 && !used[j])
            map[j].match = j;
    QSqlQuery update(db);
    update.prepare(QStringLiteral("update T_Import set F_Field=? where ImportID=?"));
    for (const Row &row : map) {
        if (row.match < 0)
            continue;
        update.addBindValue(headings[row.match]);
        update.addBindValue(row.key);
        if (!exec(update, error))
            return false;
    }
    return true;
}

QStringList missingHeadings(const QStringList &sheetHeadings, const QList<Pair> &pairs)
{
    QStringList missing;
    for (const Pair &p : pairs)
        if (!sheetHeadings.contains(p.heading) && !missing.contains(p.heading))
            missing << p.heading;
    return missing;
}

QString resultText(const Result &result)
{
    if (!result.completed)
        return QStringLiteral("导入中断: %1。中断前已保存 %2 条").arg(result.error).arg(result.stored);
    if (result.updated > 0)
        return QStringLiteral("导入数据完成,导入成功 %1 条,更新 %2 条,导入失败 %3 条")
                .arg(result.succeeded).arg(result.updated).arg(result.failed);
    return QStringLiteral("导入数据完成,导入成功 %1 条,导入失败 %2 条").arg(result.succeeded).arg(result.failed);
}

namespace {

// Where a statement column's value comes from.
enum Source {
    FromSheet,
    Pinyin = -1,
    BirthdayMonthDay = -2,
    AnniversaryMonthDay = -3,
    Operator = -4,
    NameOrderKey = -5,
    CodeOrderKey = -6
};

// The import worked out from the map and the table: the columns written and
// where each value comes from.
struct Plan {
    QList<Target> targets;
    QStringList columns;
    QList<int> sources;   // per statement column: index in targets, or a Source below 0
    int numberAt = -1, nameAt = -1, birthdayAt = -1, anniversaryAt = -1;
    QString problem;      // set: every row fails with this reason
    QSqlDatabase db;      // the order keys are made for its engine
};

// What a map row writes: its column as the table spells it, how the cell
// converts, and why every row would fail with it.
Target targetFor(const QSqlRecord &record, const Pair &p, int sheetColumn)
{
    Target t;
    t.caption = p.caption.isEmpty() ? p.column : p.caption;
    t.sheetColumn = sheetColumn;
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
    if (t.problem.isEmpty() && t.sheetColumn < 0)
        t.problem = QStringLiteral("表中没有列标题“%1”").arg(p.heading);
    return t;
}

// The statement's columns: the map's, then those derived from them.
void planColumns(const QHash<QString, int> &byColumn, const Options &options, Plan *plan)
{
    auto indexOf = [&](const QString &column) { return byColumn.value(column.toLower(), -1); };
    plan->numberAt = indexOf(kNumber);
    plan->nameAt = indexOf(kName);
    plan->birthdayAt = indexOf(kBirthday);
    plan->anniversaryAt = indexOf(kAnniversary);
    for (int i = 0; i < plan->targets.size(); ++i) {
        if (plan->targets[i].sheetColumn == -2)
            continue;
        plan->columns << plan->targets[i].column;
        plan->sources << i;
    }
    if (plan->problem.isEmpty() && plan->sources.isEmpty())
        plan->problem = QStringLiteral("没有对应的字段");
    auto derive = [&](bool needed, const char *column, Source source) {
        if (needed) {
            plan->columns << QString::fromLatin1(column);
            plan->sources << source;
        }
    };
    derive(plan->nameAt >= 0, "pinyin", Pinyin);
    derive(plan->nameAt >= 0, "CompanySort", NameOrderKey);
    derive(plan->numberAt >= 0, "CustCodeSort", CodeOrderKey);
    derive(plan->birthdayAt >= 0, "sr", BirthdayMonthDay);
    derive(plan->anniversaryAt >= 0, "jn", AnniversaryMonthDay);
    derive(indexOf(kOperator) < 0 && !options.operatorName.isEmpty(), "F_User", Operator);
}

// The columns to write, checked against the table's real columns; a later
// map row for the same column replaces an earlier one.
bool makePlan(const QSqlDatabase &db, const QStringList &headings, const QList<Pair> &pairs, const Options &options,
              Plan *plan, QString *error)
{
    const QSqlRecord record = SqlDialect::tableRecord(db, kTable);
    if (record.isEmpty()) {
        *error = QStringLiteral("数据库中没有客户资料表");
        return false;
    }
    plan->db = db;
    QHash<QString, int> byColumn;   // lower-case column -> index in targets
    for (const Pair &p : pairs) {
        const int sheetColumn = int(headings.indexOf(p.heading));
        if (sheetColumn < 0 && options.skipMissing)
            continue;
        const Target t = targetFor(record, p, sheetColumn);
        const QString key = t.column.toLower();
        if (byColumn.contains(key)) {
            plan->targets[byColumn.value(key)] = t;
        } else {
            byColumn.insert(key, int(plan->targets.size()));
            plan->targets.append(t);
        }
    }
    for (const Target &t : plan->targets)
        if (plan->problem.isEmpty() && !t.problem.isEmpty())
            plan->problem = t.problem;
    // Values the editor derives are computed, whatever the map says of them.
    for (const char *derived : {"pinyin", "sr", "jn", "CompanySort", "CustCodeSort"}) {
        const int i = byColumn.value(QString::fromLatin1(derived).toLower(), -1);
        if (i >= 0)
            plan->targets[i].sheetColumn = -2;
    }
    planColumns(byColumn, options, plan);
    return true;
}

// One sheet row's values, or why it cannot be stored.
struct RowValues {
    QVector<QVariant> values;
    QString number;
    QString reason;
};

// What a cell holds that no customer column can keep.
QString unstorable(const SheetData &sheet, int row, const Target &t, const QString &text)
{
    if (sheet.isTooLong(row, t.sheetColumn))
        return QStringLiteral("%1的内容超过 %2 字节，无法保存").arg(t.caption).arg(SheetLimits::MaxCellBytes);
    if (text.contains(QChar(0)))
        return QStringLiteral("%1中含有空字符，无法保存").arg(t.caption);
    return QString();
}

RowValues rowValues(const SheetData &sheet, int r, const Plan &plan, const Options &options)
{
    RowValues row;
    row.values.resize(plan.columns.size());
    QString name;
    QDate birthday, anniversary;
    auto dateOf = [](const QVariant &v) { return v.isNull() ? QDate() : QDate::fromString(v.toString(), Qt::ISODate); };
    for (int c = 0; c < plan.columns.size(); ++c) {
        const int source = plan.sources[c];
        if (source < 0)
            continue;
        const Target &t = plan.targets[source];
        QString text = sheet.text(r, t.sheetColumn);
        row.reason = unstorable(sheet, r, t, text);
        if (!row.reason.isEmpty())
            return row;
        if (source == plan.numberAt || source == plan.nameAt)
            text = text.trimmed();
        const std::optional<QVariant> v = convert(t, text, &row.reason);
        if (!v)
            return row;
        row.values[c] = *v;
        if (source == plan.numberAt)
            row.number = text;
        else if (source == plan.nameAt)
            name = text;
        else if (source == plan.birthdayAt)
            birthday = dateOf(*v);
        else if (source == plan.anniversaryAt)
            anniversary = dateOf(*v);
    }
    if (row.number.isEmpty()) {
        row.reason = QStringLiteral("编号不能为空");
        return row;
    }
    for (int c = 0; c < plan.columns.size(); ++c) {
        switch (plan.sources[c]) {
        case Pinyin: row.values[c] = PinyinInitials(name).trimmed(); break;
        case NameOrderKey: row.values[c] = NameOrder::keyValue(plan.db, kName, name); break;
        case CodeOrderKey: row.values[c] = NameOrder::keyValue(plan.db, kNumber, row.number); break;
        case BirthdayMonthDay: row.values[c] = CustomerNumbers::monthDay(birthday); break;
        case AnniversaryMonthDay: row.values[c] = CustomerNumbers::monthDay(anniversary); break;
        case Operator: row.values[c] = options.operatorName; break;
        default: break;
        }
    }
    return row;
}

// The statements of one import on its connection, and the batches they run
// in.
class Writer
{
public:
    Writer(const QSqlDatabase &db, const Plan &plan) : m_db(db), m_taken(m_db), m_insert(m_db), m_update(m_db)
    {
        QStringList marks, sets;
        for (const QString &column : plan.columns) {
            marks << QStringLiteral("?");
            sets << column + QStringLiteral("=?");
        }
        m_prepared = m_taken.prepare(QStringLiteral("select 1 from Custom where CustCode=?"))
                     && m_insert.prepare(QStringLiteral("insert into Custom (%1) values (%2)")
                                                 .arg(plan.columns.join(u','), marks.join(u',')))
                     && m_update.prepare(QStringLiteral("update Custom set %1 where CustCode=?").arg(sets.join(u',')));
        m_savepoints = SqlDialect::isPostgres(m_db);
        m_uniqueNumbers = hasUniqueNumbers();
        if (!m_prepared)
            for (QSqlQuery *q : {&m_taken, &m_insert, &m_update})
                if (q->lastError().isValid() && m_error.isEmpty())
                    m_error = failureText(q->lastError());
    }
    ~Writer()
    {
        if (m_inBatch)
            m_db.rollback();
    }

    bool isPrepared() const { return m_prepared; }
    QString error() const { return m_error.isEmpty() ? QStringLiteral("数据库没有说明原因") : m_error; }
    bool inBatch() const { return m_inBatch; }

    // Starts a batch: on SQLite the write lock is taken at once, waiting as
    // long as another workstation's import or save holds it (each holds it
    // for one batch at most).
    bool beginBatch()
    {
        const bool sqlite = !SqlDialect::isPostgres(m_db);
        QElapsedTimer waited;
        waited.start();
        for (int attempt = 0;; ++attempt) {
            QSqlQuery begin(m_db);
            if (sqlite ? begin.exec(QStringLiteral("BEGIN IMMEDIATE")) : m_db.transaction()) {
                m_inBatch = true;
                return true;
            }
            const QSqlError e = sqlite ? begin.lastError() : m_db.lastError();
            m_error = failureText(e);
            if (!sqlite || !isBusy(e.text()) || waited.elapsed() > kLongestWait)
                return false;
            DatabaseError::pauseBeforeRetry(std::min(attempt, 20));
        }
    }
    bool commitBatch()
    {
        m_inBatch = false;
        if (m_db.commit())
            return true;
        m_error = failureText(m_db.lastError());
        m_db.rollback();
        return false;
    }
    void rollbackBatch()
    {
        m_inBatch = false;
        m_db.rollback();
    }

    enum class Stored { Inserted, Updated, Failed, Broken };
    // Stores one row: Failed with *reason when the row alone is refused,
    // Broken when the batch cannot go on. On PostgreSQL a failed statement
    // ends the transaction, so each row runs under a savepoint; SQLite undoes
    // a refused statement alone and the row needs none.
    Stored store(const RowValues &row, bool update, QString *reason)
    {
        if (m_savepoints && !plain("SAVEPOINT import_row"))
            return Stored::Broken;
        QSqlError failure;
        const Stored outcome = write(row, update, reason, &failure);
        if (!m_savepoints) {
            if (outcome == Stored::Failed && failure.isValid() && !isRowRefusal(failure)) {
                m_error = *reason;
                return Stored::Broken;
            }
            return outcome;
        }
        if (outcome != Stored::Failed)
            return plain("RELEASE SAVEPOINT import_row") ? outcome : Stored::Broken;
        if (!plain("ROLLBACK TO SAVEPOINT import_row") || !plain("RELEASE SAVEPOINT import_row"))
            return Stored::Broken;
        return Stored::Failed;
    }

private:
    Stored write(const RowValues &row, bool update, QString *reason, QSqlError *failure)
    {
        // Where the database keeps numbers unique, the insert itself tells a
        // taken number; elsewhere the number is looked up first.
        bool taken = false;
        if (!m_uniqueNumbers) {
            m_taken.bindValue(0, row.number);
            if (!m_taken.exec()) {
                *failure = m_taken.lastError();
                *reason = failureText(*failure);
                return Stored::Failed;
            }
            taken = m_taken.next();
            m_taken.finish();
        }
        if (!taken && bindAndRun(m_insert, row, false, failure))
            return Stored::Inserted;
        if (!taken && !(m_uniqueNumbers && isTakenNumber(*failure))) {
            *reason = failureText(*failure);
            return Stored::Failed;
        }
        if (!update) {
            *failure = QSqlError();
            *reason = QStringLiteral("编号重复: %1").arg(row.number);
            return Stored::Failed;
        }
        if (bindAndRun(m_update, row, true, failure))
            return Stored::Updated;
        *reason = failureText(*failure);
        return Stored::Failed;
    }

    static bool bindAndRun(QSqlQuery &q, const RowValues &row, bool byNumber, QSqlError *failure)
    {
        for (int c = 0; c < row.values.size(); ++c)
            q.bindValue(c, row.values[c]);
        if (byNumber)
            q.bindValue(int(row.values.size()), row.number);
        if (q.exec())
            return true;
        *failure = q.lastError();
        return false;
    }

    static bool isTakenNumber(const QSqlError &e)
    {
        return DatabaseError::isDuplicate(e.text()) && e.text().contains(kNumber, Qt::CaseInsensitive);
    }

    // SQLite with the unique index on customer numbers (every database made
    // from our schema has it).
    bool hasUniqueNumbers()
    {
        if (SqlDialect::isPostgres(m_db))
            return false;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("select sql from sqlite_master where type='index' and tbl_name='Custom'")))
            return false;
        static const QRegularExpression unique(QStringLiteral("^\\s*create\\s+unique\\s+index\\s+\\S+\\s+on\\s+\\S+\\s*\\(\\s*\\\"?custcode\\\"?\\s*\\)"),
                                               QRegularExpression::CaseInsensitiveOption);
        while (q.next())
            if (unique.match(q.value(0).toString()).hasMatch())
                return true;
        return false;
    }

    // SQLite refused the row's own values (a constraint or a trigger); any
    // other error (disk full, I/O) may have ended the transaction.
    static bool isRowRefusal(const QSqlError &e)
    {
        bool ok = false;
        const int code = e.nativeErrorCode().toInt(&ok) & 0xFF;
        return ok && (code == 19 /* SQLITE_CONSTRAINT */ || code == 20 /* SQLITE_MISMATCH */);
    }

    // Another workstation held SQLite's write lock longer than the busy
    // wait; the batch waits this long in all before it gives up.
    static constexpr qint64 kLongestWait = 10 * 60 * 1000;

    static bool isBusy(const QString &text)
    {
        return text.contains(QLatin1String("locked"), Qt::CaseInsensitive)
               || text.contains(QLatin1String("busy"), Qt::CaseInsensitive);
    }

    // Savepoints are run as plain statements: PostgreSQL does not prepare them.
    bool plain(const char *sql)
    {
        QSqlQuery q(m_db);
        if (q.exec(QString::fromLatin1(sql)))
            return true;
        m_error = failureText(q.lastError());
        return false;
    }

    QSqlDatabase m_db;
    QSqlQuery m_taken, m_insert, m_update;
    bool m_prepared = false;
    bool m_savepoints = false;
    bool m_uniqueNumbers = false;
    bool m_inBatch = false;
    QString m_error;
};

// Every row counted as failed with one reason; nothing is written.
void failEveryRow(int total, const QString &problem, const Options &options, Result *result)
{
    for (int r = 1; r <= total; ++r) {
        ++result->failed;
        result->failures.append({r + 1, problem});
        if ((r % ProgressInterval == 0 || r == total) && options.progress)
            options.progress(r, total);
    }
    result->completed = true;
}

// The rows, batch by batch. False when the import was cut short.
bool importRows(const SheetData &sheet, const Plan &plan, const Options &options, Writer &writer, Result *result)
{
    const int total = std::max(0, sheet.rowCount() - 1);
    int pendingNew = 0, pendingUpdated = 0;   // since the last commit
    for (int r = 1; r <= total; ++r) {
        if (!writer.inBatch() && !writer.beginBatch())
            return false;
        const RowValues row = rowValues(sheet, r, plan, options);
        QString reason = row.reason;
        if (reason.isEmpty()) {
            switch (writer.store(row, options.update, &reason)) {
            case Writer::Stored::Inserted: ++result->succeeded; ++pendingNew; break;
            case Writer::Stored::Updated: ++result->updated; ++pendingUpdated; break;
            case Writer::Stored::Failed: break;
            case Writer::Stored::Broken: return false;
            }
        }
        if (!reason.isEmpty()) {
            ++result->failed;
            result->failures.append({r + 1, reason});
        }
        if (!options.dryRun && pendingNew + pendingUpdated >= options.commitEvery) {
            if (!writer.commitBatch())
                return false;
            result->stored += pendingNew + pendingUpdated;
            pendingNew = pendingUpdated = 0;
        }
        if ((r % ProgressInterval == 0 || r == total) && options.progress)
            options.progress(r, total);
    }
    if (options.dryRun) {
        writer.rollbackBatch();
        return true;
    }
    if (writer.inBatch() && !writer.commitBatch())
        return false;
    result->stored += pendingNew + pendingUpdated;
    return true;
}

// The import's line in the operations log, once its batches are stored.
void logImport(const QSqlDatabase &db, const Options &options, const Result &result)
{
    if (options.dryRun)
        return;
    QString detail = QStringLiteral("%1新增 %2 条，更新 %3 条，失败 %4 条")
                             .arg(options.source.isEmpty() ? QString() : options.source + QStringLiteral("："))
                             .arg(result.succeeded)
                             .arg(result.updated)
                             .arg(result.failed);
    if (!result.completed)
        detail = QStringLiteral("中断，已保存 %1 条：%2").arg(result.stored).arg(result.error);
    AuditLog::write(db, {AuditLog::Import, kTable, {}, detail, {}});
}

} // namespace

Result run(const QSqlDatabase &db, const SheetData &sheet, const QList<Pair> &pairs, const Options &options)
{
    Result result;
    const int total = std::max(0, sheet.rowCount() - 1);
    Plan plan;
    if (!makePlan(db, sheet.headings(), pairs, options, &plan, &result.error))
        return result;
    if (total == 0) {
        result.completed = true;
        if (options.progress)
            options.progress(0, 0);
        return result;
    }
    if (!plan.problem.isEmpty()) {
        failEveryRow(total, plan.problem, options, &result);
        return result;
    }
    Writer writer(db, plan);
    if (!writer.isPrepared()) {
        result.error = writer.error();
        return result;
    }
    if (!importRows(sheet, plan, options, writer, &result)) {
        // What the last batch held is gone with it.
        result.error = writer.error();
        result.succeeded = result.updated = 0;
        result.stored = options.dryRun ? 0 : result.stored;
        logImport(db, options, result);
        return result;
    }
    result.completed = true;
    logImport(db, options, result);
    return result;
}

} // namespace CustomerImport
