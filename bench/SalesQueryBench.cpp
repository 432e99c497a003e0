/*
 * Fills a SQLite file with generated sale bills of three lines each. It then times the March 2024
 * sales query as the window runs it (a dataset with its count, footer sums and first 50 rows)
 * against SQLite alone running a count-and-sums query plus the statement itself. writeSales reuses
 * two prepared inserts, binding and resetting them per row, and addSales wraps it in one
 * transaction followed by ANALYZE. A shared checksum collects values from both paths; a zero
 * checksum marks the report " (no rows)".
 */
#include "BenchData.h"
#include "BenchRun.h"
#include "SalesQueryBench.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/sales/SalesQuery.h"

#include <sqlite3.h>
#include <functional>

namespace {

using BenchRun::bestOf;

// N bills spread over the days of 2024, three lines each.
void writeSales(sqlite3 *db, int bills)
{
    // Prepared once and reset after each step, so each row only rebinds its values.
    sqlite3_stmt *head = nullptr, *line = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into T_SALE (BillCode, BillDate, CustCode, CustName, oldbill, memo, F_User) "
                       "values (?, ?, ?, ?, ?, '', 'Admin')",
                       -1, &head, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into T_SALEDetail (BillCode, GoodsCode, GoodsName, GoodsUnit, Units, Number, "
                       "SalePrice, Discount, SaleMoney, zsz, zzl, jd, ys, sc, tm, Memo) "
                       "values (?, ?, ?, 'KS-01', 'ZS-01', 1, ?, 1, ?, '0.30ct', '3.5g', 'VS1', 'D', '12', ?, '')",
                       -1, &line, nullptr);
    const QDate first(2024, 1, 1);
    const char *names[] = {"钻石戒指", "黄金项链", "铂金手链", "翡翠吊坠", "珍珠耳钉"};
    // Per-day bill counters give each bill its sequence number; 366 slots because 2024 is a leap
    // year.
    QVector<int> perDay(366, 0);
    for (int b = 0; b < bills; ++b) {
        // Bills go round-robin over the days: bill 0 and bill 366 both fall on Jan 1, index 365 is
        // Dec 31.
        const int dayIndex = b % 366;
        const QDate day = first.addDays(dayIndex);
        // E.g. b=732 is the third bill of 2024-01-01, giving "XS202401010003".
        const QByteArray code = (QStringLiteral("XS") + day.toString(QStringLiteral("yyyyMMdd"))
                                 + QString::number(++perDay[dayIndex]).rightJustified(4, u'0'))
                                    .toUtf8();
        const QByteArray date = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // Customer code, name and member number all cycle over the same 5000 values of b.
        const QByteArray cust = QStringLiteral("KH%1").arg(b % 5000, 6, 10, QLatin1Char('0')).toUtf8();
        const QByteArray name = QStringLiteral("客户%1").arg(b % 5000).toUtf8();
        const QByteArray member = QStringLiteral("139%1").arg(b % 5000, 8, 10, QLatin1Char('0')).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since these byte arrays go out of scope
        // each iteration.
        sqlite3_bind_text(head, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 3, cust.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(head, 5, member.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(head);
        sqlite3_reset(head);
        for (int l = 0; l < 3; ++l) {
            // g numbers every line across all bills; goods codes repeat every 20000 lines while tm
            // stays unique.
            const int g = (b * 3 + l);
            const QByteArray goods = QStringLiteral("SP%1").arg(g % 20000, 5, 10, QLatin1Char('0')).toUtf8();
            const QByteArray tm = QStringLiteral("69%1").arg(g, 11, 10, QLatin1Char('0')).toUtf8();
            // g=0 gives 1000 and g=976 gives 1000+976*10.5 = 11248; prices repeat every 977 lines.
            const double price = 1000 + (g % 977) * 10.5;
            sqlite3_bind_text(line, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 2, goods.constData(), -1, SQLITE_TRANSIENT);
            // String literals live for the program, so SQLITE_STATIC is enough here.
            sqlite3_bind_text(line, 3, names[g % 5], -1, SQLITE_STATIC);
            sqlite3_bind_double(line, 4, price);
            sqlite3_bind_double(line, 5, price);
            sqlite3_bind_text(line, 6, tm.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(head);
    sqlite3_finalize(line);
}

bool addSales(const QString &path, int bills, QString *error)
{
    return BenchData::writeFile(path, "BEGIN", [&](sqlite3 *db) { writeSales(db, bills); }, "COMMIT; ANALYZE", error);
}

} // namespace

int salesQueryBench(int bills)
{
    BenchRun::FileDatabase db([&](const QString &path, QString *error) { return addSales(path, bills, error); });
    if (!db.ok)
        return 1;
    TFrm_Data &data = db.data;
    SalesQuery::Input in;
    // With 100000 bills, March (day indexes 60 to 90) gets 22 days of 274 bills and 9 of 273, so
    // 8485 bills.
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 31);
    QVariantMap params;
    const QString statement = SalesQuery::statement(in, &params);

    // What the window does on "显示&F": open the result, its count, the
    // footer sums and the first rows shown.
    double checksum = 0;
    Dataset *ds = data.Qry_Count;
    // Set before opening, so each open computes the footer sums.
    ds->setSummedFields(SalesQuery::summedColumns());
    const double ours = bestOf(3, [&] {
        data.OpenSql(ds, statement, params);
        checksum += ds->recordCount();
        checksum += (ds->sum(QStringLiteral("Number")) + ds->sum(QStringLiteral("SaleMoney"))).toDouble();
        checksum += BenchRun::readRows(ds, 50);
        ds->close();
    });

    // The same work with SQLite alone at its best: the count and the two
    // exact sums in one pass, then the first rows of the statement.
    BenchRun::RawFile raw(db.path);
    const QByteArray inner = statement.toUtf8();
    // Number and SaleMoney are scaled by 10000 and rounded to integers before summing, so the two
    // sums are exact to four decimals; the inner statement keeps its own parameters.
    const QList<QByteArray> statements = {"SELECT COUNT(*), SUM(CAST(ROUND(Number * 10000) AS BIGINT)), "
                                          "SUM(CAST(ROUND(SaleMoney * 10000) AS BIGINT)) FROM ("
                                                  + inner + ") q",
                                          inner};
    const double limit = bestOf(3, [&] {
        for (const QByteArray &sql : statements) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw.handle(), sql.constData(), -1, &st, nullptr);
            for (auto it = params.cbegin(); it != params.cend(); ++it) {
                // Bound by name with a leading colon; both statements carry the same parameters
                // because the first embeds the second.
                const QByteArray name = ':' + it.key().toUtf8();
                const QByteArray text = it.value().toString().toUtf8();
                sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, name.constData()), text.constData(), -1,
                                  SQLITE_TRANSIENT);
            }
            // At most 50 rows; the aggregate yields one. Each column adds its byte length and
            // numeric value.
            for (int r = 0; r < 50 && sqlite3_step(st) == SQLITE_ROW; ++r)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    checksum += sqlite3_column_bytes(st, c) + sqlite3_column_double(st, c);
            sqlite3_finalize(st);
        }
    });
    BenchRun::report("sales-query", "bills", bills, ours, limit, checksum > 0 ? QString() : QStringLiteral(" (no rows)"));
    return 0;
}
