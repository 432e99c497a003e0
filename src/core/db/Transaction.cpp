#include "core/db/Transaction.h"
#include "core/db/DatabaseError.h"
#include "core/db/DatabaseFile.h"
#include "core/db/Reconnect.h"
#include "core/db/U_Data.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {
struct Depth { int open = 0; bool failed = false; };
QHash<QString, Depth> &depths()
{
    static QHash<QString, Depth> d;
    return d;
}
} // namespace

Transaction::Transaction(QSqlDatabase db, Mode mode) : m_db(std::move(db))
{
    Depth &d = depths()[m_db.connectionName()];
    if (d.open == 0) {
        // Nothing of the unit has run when the start fails: after a lost
        // connection is opened again, the start is simply tried once more.
        if (!begin(mode) && (!Reconnect::afterFailure(m_db, &m_error) || !begin(mode))) {
            m_error = DatabaseError::userText(m_error);
            return;
        }
        m_error.clear();
        d.failed = false;
        m_outermost = true;
    }
    ++d.open;
    m_active = true;
}

bool Transaction::begin(Mode mode)
{
    const bool sqlite = m_db.driverName() == QLatin1String("QSQLITE");
    if (mode == Mode::Immediate && sqlite) {
        // The driver keeps no state of its own for SQLite transactions:
        // commit() and rollback() end this one as usual.
        QSqlQuery begin(m_db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            m_error = DatabaseError::userText(begin.lastError());
            return false;
        }
    } else if (!m_db.transaction()) {
        m_error = DatabaseError::userText(m_db.lastError());
        return false;
    } else if (mode == Mode::Immediate && !takeServerWriteLock()) {
        m_db.rollback();
        return false;
    }
    return true;
}

// PostgreSQL has no lock on the whole database: the workstations' immediate
// units share one advisory lock instead, held until the unit ends. Without
// it two workstations numbering at once keep reading the same free number,
// and the one that waits for the other's insert loses every time. Waiting
// for it ends after the same time as SQLite's busy wait, with the server's
// lock timeout (55P03).
bool Transaction::takeServerWriteLock()
{
    QSqlQuery lock(m_db);
    lock.prepare(QStringLiteral("select set_config('lock_timeout', ?, true), pg_advisory_xact_lock(?)"));
    lock.addBindValue(QString::number(TFrm_Data::kBusyTimeoutMs));
    lock.addBindValue(qint64(DatabaseFile::kApplicationId));
    if (lock.exec())
        return true;
    m_error = DatabaseError::userText(lock.lastError());
    return false;
}

bool Transaction::isOpen(const QSqlDatabase &db)
{
    const auto it = depths().constFind(db.connectionName());
    return it != depths().constEnd() && it->open > 0;
}

Transaction::~Transaction()
{
    if (m_active)
        finish(false);
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    finish(true);
    return m_error.isEmpty();
}

void Transaction::rollback()
{
    if (m_active)
        finish(false);
}

void Transaction::finish(bool commit)
{
    m_active = false;
    Depth &d = depths()[m_db.connectionName()];
    --d.open;
    if (!commit)
        d.failed = true;
    if (!m_outermost)
        return;
    if (commit && !d.failed) {
        if (!m_db.commit()) {
            m_error = DatabaseError::userText(m_db.lastError());
            m_db.rollback();
        }
    } else {
        m_db.rollback();
        if (commit)
            m_error = QStringLiteral("其中一步没有完成，整个操作已撤销，什么也没有保存");
    }
    d.failed = false;
}
