#pragma once
#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

struct pg_conn;

// The PostgreSQL runs of the benchmarks (--pg URL): a database made on the
// server for one run, filled through COPY in one transaction and dropped
// afterwards, and the limit measured with libpq alone.
namespace BenchPg {

// The server named by --pg, or empty for the SQLite runs.
QString &server();

class Database
{
public:
    explicit Database(const QString &server);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    bool ok() const { return m_ok; }
    // The database's postgresql:// address, for the program.
    const QString &address() const { return m_address; }
    // A libpq connection of its own, for the limit.
    pg_conn *raw() const { return m_raw; }
    // Copies rows into table's columns (COPY ... FROM STDIN, one
    // transaction); each call of next fills the fields of one row (a null
    // QByteArray is NULL) and returns false after the last.
    bool copy(const QByteArray &table, const QByteArray &columns, int fieldCount,
              const std::function<bool(std::vector<QByteArray> &fields)> &next);
    QString lastError() const { return m_error; }

private:
    QString m_server, m_name, m_address, m_error;
    pg_conn *m_raw = nullptr;
    bool m_ok = false;
};

// A libpq connection to an address, closed when it goes (the limit of a
// start).
class Connection
{
public:
    explicit Connection(const QString &address);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    pg_conn *raw() const { return m_raw; }

private:
    pg_conn *m_raw = nullptr;
};

// Runs a statement with text parameters ($1, $2 ...) and returns the sum of
// the byte lengths of every value of the rows read (a checksum), or -1.
qint64 readAll(pg_conn *conn, const QByteArray &sql, const std::vector<QByteArray> &params = {},
               std::vector<std::vector<QByteArray>> *rows = nullptr);
// A statement with :name parameters, as the program writes them, for libpq:
// $1, $2 ... and the values in that order.
QByteArray numbered(const QString &sql, const QVariantMap &params, std::vector<QByteArray> *values);

} // namespace BenchPg
