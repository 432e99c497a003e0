// aftersales-bench: measures the program's own code paths against the same
// work done directly through the libraries (the limit).
//
//   aftersales-bench dataset-open --rows N
//   aftersales-bench dataset-last --rows N
//   aftersales-bench sort-first-page --rows N
//   aftersales-bench startup --rows N
//   aftersales-bench export --rows N
//   aftersales-bench customer-filter --rows N
//   aftersales-bench import --rows N
//   aftersales-bench stats --repairs N
//   aftersales-bench sales-query --bills N
//   aftersales-bench save-customer --rows N   (N saves, with and without the log)
//
// dataset-open, dataset-last, sort-first-page, startup, customer-filter and
// stats take --pg URL (a
// PostgreSQL server): they then run on a database made there for the run,
// and the limit is the same rows read through libpq alone.
//
// Each case prints, as its last line, "<case> rows=N ours_ms=A limit_ms=B ratio=A/B ..."
#include "BenchAuditLog.h"
#include "BenchData.h"
#include "BenchImport.h"
#include "BenchPg.h"
#include "BenchRun.h"
#include "BenchStats.h"
#include "SalesQueryBench.h"
#include "core/db/GridColumns.h"
#include "core/maintenance/GridExport.h"
#include "core/db/SqlDialect.h"
#include "core/db/Collation.h"

#include <QApplication>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

using BenchRun::bestOf;
using BenchRun::out;
using BenchRun::RawFile;

// The customer list as the browser opens it.
const QString kListStatement = QStringLiteral("Select  * from Custom order by custid  desc");
// The statement the dataset runs for the list's count: it leaves out the order.
const QByteArray kCountStatement = "SELECT COUNT(*) FROM (Select  * from Custom ) q";
// The rows a list reads first (the dataset's first page).
constexpr int kFirstPage = 200;

// A case's report line with the process's peak memory, and extra after it.
void report(const char *name, int rows, double ours, double limit, const QString &extra = QString())
{
    BenchRun::report(name, "rows", rows, ours, limit, BenchRun::peakMemory() + extra);
}

QString noRows(qint64 checksum)
{
    return checksum ? QString() : QStringLiteral(" (no rows)");
}

// A database file of N generated customers, the data module connected.
struct CustomerFile : BenchRun::FileDatabase {
    explicit CustomerFile(int rows)
        : FileDatabase([rows](const QString &path, QString *error) { return BenchData::addCustomers(path, rows, error); })
    {
    }
};

// The PostgreSQL runs: a server database of N generated customers, and the
// data module connected to it.
struct PgBench {
    BenchPg::Database db;
    TFrm_Data data;
    bool ok = false;
    explicit PgBench(int rows) : db(BenchPg::server())
    {
        QString error;
        ok = db.ok() && BenchData::addCustomers(db, rows, &error) && data.connectTo(db.address(), &error);
        if (!ok)
            out() << "cannot prepare the database: " << (db.ok() ? error : db.lastError()) << Qt::endl;
    }
};

// Ours for dataset-open on either engine: the list opened, its count and
// first 100 rows read.
double openList(TFrm_Data &data, qint64 &checksum)
{
    return bestOf(5, [&] {
        data.OpenSql(data.Qry_Cust, kListStatement);
        checksum += data.Qry_Cust->recordCount();
        checksum += BenchRun::readRows(data.Qry_Cust, 100);
        data.Qry_Cust->close();
    });
}

// The last customer of the list read, as "末一条" (Ctrl+End) leaves it
// current; held is how many rows the dataset then keeps.
void readLast(TFrm_Data &data, qint64 &checksum, int &held)
{
    data.Qry_Cust->last();
    for (int c = 0; c < data.Qry_Cust->fieldCount(); ++c)
        checksum += data.Qry_Cust->value(data.Qry_Cust->currentRow(), c).toString().size();
    checksum += data.Qry_Cust->currentRow();
    held = data.Qry_Cust->heldCount();
}

// The browser's quick filter: a two-character fragment of a name (a surname
// and a given name the generator uses), and two initials; each as the
// browser runs it, from the search field's caption in the column metadata,
// checked against the real columns, to the first 100 rows.
const QList<QPair<QString, QString>> kFilters = {{QStringLiteral("Company"), QStringLiteral("%王芳%")},
                                                 {QStringLiteral("pinyin"), QStringLiteral("%wf%")}};

