#pragma once
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The period reports: installations and repairs counted per group over a
// period, each run filled into result rows of its own (keyed by the run's
// number in T_StatRun), so two windows or two workstations running the same
// report at once never see each other's figures.
namespace Stats {

// One grouped report: which records it counts, what it groups them by and
// which result table receives the groups.
struct Report {
    QString key;                 // grid key of the result grid ("gztj")
    QString table;               // result table
    QString source;              // view or table counted
    QString dateColumn;          // installdate or repairdate
    QString countColumn;         // tj (installations) or cs (repairs)
    QStringList sourceGroups;    // source columns grouped by, in grouping order
    QStringList resultGroups;    // the result column receiving each of them
    QStringList filterColumns;   // result columns the filters select on, in the filters' order
    QStringList resultColumns;   // the columns a result shows, TempID first, cs last
    bool personGroups = false;   // the groups are staff names, ordered by their readings
};

// The nine grouped reports, by grid key ("cptj", "hytj", "sftj", "gztj",
// "gcstj", "dqtj", "gytj", "cpgz"; the warranty entry shows "gztj").
const QList<Report> &reports();
// The report of a grid key (case aside); nullptr for an unknown key.
const Report *reportByKey(const QString &key);

struct Statement {
    QString sql;
    QVariantMap params;
};

// The grouped count over the period, both bounds included: one row per
// group (group columns in grouping order, then the count). Records without
// a group value make one group with an empty text; empty counts add nothing.
Statement groupedStatement(const Report &report, const QDate &from, const QDate &to);

// The rows of one run: all of them, or those whose filter columns equal the
// filled filters. Filters come in the order of filterColumns; a filter that
// is empty after trimming takes no part, the others compare as typed. The
// groups come in Chinese order of their columns, then by the count; staff
// names (personGroups) by their readings, the surname read as a surname, as
// the run stored them.
Statement resultStatement(const QSqlDatabase &db, const Report &report, qint64 runId, const QStringList &filters);

// The repairs of the period, both bounds included, all their columns.
Statement repairListStatement(const QDate &from, const QDate &to);

// The lists the filters offer, read afresh on each drop-down.
enum class FilterList {
    Goods,           // goods names
    Industry,        // the counters' list (T_other 'del')
    Province,        // provinces of the area-code table
    FaultCategory,   // Dict_zw
    Engineer,        // operators offered at login, names as stored
    GoodsCategory,   // names of the goods categories
};
// The entries of a list: trimmed, except the engineers' names.
QStringList filterEntries(QSqlDatabase db, FilterList list);

// One run of a report on a connection. run() takes a new run number, fills
// its rows in one write transaction and, once they are in, discards the
// previous run's rows; a failed fill leaves the previous result as it was.
// The rows of the last run go when the object goes. Rows of runs left
// behind by a program that ended without cleaning up are removed once they
// are a day old.
class ReportRun
{
public:
    ReportRun(QSqlDatabase db, const Report &report);
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    bool run(const QDate &from, const QDate &to, QString *error);
    // The current run's number; 0 before the first successful run.
    qint64 id() const { return m_id; }
    const Report &report() const { return m_report; }
    // The statement showing the current run's rows under the filters.
    Statement result(const QStringList &filters) const { return resultStatement(m_db, m_report, m_id, filters); }
    // Removes the current run's rows now.
    void discard();

private:
    QSqlDatabase m_db;
    Report m_report;
    qint64 m_id = 0;
};

} // namespace Stats
