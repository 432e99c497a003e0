/*
 * Defines the fixed list of grouped reports, builds their SQL and fills per-run result rows.
 * ReportRun::run inserts a T_StatRun row to get a run number and prunes its table's runs older
 * than a day. It then fills the result table in one of two ways. One is a single INSERT ...
 * SELECT; the other, for staff-name groups, reads the groups, sorts them by pinyin reading and
 * inserts them one by one, so TempID order carries the sort. The previous run's rows are deleted
 * in the same transaction only after the new fill succeeded. resultStatement reads a run back with
 * filters and an order that matches how the run was filled.
 */
#include "core/stats/StatsReports.h"
#include "core/base/Pinyin.h"
#include "core/db/Collation.h"
#include "core/db/DatabaseError.h"
#include "core/db/SqlDialect.h"
#include "core/db/Transaction.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace Stats {

namespace {

Report grouped(const char *key, const char *table, const char *source, bool installations,
               const QStringList &sourceGroups, const QStringList &resultGroups, const QStringList &resultColumns)
{
    Report r;
    r.key = QString::fromLatin1(key);
    r.table = QString::fromLatin1(table);
    r.source = QString::fromLatin1(source);
    // Installation reports count tj by installdate; every other report counts cs by repairdate.
    r.dateColumn = installations ? QStringLiteral("installdate") : QStringLiteral("repairdate");
    r.countColumn = installations ? QStringLiteral("tj") : QStringLiteral("cs");
    r.sourceGroups = sourceGroups;
    r.resultGroups = resultGroups;
    r.filterColumns = resultGroups;
    // filterColumns are the result groups themselves. The shown columns are wrapped with TempID
    // first and cs last.
    r.resultColumns = QStringList{QStringLiteral("TempID")} + resultColumns + QStringList{QStringLiteral("cs")};
    return r;
}

// Takes the report by value and returns the changed copy, so it can wrap grouped() inside the
// list's initializer.
Report staff(Report r)
{
    r.personGroups = true;
    return r;
}

QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Runs were stamped in UTC, so workstations in one database agree on age.
QString stamp(const QDateTime &t)
{
    // The fixed, zero-padded format sorts as text in time order, which run() relies on when
    // comparing RunTime with a cutoff.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Values are bound positionally in list order. On success the query is moved into `result`, so the
// caller can read its rows or lastInsertId; every failure yields the user text from DatabaseError.
bool exec(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error, QSqlQuery *result = nullptr)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        *error = DatabaseError::userText(q.lastError());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = DatabaseError::userText(q.lastError());
        return false;
    }
    if (result)
        *result = std::move(q);
    return true;
}

// One group of a grouped count: its group values and its count.
struct Group {
    QVariantList values;
    QString orderKey;   // PinyinOrderKey of the first group value
    QVariant count;
};

bool byReading(const Group &a, const Group &b)
{
    // The first group compares by its reading key, the later groups by Collation, and a full tie
    // puts the larger count first. stable_sort keeps the database's order among equal groups.
    if (const int c = Collation::compare(a.orderKey, b.orderKey))
        return c < 0;
    for (qsizetype i = 1; i < a.values.size(); ++i)
        if (const int c = Collation::compare(a.values[i].toString(), b.values[i].toString()))
            return c < 0;
    return a.count.toDouble() > b.count.toDouble();
}