// Ours for customer-filter on either engine.
double runFilters(TFrm_Data &data, qint64 &checksum)
{
    const QMap<QString, QString> captions = {{QStringLiteral("Company"), QStringLiteral("客户姓名")},
                                             {QStringLiteral("pinyin"), QStringLiteral("拼音码")}};
    return bestOf(3, [&] {
        for (const auto &[field, pattern] : kFilters) {
            QSqlQuery q(data.ADOConnection1());
            q.prepare(QStringLiteral("select Field from T_FieldShow where lower(tablename)='custom' and Name=? order by ID"));
            q.addBindValue(captions.value(field));
            const QString named = q.exec() && q.next() ? q.value(0).toString() : QString();
            const QString column = SqlDialect::checkedColumn(data.ADOConnection1(), QStringLiteral("Custom"), named);
            data.OpenSql(data.Qry_Cust, QStringLiteral("Select * from custom where %1 like :pattern order by custid  desc").arg(column),
                         {{QStringLiteral("pattern"), pattern}});
            checksum += data.Qry_Cust->recordCount();
            checksum += BenchRun::readRows(data.Qry_Cust, 100);
        }
    });
}

int datasetOpen(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    qint64 checksum = 0;
    const double ours = openList(db.data, checksum);

    RawFile raw(db.path);
    const QByteArray sql = kListStatement.toUtf8();
    // The same statements the dataset runs.
    const double limit = bestOf(5, [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), kCountStatement.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            checksum += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
        checksum += BenchRun::stepRows(st, 100);
        sqlite3_finalize(st);
    });
    report("dataset-open", rows, ours, limit, noRows(checksum));
    return 0;
}

int exportCase(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    TFrm_Data &data = db.data;
    QString error;
    const QString target = db.dir.filePath(QStringLiteral("ours.xlsx"));
    QList<GridColumn> columns;
    data.OpenSql(data.Qry_Cust, kListStatement);
    if (!ShownColumns(data.Qry_Cust, QStringLiteral("Custom"), &columns, &error)) {
        out() << error << Qt::endl;
        return 1;
    }
    const double ours = bestOf(3, [&] {
        if (!GridExport::writeRows(data.Qry_Cust, columns, target, {}, &error))
            out() << error << Qt::endl;
    });

    // The limit: the same cells read with SQLite and written straight with
    // libxlsxwriter in its constant-memory mode.
    const QByteArray limitPath = db.dir.filePath(QStringLiteral("limit.xlsx")).toUtf8();
    QByteArray columnList;
    for (const GridColumn &c : columns)
        columnList += (columnList.isEmpty() ? "" : ",") + c.field.toUtf8();
    const QByteArray sql = "select " + columnList + " from Custom order by custid desc";
    RawFile raw(db.path);
    const double limit = bestOf(3, [&] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(limitPath.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format *dateFormat = workbook_add_format(book);
        format_set_num_format(dateFormat, "yyyy-mm-dd");
        for (int c = 0; c < columns.size(); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].caption.toUtf8().constData(), bold);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
        for (lxw_row_t r = 1; sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    continue;
                if (sqlite3_column_type(st, c) != SQLITE_TEXT) {
                    worksheet_write_number(sheet, r, lxw_col_t(c), sqlite3_column_double(st, c), nullptr);
                    continue;
                }
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                lxw_datetime when{};
                // ISO dates become date cells, as in our export.
                if (sqlite3_column_bytes(st, c) == 10 && std::sscanf(text, "%4d-%2d-%2d", &when.year, &when.month, &when.day) == 3)
                    worksheet_write_datetime(sheet, r, lxw_col_t(c), &when, dateFormat);
                else
                    worksheet_write_string(sheet, r, lxw_col_t(c), text, nullptr);
            }
        sqlite3_finalize(st);
        workbook_close(book);
    });
    report("export", rows, ours, limit);
    return 0;
}

