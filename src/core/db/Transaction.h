#pragma once
#include <QSqlDatabase>
#include <QString>

// A transaction on a connection that rolls back unless committed. Guards may
// nest: only the outermost one talks to the database, and an inner guard that
// ends without commit makes the whole unit roll back.
class Transaction
{
public:
    // Immediate takes the database's write lock at the start (SQLite's
    // BEGIN IMMEDIATE; on PostgreSQL a lock all immediate units share), so
    // what the unit reads cannot change under it before it writes: a number
    // read and then stored stays unique. An inner guard joins the outer unit
    // as it is.
    enum class Mode { Deferred, Immediate };

    explicit Transaction(QSqlDatabase db, Mode mode = Mode::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    // Why the unit could not start or commit, as the clerk reads it.
    QString lastError() const { return m_error; }

    // Whether a unit is open on the connection (by its name).
    static bool isOpen(const QSqlDatabase &db);

private:
    bool begin(Mode mode);
    bool takeServerWriteLock();
    void finish(bool commit);
    QSqlDatabase m_db;
    bool m_active = false;
    bool m_outermost = false;
    QString m_error;
};
