/*
 * Times saves of edited customers made through the program's dataset against the same saves into a
 * plain copy of the customer table, then reports both times and peak memory. benchSaveCustomer
 * builds a file database of generated customers and clones Custom with its indexes as
 * Custom_Plain. It then calls saveAll on each table in turn over the one connection, and saveAll
 * keeps the best of three passes.
 */
#include "BenchAuditLog.h"
#include "BenchData.h"
#include "BenchRun.h"
#include "core/db/Dataset.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// These rows exist before timing starts. saveAll wraps to the first row after the last, so saves
// may exceed this count.
constexpr int kCustomers = 1000;

// Saves of one changed name each, row after row, as the editor posts them.
double saveAll(TFrm_Data &data, const QString &table, int saves)
{
    Dataset ds(QStringLiteral("Bench_Save"));
    ds.setConnectionName(data.ADOConnection1().connectionName());
    ds.setTable(table, QStringLiteral("custid"));
    if (!ds.open(QStringLiteral("select * from %1 order by custid").arg(table)))
        return -1;
    ds.fetchAll();
    // The loop calls next before its first edit, so the first save lands on the second row, and
    // row one is edited only after a wrap.
    ds.first();
    int saved = 0;
    const double ms = BenchRun::bestOf(3, [&] {
        for (int i = 0; i < saves; ++i) {
            if (!ds.next())
                ds.first();
            ds.edit();
            ds.setFieldValue(QStringLiteral("Company"), QStringLiteral("客户%1").arg(i + saved));
            saved += ds.post() ? 1 : 0;
        }
    });
    // saved counts posts over all three passes, so the run succeeds only when every post does.
    // With saves = 100 it must reach 300, and anything less returns -1, which benchSaveCustomer
    // reports as a failed save.
    return saved == 3 * saves ? ms : -1;
}

} // namespace

int benchSaveCustomer(int saves)
{
    BenchRun::FileDatabase db([](const QString &path, QString *error) {
        return BenchData::addCustomers(path, kCustomers, error);
    });
    if (!db.ok)
        return 1;
    // The same table, with the same indexes, under a name the log does not
    // follow.
    QSqlQuery q(db.data.ADOConnection1());
    QStringList indexes;
    // The index definitions are read first because create table ... as select copies columns and
    // rows but no indexes.
    if (q.exec(QStringLiteral("select sql from sqlite_master where type='index' and tbl_name='Custom' and sql is not null")))
        while (q.next())
            indexes << q.value(0).toString();
    bool copied = q.exec(QStringLiteral("create table Custom_Plain as select * from Custom"))
                  && q.exec(QStringLiteral("create unique index IX_Custom_Plain on Custom_Plain (custid)"));
    for (QString index : std::as_const(indexes)) {
        // For example, CREATE INDEX IX_Co ON Custom (Company) becomes CREATE INDEX IX_Co_Plain ON
        // Custom_Plain (Company). The \b stops a longer name such as Custom_Plain from matching,
        // and the suffix keeps the copy's index name distinct.
        index.replace(QRegularExpression(QStringLiteral("\\bON\\s+Custom\\b"), QRegularExpression::CaseInsensitiveOption),
                      QStringLiteral("ON Custom_Plain"));
        index.replace(QRegularExpression(QStringLiteral("INDEX\\s+(\\w+)")), QStringLiteral("INDEX \\1_Plain"));
        // After the first failure copied stays false and the remaining definitions are not run.
        // The error shown is the last query's.
        copied = copied && q.exec(index);
    }
    if (!copied) {
        BenchRun::out() << "cannot copy the customers: " << q.lastError().text() << Qt::endl;
        return 1;
    }
    const double ours = saveAll(db.data, QStringLiteral("Custom"), saves);
    const double limit = saveAll(db.data, QStringLiteral("Custom_Plain"), saves);
    if (ours < 0 || limit < 0) {
        BenchRun::out() << "a save failed" << Qt::endl;
        return 1;
    }
    BenchRun::report("save-customer", "saves", saves, ours, limit, BenchRun::peakMemory());
    return 0;
}