// Fills a run whose groups are staff names: the grouped rows read, ordered
// by the names' readings (a surname read as a surname: 曾 zeng, 单 shan),
// and stored in that order, so the run's numbers give the order on either
// engine. A period has few groups, so this costs next to nothing.
bool fillByReading(QSqlDatabase db, const Report &report, qint64 runId, const Statement &grouped, QString *error)
{
    // Named parameters become positional ones, with values looked up in the order the names appear
    // in the SQL.
    const SqlDialect::Positional positional = SqlDialect::toPositional(grouped.sql);
    QVariantList values;
    for (const QString &name : positional.names)
        values << grouped.params.value(name);
    QSqlQuery read(db);
    if (!exec(db, positional.sql, values, error, &read))
        return false;
    const int groupCount = int(report.resultGroups.size());
    std::vector<Group> groups;
    while (read.next()) {
        Group g;
        // The columns are the groups in grouping order, then the count at index groupCount, as
        // groupedStatement selects them.
        for (int i = 0; i < groupCount; ++i)
            g.values << read.value(i);
        g.orderKey = PinyinOrderKey(g.values.value(0).toString());
        g.count = read.value(groupCount);
        groups.push_back(std::move(g));
    }
    // Releases the read's result set before the inserts run on the same connection.
    read.finish();
    std::stable_sort(groups.begin(), groups.end(), byReading);
    // For two groups this gives "VALUES (?, ?, ?, ?)": the run number, both group values and the
    // count.
    const QString insert = QStringLiteral("INSERT INTO %1 (RunID, %2, cs) VALUES (?, %3?)")
                               .arg(report.table, report.resultGroups.join(QStringLiteral(", ")),
                                    QStringLiteral("?, ").repeated(groupCount));
    for (const Group &g : groups)
        if (!exec(db, insert, QVariantList{runId} + g.values + QVariantList{g.count}, error))
            return false;
    return true;
}

// Fills a run with one INSERT ... SELECT of the grouped count.
bool fillGrouped(QSqlDatabase db, const Report &report, qint64 runId, const Statement &grouped, QString *error)
{
    // Cuts the leading "SELECT " off the grouped statement and puts the run number in front of its
    // columns, so the statement must begin with exactly that text. The CAST gives the bound run
    // number an integer type in the select list.
    const QString fill = QStringLiteral("INSERT INTO %1 (RunID, %2, cs) SELECT CAST(:run AS INTEGER), %3")
                             .arg(report.table, report.resultGroups.join(QStringLiteral(", ")),
                                  grouped.sql.mid(QStringLiteral("SELECT ").size()));
    QVariantMap params = grouped.params;
    params.insert(QStringLiteral("run"), runId);
    const SqlDialect::Positional positional = SqlDialect::toPositional(fill);
    QVariantList values;
    for (const QString &name : positional.names)
        values << params.value(name);
    return exec(db, positional.sql, values, error);
}

bool deleteRun(QSqlDatabase db, const Report &report, qint64 runId, QString *error)
{
    // Deletes the result rows before their T_StatRun row and stops at the first failure.
    return exec(db, QStringLiteral("DELETE FROM %1 WHERE RunID = ?").arg(report.table), {runId}, error)
           && exec(db, QStringLiteral("DELETE FROM T_StatRun WHERE RunID = ?"), {runId}, error);
}

} // namespace

const QList<Report> &reports()
{
    using L = QStringList;
    // Built once on first use, so the pointers reportByKey returns stay valid for the program's
    // life. gytj and cpgz share T_Tempgy and its columns but fill different group columns.
    static const QList<Report> all = {
        grouped("cptj", "T_Tempcp", "view1", true, L{"goodsname"}, L{"chanpin"}, L{"chanpin"}),
        grouped("hytj", "T_Temphy", "view1", true, L{"largess", "goodsname"}, L{"hy", "cp"}, L{"hy", "cp"}),
        grouped("sftj", "T_Tempsf", "view1", true, L{"model", "goodsname"}, L{"sf", "cp"}, L{"sf", "cp"}),
        grouped("gztj", "T_Tempgzlb", "T_Schedule", false, L{"reason"}, L{"lb"}, L{"lb"}),
        staff(grouped("gcstj", "T_Tempgcstj", "T_Schedule", false, L{"engineer"}, L{"gcs"}, L{"gcs"})),
        grouped("dqtj", "T_Tempdiqu", "view2", false, L{"model"}, L{"dq"}, L{"dq"}),
        grouped("gytj", "T_Tempgy", "view4", false, L{"name"}, L{"gy"}, L{"gy", "chanpin"}),
        grouped("cpgz", "T_Tempgy", "view4", false, L{"goodsname"}, L{"chanpin"}, L{"gy", "chanpin"}),
    };
    return all;
}