int customerFilter(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    qint64 checksum = 0;
    const double ours = runFilters(db.data, checksum);
    RawFile raw(db.path);
    const double limit = bestOf(3, [&] {
        for (const auto &[field, pattern] : kFilters) {
            const QByteArray where = "from custom where " + field.toUtf8() + " like ?";
            const QByteArray p = pattern.toUtf8();
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw.handle(), ("select count(*) " + where).constData(), -1, &st, nullptr);
            sqlite3_bind_text(st, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                checksum += sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            sqlite3_prepare_v2(raw.handle(), ("select * " + where + " order by custid desc").constData(), -1, &st, nullptr);
            sqlite3_bind_text(st, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
            checksum += BenchRun::stepRows(st, 100);
            sqlite3_finalize(st);
        }
    });
    BenchRun::report("customer-filter", "rows", rows, ours, limit, noRows(checksum));
    return 0;
}

// Moving to the last customer of the whole list ("末一条", Ctrl+End) and
// reading it: the dataset reads the count and the rows around the last one,
// and holds only those. The limit is the best SQLite alone can do: the
// count, then as many rows as the dataset holds read from the list's end in
// the reversed order, through the key.
int datasetLast(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    qint64 checksum = 0;
    int held = 0;
    const double ours = bestOf(3, [&] {
        db.data.OpenSql(db.data.Qry_Cust, kListStatement);
        readLast(db.data, checksum, held);
    });
    RawFile raw(db.path);
    const QByteArray reversed = "Select * from Custom order by custid asc limit " + QByteArray::number(held);
    const double limit = bestOf(3, [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), kCountStatement.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            checksum += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw.handle(), reversed.constData(), -1, &st, nullptr);
        checksum += BenchRun::stepRows(st, held);
        sqlite3_finalize(st);
    });
    report("dataset-last", rows, ours, limit, QStringLiteral(" held=%1").arg(held) + noRows(checksum));
    return 0;
}

// Ours for sort-first-page on either engine: on the open customer list, a
// click on the title 客户名称 to its first 200 rows (the best of three
// clicks, the list put back in its own order between them).
double clickOnName(TFrm_Data &data, qint64 &checksum, QString &first)
{
    data.OpenSql(data.Qry_Cust, kListStatement);
    double ours = 1e300;
    for (int run = 0; run < 3; ++run) {
        data.Qry_Cust->setSort(QString());
        QElapsedTimer t;
        t.start();
        data.Qry_Cust->setSort(QStringLiteral("  Company"));
        checksum += BenchRun::readRows(data.Qry_Cust, kFirstPage);
        ours = std::min(ours, t.nsecsElapsed() / 1e6);
        first = data.Qry_Cust->value(0, QStringLiteral("Company")).toString();
    }
    return ours;
}

QString firstNames(const QString &first, const QString &limitFirst)
{
    return QStringLiteral(" first=%1%2").arg(first, first == limitFirst ? QString() : QStringLiteral(" (differs: %1)").arg(limitFirst));
}

// Sorting the customer list by name, to its first page. The limit reads the
// same 200 rows with SQLite alone through the index of the names' order
// keys, in that order.
int sortFirstPage(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    qint64 checksum = 0;
    QString first, limitFirst;
    const double ours = clickOnName(db.data, checksum, first);
    RawFile raw(db.path);
    const QByteArray sorted = "select * from Custom order by CompanySort, custid limit " + QByteArray::number(kFirstPage);
    const double limit = bestOf(3, [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), sorted.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) {
            limitFirst = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            sqlite3_reset(st);
        }
        checksum += BenchRun::stepRows(st, kFirstPage);
        sqlite3_finalize(st);
    });
    report("sort-first-page", rows, ours, limit, firstNames(first, limitFirst) + noRows(checksum));
    return 0;
}

