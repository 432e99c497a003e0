#include "core/db/NumberedInsert.h"
#include "core/db/Transaction.h"

namespace NumberedInsert {

namespace {
// Conflicts only follow other copies' inserts; this many in a row means
// something else is wrong.
constexpr int kAttempts = 50;
} // namespace

QString run(const QSqlDatabase &db, const Steps &steps, QString *error)
{
    QString failure;
    QString previous;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Transaction transaction(db, Transaction::Mode::Immediate);
        if (!transaction.isActive()) {
            failure = transaction.lastError();
            break;
        }
        const QString number = steps.number(previous, &failure);
        if (number.isEmpty())
            break;
        if (steps.insert(number, &failure)) {
            if (transaction.commit())
                return number;
            failure = transaction.lastError();
            break;
        }
        // On PostgreSQL the failed statement ends the transaction's use: the
        // stored number is read after the rollback.
        transaction.rollback();
        if (!steps.taken || !steps.taken(number))
            break;
        previous = number;
    }
    if (error)
        *error = failure;
    return {};
}

} // namespace NumberedInsert
