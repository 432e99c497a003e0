#include "core/db/Transaction.h"

#include <QHash>
#include <QSqlError>

namespace {
struct Depth { int open = 0; bool failed = false; };
QHash<QString, Depth> &depths()
{
    static QHash<QString, Depth> d;
    return d;
}
} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    Depth &d = depths()[m_db.connectionName()];
    if (d.open == 0) {
        if (!m_db.transaction()) {
            m_error = m_db.lastError().text();
            return;
        }
        d.failed = false;
        m_outermost = true;
    }
    ++d.open;
    m_active = true;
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
            m_error = m_db.lastError().text();
            m_db.rollback();
        }
    } else {
        m_db.rollback();
        if (commit)
            m_error = QStringLiteral("an inner step failed; the whole unit was rolled back");
    }
    d.failed = false;
}
