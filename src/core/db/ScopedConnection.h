#pragma once
#include <QSqlDatabase>
#include <QString>

// A private connection of its own name to a SQLite file or a postgresql://
// address, for work beside the shared connection (creating or copying a
// database, checking a file). Closed and removed when it goes.
class ScopedConnection
{
public:
    explicit ScopedConnection(const QString &connectionString);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const;
    // Runs one statement; on failure error() says why.
    bool exec(const QString &sql);

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};
