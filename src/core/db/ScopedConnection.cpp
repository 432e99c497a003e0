#include "core/db/ScopedConnection.h"
#include "core/db/PostgresAddress.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString nextName()
{
    static QAtomicInt counter;
    return QStringLiteral("scoped-%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

ScopedConnection::ScopedConnection(const QString &connectionString) : m_name(nextName())
{
    if (PostgresAddress::isAddress(connectionString)) {
        m_open = PostgresAddress::open(m_name, connectionString, &m_error);
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(connectionString);
    m_open = db.open();
    if (!m_open)
        m_error = db.lastError().text();
}

ScopedConnection::~ScopedConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ScopedConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool ScopedConnection::exec(const QString &sql)
{
    QSqlQuery q(db());
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text();
    return false;
}
