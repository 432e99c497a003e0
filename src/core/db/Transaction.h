#pragma once
#include <QSqlDatabase>
#include <QString>

// A transaction on a connection that rolls back unless committed. Guards may
// nest: only the outermost one talks to the database, and an inner guard that
// ends without commit makes the whole unit roll back.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();
    QString lastError() const { return m_error; }

private:
    void finish(bool commit);
    QSqlDatabase m_db;
    bool m_active = false;
    bool m_outermost = false;
    QString m_error;
};
