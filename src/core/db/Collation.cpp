#include "core/db/Collation.h"
#include "core/db/SqlDialect.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>

namespace Collation {

namespace {

UCollator *openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("zh", &status);
    if (U_FAILURE(status))
        return nullptr;
    // Case is a tie-breaker only. Runs of digits inside text compare as
    // numbers, so codes read in the order a clerk counts: SP9999 before
    // SP10000, KH2 before KH10.
    ucol_setStrength(c, UCOL_TERTIARY);
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        ucol_close(c);
        return nullptr;
    }
    return c;
}

// One collator per thread: an ICU collator is not safe to share between
// threads that compare at the same time.
UCollator *threadCollator()
{
    thread_local struct Holder {
        UCollator *c = openCollator();
        ~Holder()
        {
            if (c)
                ucol_close(c);
        }
    } holder;
    return holder.c;
}

int sqliteCompare(void *arg, int lengthA, const void *a, int lengthB, const void *b)
{
    auto *collator = static_cast<UCollator *>(arg);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(collator, static_cast<const char *>(a), lengthA,
                                                static_cast<const char *>(b), lengthB, &status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void destroyCollator(void *arg)
{
    ucol_close(static_cast<UCollator *>(arg));
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

} // namespace

int compare(const QString &a, const QString &b)
{
    UCollator *c = threadCollator();
    if (!c)
        return a.compare(b);
    const UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar *>(a.utf16()), int(a.size()),
                                            reinterpret_cast<const UChar *>(b.utf16()), int(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

QByteArray sortKey(const QString &text)
{
    UCollator *c = threadCollator();
    if (!c)
        return text.toUtf8();
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    QByteArray key(int(text.size()) * 4 + 16, Qt::Uninitialized);
    int size = ucol_getSortKey(c, chars, int(text.size()), reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(c, chars, int(text.size()), reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    }
    // The key ends with a zero byte, which orders nothing.
    key.truncate(std::max(0, size - 1));
    return key;
}

QString sortKeyVersion()
{
    UCollator *c = threadCollator();
    if (!c)
        return QStringLiteral("0");
    UVersionInfo v;
    ucol_getVersion(c, v);
    return QByteArray(reinterpret_cast<const char *>(v), U_MAX_VERSION_LENGTH).toHex();
}

bool ensureRegistered(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return true;   // not SQLite: the engine orders text itself
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA collation_list")))
            while (q.next())
                if (q.value(1).toString() == QLatin1String("zh"))
                    return true;
    }
    return registerOnHandle(handle);
}

bool registerOnHandle(void *sqliteHandle)
{
    auto *handle = static_cast<sqlite3 *>(sqliteHandle);
    UCollator *c = openCollator();
    if (!c)
        return false;
    // The texts as SQLite stores them (UTF-8): no conversion per comparison.
    if (sqlite3_create_collation_v2(handle, "zh", SQLITE_UTF8, c, sqliteCompare, destroyCollator) != SQLITE_OK) {
        ucol_close(c);   // not handed over when the registration fails
        return false;
    }
    return true;
}

QString postgresDefinition()
{
    return QStringLiteral("CREATE COLLATION IF NOT EXISTS zh (provider = icu, locale = 'zh-u-kn-true')");
}

void upgradePostgres(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select 'SP9999' < 'SP10000' collate zh")) || !q.next() || q.value(0).toBool())
        return;
    q.finish();
    QSqlDatabase conn = db;
    if (!conn.transaction())
        return;
    if (q.exec(QStringLiteral("DROP COLLATION zh")) && q.exec(postgresDefinition()))
        conn.commit();
    else
        conn.rollback();
}

QString orderSuffix(const QSqlDatabase &db, bool textColumn)
{
    // SQLite has "zh" registered on the connection and ignores it for
    // numbers; a PostgreSQL database of ours has the ICU collation of that
    // name from its schema, and refuses it on a column that is not text.
    if (sqliteHandle(db))
        return QStringLiteral(" COLLATE zh");
    return SqlDialect::isPostgres(db) && textColumn ? QStringLiteral(" COLLATE zh") : QString();
}

} // namespace Collation