// The start: the data module opens the file with its checks (our file, the
// schema mark, indexes, views, order keys), the customer browser's list is
// counted and its first page read; the login's password check is left out.
// The limit opens the file with SQLite alone, counts and reads that page.
int startup(int rows)
{
    CustomerFile db(rows);
    if (!db.ok)
        return 1;
    qint64 checksum = 0;
    QString error;
    const double ours = bestOf(3, [&] {
        db.data.disconnectDatabase();
        if (!db.data.connectTo(db.path, &error))
            out() << error << Qt::endl;
        db.data.OpenSql(db.data.Qry_Cust, kListStatement);
        checksum += db.data.Qry_Cust->recordCount();
        checksum += BenchRun::readRows(db.data.Qry_Cust, kFirstPage);
    });
    const QByteArray page = kListStatement.toUtf8() + " limit " + QByteArray::number(kFirstPage);
    const double limit = bestOf(3, [&] {
        RawFile raw(db.path);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw.handle(), kCountStatement.constData(), -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            checksum += sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw.handle(), page.constData(), -1, &st, nullptr);
        checksum += BenchRun::stepRows(st, kFirstPage);
        sqlite3_finalize(st);
    });
    report("startup", rows, ours, limit, noRows(checksum));
    return 0;
}

// The list opened, its count and first 100 rows read; the limit runs the
// dataset's count and the first rows of the same statement through libpq.
int datasetOpenPg(int rows)
{
    PgBench b(rows);
    if (!b.ok)
        return 1;
    qint64 checksum = 0;
    const double ours = openList(b.data, checksum);
    const double limit = bestOf(5, [&] {
        std::vector<std::vector<QByteArray>> count;
        BenchPg::readAll(b.db.raw(), kCountStatement, {}, &count);
        checksum += count.empty() ? 0 : count[0][0].toLongLong();
        checksum += BenchPg::readAll(b.db.raw(), kListStatement.toUtf8() + " LIMIT 100");
    });
    report("dataset-open", rows, ours, limit, QStringLiteral(" engine=postgresql") + noRows(checksum));
    return 0;
}

// Ctrl+End on the whole list: the count and the rows around the last one.
// The limit reads the last rows of the same statement through libpq.
int datasetLastPg(int rows)
{
    PgBench b(rows);
    if (!b.ok)
        return 1;
    qint64 checksum = 0;
    int held = 0;
    double open = 0;
    const double ours = bestOf(3, [&] {
        QElapsedTimer t;
        t.start();
        b.data.OpenSql(b.data.Qry_Cust, kListStatement);
        open = t.nsecsElapsed() / 1e6;
        readLast(b.data, checksum, held);
    });
    const double limit = bestOf(3, [&] {
        std::vector<std::vector<QByteArray>> count;
        BenchPg::readAll(b.db.raw(), kCountStatement, {}, &count);
        checksum += BenchPg::readAll(b.db.raw(), kListStatement.toUtf8() + " OFFSET " + QByteArray::number(qMax(0, rows - 200)));
    });
    report("dataset-last", rows, ours, limit,
           QStringLiteral(" engine=postgresql open_ms=%1 held=%2").arg(open, 0, 'f', 1).arg(held) + noRows(checksum));
    return 0;
}

// The quick filter as customerFilter runs it; the limit runs each filter's
// count and first 100 rows through libpq.
int customerFilterPg(int rows)
{
    PgBench b(rows);
    if (!b.ok)
        return 1;
    qint64 checksum = 0;
    const double ours = runFilters(b.data, checksum);
    const double limit = bestOf(3, [&] {
        for (const auto &[field, pattern] : kFilters) {
            const QByteArray where = "from custom where " + field.toUtf8() + " like $1";
            std::vector<std::vector<QByteArray>> count;
            BenchPg::readAll(b.db.raw(), "select count(*) " + where, {pattern.toUtf8()}, &count);
            checksum += count.empty() ? 0 : count[0][0].toLongLong();
            checksum += BenchPg::readAll(b.db.raw(), "select * " + where + " order by custid desc limit 100", {pattern.toUtf8()});
        }
    });
    BenchRun::report("customer-filter", "rows", rows, ours, limit, QStringLiteral(" engine=postgresql") + noRows(checksum));
    return 0;
}

// A click on 客户名称 to the first 200 rows; the limit reads them through
// libpq in the order of the key's index.
int sortFirstPagePg(int rows)
{
    PgBench b(rows);
    if (!b.ok)
        return 1;
    qint64 checksum = 0;
    QString first, limitFirst;
    const double ours = clickOnName(b.data, checksum, first);
    const QByteArray sorted = "select * from Custom order by CompanySort collate zh nulls first, custid limit "
                              + QByteArray::number(kFirstPage);
    const double limit = bestOf(3, [&] {
        std::vector<std::vector<QByteArray>> page;
        BenchPg::readAll(b.db.raw(), sorted, {}, &page);
        checksum += qint64(page.size());
        limitFirst = page.empty() ? QString() : QString::fromUtf8(page[0][2]);
    });
    report("sort-first-page", rows, ours, limit, QStringLiteral(" engine=postgresql") + firstNames(first, limitFirst) + noRows(checksum));
    return 0;
}

