/*
 * Wraps libpq for the PostgreSQL benchmark runs: a throwaway database on a server, bulk loading
 * through COPY, reading results into a checksum, and turning the program's named-parameter SQL
 * into libpq's numbered form. Database creates a uniquely named database through the program's
 * setup and keeps one raw connection to it. On destruction it drops that database through a second
 * connection to postgres. copy streams rows produced by a callback. numbered's statement and value
 * list fit readAll's sql and params arguments.
 */
#include "BenchPg.h"
#include "core/db/DatabaseSetup.h"
#include "core/db/PostgresAddress.h"
#include "core/db/SqlDialect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <libpq-fe.h>

namespace BenchPg {

namespace {

PGconn *connect(const QString &address)
{
    // PQconnectdb returns an object even when the connection fails, so it is freed here. Callers
    // get either a working connection or null.
    PGconn *c = PQconnectdb(address.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        return nullptr;
    }
    return c;
}

bool run(PGconn *c, const char *sql, QString *error)
{
    PGresult *r = PQexec(c, sql);
    // Both commands and queries count as success. error may be null when the caller does not want
    // the message.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// COPY's text form: backslash, tab and line breaks escaped; \N is NULL.
void appendField(QByteArray &line, const QByteArray &v)
{
    // A null array is written as \N, which is NULL. A non-null empty array writes nothing, which
    // COPY reads as an empty string.
    if (v.isNull()) {
        line += "\\N";
        return;
    }
    for (const char ch : v) {
        // The bytes a, tab, b become the four characters a\tb, so no value can break the
        // tab-and-newline row layout.
        switch (ch) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += ch;
        }
    }
}

} // namespace

QString &server()
{
    // This is one process-wide string, empty until assigned. The function-local static avoids
    // initialisation-order problems between files.
    static QString s;
    return s;
}

Database::Database(const QString &server) : m_server(server)
{
    // Process id plus milliseconds keeps the names of parallel or repeated runs apart. The name
    // holds only letters, digits and underscores, which lets the destructor splice it into DROP
    // DATABASE unquoted.
    m_name = QStringLiteral("aftersales_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
    m_address = PostgresAddress::withDatabase(server, m_name);
    if (!DatabaseSetup::createDatabase(m_address, &m_error))
        return;
    m_raw = connect(m_address);
    if (!m_raw) {
        m_error = QStringLiteral("cannot connect to ") + PostgresAddress::shown(m_address);
        return;
    }
    // ok is set only once the database exists and the raw connection works.
    m_ok = true;
}

Database::~Database()
{
    // The own connection is closed first so it does not keep the database in use.
    if (m_raw)
        PQfinish(m_raw);
    // The name is always set in the constructor, so a drop is attempted even when creation failed.
    // IF EXISTS covers that case.
    if (m_name.isEmpty())
        return;
    // A database cannot be dropped from a connection to itself, hence the connection to postgres.
    // FORCE ends any other sessions still attached.
    if (PGconn *admin = connect(PostgresAddress::withDatabase(m_server, QStringLiteral("postgres")))) {
        run(admin, ("DROP DATABASE IF EXISTS " + m_name.toUtf8() + " WITH (FORCE)").constData(), nullptr);
        PQfinish(admin);
    }
}

bool Database::copy(const QByteArray &table, const QByteArray &columns, int fieldCount,
                    const std::function<bool(std::vector<QByteArray> &)> &next)
{
    if (!run(m_raw, "BEGIN", &m_error))
        return false;
    // The server must answer COPY_IN before data can be sent. On any other status the error is
    // kept and nothing is sent.
    if (PGresult *r = PQexec(m_raw, "COPY " + table + " (" + columns + ") FROM STDIN"); PQresultStatus(r) != PGRES_COPY_IN) {
        m_error = QString::fromUtf8(PQerrorMessage(m_raw));
        PQclear(r);
        return false;
    } else {
        PQclear(r);
    }
    // The vector is sized once and reused for every row, so next assigns into existing slots.
    std::vector<QByteArray> fields(static_cast<size_t>(fieldCount));
    QByteArray chunk;
    bool ok = true;
    while (ok && next(fields)) {
        for (int f = 0; f < fieldCount; ++f) {
            if (f)
                chunk += '\t';
            appendField(chunk, fields[size_t(f)]);
        }
        chunk += '\n';
        // Rows are batched and sent whenever the buffer passes 1 << 20 = 1048576 bytes. A failed
        // send ends the loop.
        if (chunk.size() > (1 << 20)) {
            ok = PQputCopyData(m_raw, chunk.constData(), int(chunk.size())) == 1;
            chunk.clear();
        }
    }
    ok = ok && (chunk.isEmpty() || PQputCopyData(m_raw, chunk.constData(), int(chunk.size())) == 1);
    // A non-null message makes the server abort the copy. The end is sent either way, and ok keeps
    // any earlier failure.
    ok = PQputCopyEnd(m_raw, ok ? nullptr : "cancelled") == 1 && ok;
    // libpq needs every pending result read before the next command. A copy the server rejected
    // shows here as a status other than COMMAND_OK.
    while (PGresult *r = PQgetResult(m_raw)) {
        ok = ok && PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    if (!ok)
        m_error = QString::fromUtf8(PQerrorMessage(m_raw));
    // Only a fully successful copy is committed, and a failing ROLLBACK also counts as failure.
    ok = run(m_raw, ok ? "COMMIT" : "ROLLBACK", &m_error) && ok;
    // ANALYZE refreshes the planner statistics, so later queries are planned with the loaded rows.
    return ok && run(m_raw, "ANALYZE", &m_error);
}

qint64 readAll(PGconn *conn, const QByteArray &sql, const std::vector<QByteArray> &params,
               std::vector<std::vector<QByteArray>> *rows)
{
    std::vector<const char *> values;
    for (const QByteArray &p : params)
        values.push_back(p.isNull() ? nullptr : p.constData());
    PGresult *r = PQexecParams(conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
        PQclear(r);
        return -1;
    }
    qint64 checksum = 0;
    const int n = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < n; ++i) {
        std::vector<QByteArray> row;
        for (int c = 0; c < cols; ++c) {
            // Each value adds its length plus one unless it is NULL, so a row ("ab", NULL) adds 3.
            // BenchRun's stepRows sums the same way.
            checksum += PQgetlength(r, i, c) + (PQgetisnull(r, i, c) ? 0 : 1);
            if (rows)
                row.emplace_back(PQgetvalue(r, i, c), PQgetlength(r, i, c));
        }
        if (rows)
            rows->push_back(std::move(row));
    }
    PQclear(r);
    return checksum;
}

QByteArray numbered(const QString &sql, const QVariantMap &params, std::vector<QByteArray> *values)
{
    const SqlDialect::Positional p = SqlDialect::toPositional(sql);
    QString out;
    int n = 0;
    bool quoted = false;
    for (const QChar ch : p.sql) {
        // A single quote toggles quoted, so a ? inside a string literal is kept. where a = ? and b
        // = '?' becomes where a = $1 and b = '?'.
        if (ch == u'\'')
            quoted = !quoted;
        if (ch == u'?' && !quoted)
            out += u'$' + QString::number(++n);
        else
            out += ch;
    }
    // Values follow the order of p.names, and keys match case-insensitively. The last matching key
    // wins, and a missing or null value becomes a null array, which means NULL.
    for (const QString &name : p.names) {
        QVariant v;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                v = it.value();
        values->push_back(v.isNull() ? QByteArray() : v.toString().toUtf8());
    }
    return out.toUtf8();
}

// m_raw is null when the connection fails.
Connection::Connection(const QString &address) : m_raw(connect(address))
{
}

Connection::~Connection()
{
    if (m_raw)
        PQfinish(m_raw);
}

} // namespace BenchPg
