/*
 * Generates the same customer rows on every run and writes them either into an SQLite file or,
 * through COPY, into a PostgreSQL database. Customers is a seeded generator whose next fills one
 * row of fields per call. One addCustomers overload drains it through writeFile and insertRows,
 * the other through BenchPg::Database::copy. writeFile runs a fill callback between a begin and an
 * end statement, and insertRows binds each row to one prepared insert.
 */
#include "BenchData.h"
#include "BenchPg.h"

#include <QRandomGenerator>
#include <sqlite3.h>

namespace BenchData {

namespace {

const char kCustomerColumns[] = "CustCode, Company, Company1, depart, installdate, sr, people1, tm, Mobile, "
                                "lianxi1, F_User, pinyin, lianxi, gm";
// This must equal the number of names in kCustomerColumns and of values next produces, because
// insertRows and copy bind exactly this many fields.
constexpr int kCustomerFields = 14;

// The customers, one by one, the same on every run and engine.
class Customers
{
public:
    bool next(std::vector<QByteArray> &fields)
    {
        static const char16_t surnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤";
        static const char16_t given[] = u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉兰萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环雪荣爱妹霞香月莺媛艳瑞凡佳嘉琼勤珍贞莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽";
        // Both literals end with a terminating null, so one is subtracted to keep it out of the
        // draws.
        const int nSur = int(std::size(surnames)) - 1;
        const int nGiven = int(std::size(given)) - 1;
        static const char *levels[] = {"普通会员", "银卡会员", "金卡会员", "钻石会员"};
        static const char *counters[] = {"一号柜台", "钻石柜", "黄金柜", "铂金柜"};
        if (m_i >= m_rows)
            return false;
        // Codes count from 1, so the first row gets KH0000001 and VIP00000001.
        const int i = ++m_i;
        QRandomGenerator &rng = m_rng;
        QString name(surnames[rng.bounded(nSur)]);
        name += QChar(given[rng.bounded(nGiven)]);
        // The draw is nonzero in two of three cases, so names have two or three characters.
        if (rng.bounded(3))
            name += QChar(given[rng.bounded(nGiven)]);
        // Days stop at 28 so every month gives a valid date. The birthday text and the month-day
        // field share this month and day.
        const int month = 1 + rng.bounded(12), day = 1 + rng.bounded(28);
        // A braced list is evaluated left to right, so the random draws always come in this order.
        // With the fixed seed, reordering entries or adding a draw changes every later row.
        fields = {
            QStringLiteral("KH%1").arg(i, 7, 10, QLatin1Char('0')).toUtf8(),
            name.toUtf8(),
            levels[rng.bounded(4)],
            rng.bounded(2) ? "女" : "男",
            QStringLiteral("%1-%2-%3").arg(1950 + rng.bounded(55)).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')).toUtf8(),
            QStringLiteral("%1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')).toUtf8(),
            QStringLiteral("0571-8%1").arg(rng.bounded(1000000, 9999999)).toUtf8(),
            QStringLiteral("13%1%2").arg(rng.bounded(10)).arg(rng.bounded(10000000, 99999999)).toUtf8(),
            QStringLiteral("VIP%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8(),
            QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(rng.bounded(1, 999)).toUtf8(),
            "Admin",
            QByteArray(""),   // pinyin initials: letters chosen below
            counters[rng.bounded(4)],
            "2024-01-05",
        };
        // One random lowercase letter is appended per character of the name, so the pinyin field
        // is as long as the name.
        for (int k = 0; k < name.size(); ++k)
            fields[11] += char('a' + rng.bounded(26));
        return true;
    }
    explicit Customers(int rows) : m_rows(rows) {}

private:
    int m_rows;
    int m_i = 0;
    // The fixed seed makes the rows repeat across runs and between the file and server paths.
    QRandomGenerator m_rng{20241205};
};

} // namespace

bool addCustomers(const QString &dbPath, int rows, QString *error)
{
    Customers customers(rows);
    return writeFile(
            dbPath, kFastWrites,
            [&](sqlite3 *db) {
                insertRows(db, "Custom", kCustomerColumns, kCustomerFields,
                           [&](std::vector<QByteArray> &f) { return customers.next(f); });
            },
            "COMMIT", error);
}

bool addCustomers(BenchPg::Database &db, int rows, QString *error)
{
    Customers customers(rows);
    // Server rows go through copy, which also commits and analyses. Its message is passed on when
    // it fails.
    if (db.copy("Custom", kCustomerColumns, kCustomerFields, [&](std::vector<QByteArray> &f) { return customers.next(f); }))
        return true;
    *error = db.lastError();
    return false;
}

bool writeFile(const QString &dbPath, const char *begin, const std::function<void(sqlite3 *db)> &fill, const char *end,
               QString *error)
{
    sqlite3 *db = nullptr;
    // The open can hand back a handle even when it fails, so the message is read from it and the
    // handle is closed.
    if (sqlite3_open(dbPath.toUtf8().constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
    fill(db);
    const bool ok = sqlite3_exec(db, end, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    return ok;
}

void insertRows(sqlite3 *db, const char *table, const char *columns, int fieldCount,
                const std::function<bool(std::vector<QByteArray> &fields)> &next, const QList<int> &numberFields)
{
    QByteArray sql = QByteArray("insert into ") + table + " (" + columns + ") values (";
    // With fieldCount 3 this builds insert into T (a, b, c) values (?,?,?).
    for (int f = 0; f < fieldCount; ++f)
        sql += f ? ",?" : "?";
    sql += ')';
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    std::vector<QByteArray> fields;
    while (next(fields)) {
        for (int f = 0; f < fieldCount; ++f) {
            // SQLite parameters count from 1, hence f + 1. A null QByteArray binds NULL, while a
            // non-null empty one binds empty text.
            if (fields[f].isNull())
                sqlite3_bind_null(st, f + 1);
            else if (numberFields.contains(f))
                sqlite3_bind_double(st, f + 1, fields[f].toDouble());
            else
                sqlite3_bind_text(st, f + 1, fields[f].constData(), int(fields[f].size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        // reset keeps the bindings, but every field is rebound for each row, so nothing carries
        // over between rows.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

} // namespace BenchData