// The start on a server: connecting with the data module's checks, the
// list counted and its first page read; the limit connects with libpq,
// counts and reads that page.
int startupPg(int rows)
{
    PgBench b(rows);
    if (!b.ok)
        return 1;
    qint64 checksum = 0;
    QString error;
    const double ours = bestOf(3, [&] {
        b.data.disconnectDatabase();
        if (!b.data.connectTo(b.db.address(), &error))
            out() << error << Qt::endl;
        b.data.OpenSql(b.data.Qry_Cust, kListStatement);
        checksum += b.data.Qry_Cust->recordCount();
        checksum += BenchRun::readRows(b.data.Qry_Cust, kFirstPage);
    });
    const double limit = bestOf(3, [&] {
        BenchPg::Connection conn(b.db.address());
        std::vector<std::vector<QByteArray>> count;
        BenchPg::readAll(conn.raw(), kCountStatement, {}, &count);
        checksum += count.empty() ? 0 : count[0][0].toLongLong();
        checksum += BenchPg::readAll(conn.raw(), kListStatement.toUtf8() + " LIMIT " + QByteArray::number(kFirstPage));
    });
    report("startup", rows, ours, limit, QStringLiteral(" engine=postgresql") + noRows(checksum));
    return 0;
}

int usage()
{
    out() << "usage: aftersales-bench CASE --rows N\n"
          << "cases: dataset-open, dataset-last, sort-first-page, startup, export, customer-filter, import\n"
          << "       aftersales-bench stats --repairs N\n"
          << "       aftersales-bench sales-query --bills N\n"
          << "dataset-open, dataset-last, sort-first-page, startup, customer-filter and stats also take --pg postgresql://user@host:port"
          << Qt::endl;
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    int rows = 100000;
    int at = args.indexOf(QStringLiteral("--rows"));
    if (at < 0)
        at = args.indexOf(QStringLiteral("--bills"));
    if (at > 0 && at + 1 < args.size())
        rows = args[at + 1].toInt();
    const int repairsAt = args.indexOf(QStringLiteral("--repairs"));
    const int pgAt = args.indexOf(QStringLiteral("--pg"));
    if (pgAt > 0 && pgAt + 1 < args.size())
        BenchPg::server() = args[pgAt + 1];
    const bool pg = !BenchPg::server().isEmpty();
    if (args[1] == u"stats")
        return benchStats(repairsAt > 0 && repairsAt + 1 < args.size() ? args[repairsAt + 1].toInt() : 100000);
    const std::map<QString, std::function<int(int)>> cases = {
        {QStringLiteral("dataset-open"), datasetOpen},
        {QStringLiteral("dataset-last"), datasetLast},
        {QStringLiteral("sort-first-page"), sortFirstPage},
        {QStringLiteral("startup"), startup},
        {QStringLiteral("export"), exportCase},
        {QStringLiteral("customer-filter"), customerFilter},
        {QStringLiteral("import"), benchImport},
        {QStringLiteral("sales-query"), salesQueryBench},
        {QStringLiteral("save-customer"), benchSaveCustomer},
    };
    const std::map<QString, std::function<int(int)>> pgCases = {
        {QStringLiteral("dataset-open"), datasetOpenPg},
        {QStringLiteral("dataset-last"), datasetLastPg},
        {QStringLiteral("sort-first-page"), sortFirstPagePg},
        {QStringLiteral("startup"), startupPg},
        {QStringLiteral("customer-filter"), customerFilterPg},
    };
    if (pg) {
        const auto it = pgCases.find(args[1]);
        return it == pgCases.end() ? usage() : it->second(rows);
    }
    const auto it = cases.find(args[1]);
    return it == cases.end() ? usage() : it->second(rows);
}