const Report *reportByKey(const QString &key)
{
    for (const Report &r : reports())
        if (r.key.compare(key, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

Statement groupedStatement(const Report &report, const QDate &from, const QDate &to)
{
    QStringList groups, order;
    for (int i = 0; i < report.sourceGroups.size(); ++i) {
        // COALESCE puts records with a null group into one group of empty text. The ORDER BY uses
        // the column positions 1..n.
        groups << QStringLiteral("COALESCE(%1, '')").arg(report.sourceGroups[i]);
        order << QString::number(i + 1);
    }
    // The upper bound compares below the following day, so a date with a
    // time of day on the last day still counts and the date index serves.
    Statement s;
    s.sql = QStringLiteral("SELECT %1, COALESCE(SUM(%2), 0) FROM %3 WHERE %4 >= :dfrom AND %4 < :dafter "
                           "GROUP BY %1 ORDER BY %5")
                .arg(groups.join(QStringLiteral(", ")), report.countColumn, report.source, report.dateColumn,
                     order.join(QStringLiteral(", ")));
    s.params.insert(QStringLiteral("dfrom"), iso(from));
    // A one-day period on day D asks for D <= date < D+1.
    s.params.insert(QStringLiteral("dafter"), iso(to.addDays(1)));
    return s;
}

Statement resultStatement(const QSqlDatabase &db, const Report &report, qint64 runId, const QStringList &filters)
{
    Statement s;
    s.sql = QStringLiteral("SELECT %1 FROM %2 WHERE RunID = :run").arg(report.resultColumns.join(QStringLiteral(", ")),
                                                                     report.table);
    s.params.insert(QStringLiteral("run"), runId);
    // Parameters are named after the filter's index (f0, f1, ...). A blank filter is skipped
    // without shifting the later names; the others are bound untrimmed.
    for (int i = 0; i < report.filterColumns.size() && i < filters.size(); ++i) {
        if (filters[i].trimmed().isEmpty())
            continue;
        const QString name = QStringLiteral("f%1").arg(i);
        s.sql += QStringLiteral(" AND %1 = :%2").arg(report.filterColumns[i], name);
        s.params.insert(name, filters[i]);
    }
    // Staff names were stored in the order of their readings (see
    // fillByReading); other groups in Chinese order on either engine, then
    // the larger count.
    if (report.personGroups) {
        s.sql += QStringLiteral(" ORDER BY TempID");
        return s;
    }
    QStringList order;
    for (const QString &g : report.resultGroups)
        order << g + Collation::orderSuffix(db);
    order << QStringLiteral("cs DESC") << QStringLiteral("TempID");
    s.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return s;
}

Statement repairListStatement(const QDate &from, const QDate &to)
{
    Statement s;
    s.sql = QStringLiteral("SELECT * FROM T_Schedule WHERE repairdate >= :dfrom AND repairdate < :dafter "
                           "ORDER BY repairdate, ScheduleID");
    s.params.insert(QStringLiteral("dfrom"), iso(from));
    s.params.insert(QStringLiteral("dafter"), iso(to.addDays(1)));
    return s;
}

QStringList filterEntries(QSqlDatabase db, FilterList list)
{
    QString sql;
    int column = 0;
    bool trim = true;
    switch (list) {
    case FilterList::Goods: sql = QStringLiteral("SELECT DISTINCT goodsname FROM T_Goods"); break;
    case FilterList::Industry: sql = QStringLiteral("SELECT name FROM T_other WHERE cataid = 'del' ORDER BY ID"); break;
    case FilterList::Province: sql = QStringLiteral("SELECT DISTINCT spro FROM citytel"); break;
    case FilterList::FaultCategory: sql = QStringLiteral("SELECT name FROM Dict_zw ORDER BY ID"); break;
    case FilterList::Engineer:
        // Column 1 of SELECT * is taken, so this depends on the admin table's column order.
        sql = QStringLiteral("SELECT * FROM admin WHERE IsUser = 1 ORDER BY UserID");
        column = 1;
        trim = false;
        break;
    case FilterList::GoodsCategory: sql = QStringLiteral("SELECT DISTINCT name FROM Goods_Category"); break;
    }
    QStringList out;
    QSqlQuery q(db);
    // A failed query gives an empty list without an error.
    if (q.exec(sql))
        while (q.next())
            out << (trim ? q.value(column).toString().trimmed() : q.value(column).toString());
    return out;
}

ReportRun::ReportRun(QSqlDatabase db, const Report &report) : m_db(std::move(db)), m_report(report)
{
}

ReportRun::~ReportRun()
{
    discard();
}

bool ReportRun::run(const QDate &from, const QDate &to, QString *error)
{
    QString ignored;
    // `error` may be null; then messages go to a local and are dropped.
    QString &err = error ? *error : ignored;
    Transaction tx(m_db);
    if (!tx.isActive()) {
        err = tx.lastError();
        return false;
    }
    // One timestamp serves both the new run's stamp and the cutoff, so the new run is never older
    // than the cutoff.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool pg = SqlDialect::isPostgres(m_db);
    QSqlQuery taken(m_db);
    if (!exec(m_db,
              QStringLiteral("INSERT INTO T_StatRun (RunTime, TableName) VALUES (?, ?)")
                  + (pg ? QStringLiteral(" RETURNING RunID") : QString()),
              {stamp(now), m_report.table}, &err, &taken))
        return false;
    // On PostgreSQL the number comes from the RETURNING row, elsewhere from lastInsertId. Either
    // missing gives an invalid QVariant, which converts to 0 and fails below.
    const qint64 id = (pg ? (taken.next() ? taken.value(0) : QVariant()) : taken.lastInsertId()).toLongLong();
    if (id <= 0) {
        err = QStringLiteral("无法取得统计编号");
        return false;
    }

    // Rows of runs whose window never cleaned up (a program that was ended).
    const QString cutoff = stamp(now.addDays(-1));
    // Result rows go before their T_StatRun rows, and only runs of this report's table are pruned.
    if (!exec(m_db,
              QStringLiteral("DELETE FROM %1 WHERE RunID IN (SELECT RunID FROM T_StatRun WHERE TableName = ? AND "
                             "RunTime < ?)")
                  .arg(m_report.table),
              {m_report.table, cutoff}, &err)
        || !exec(m_db, QStringLiteral("DELETE FROM T_StatRun WHERE TableName = ? AND RunTime < ?"),
                 {m_report.table, cutoff}, &err))
        return false;

    const Statement grouped = groupedStatement(m_report, from, to);
    const bool filled = m_report.personGroups ? fillByReading(m_db, m_report, id, grouped, &err)
                                              : fillGrouped(m_db, m_report, id, grouped, &err);
    if (!filled)
        return false;
    // The previous run is deleted inside this transaction only after the new fill succeeded.
    // commit() is reached only when every step did, and m_id changes only after it.
    if (m_id > 0 && !deleteRun(m_db, m_report, m_id, &err))
        return false;
    if (!tx.commit()) {
        err = tx.lastError();
        return false;
    }
    m_id = id;
    return true;
}

void ReportRun::discard()
{
    // With no run or a closed connection nothing is done.
    if (m_id <= 0 || !m_db.isOpen())
        return;
    QString error;
    Transaction tx(m_db);
    if (tx.isActive() && deleteRun(m_db, m_report, m_id, &error))
        tx.commit();
    // m_id is cleared even when the delete failed, so the destructor does not try again.
    m_id = 0;
}

} // namespace Stats
