#include "core/db/NumberedInsert.h"
#include "core/db/Transaction.h"
#include "core/db/DatabaseError.h"

namespace NumberedInsert {

namespace {
// Conflicts only follow other copies' inserts; this many in a row means
// something else is wrong.
constexpr int kAttempts = 50;
// A serialization failure or deadlock rolls the unit back; it is run again
// this many times before the clerk is told.
constexpr int kRetries = 5;
} // namespace

QString run(const QSqlDatabase &db, const Steps &steps, QString *error)
{
    QString failure;
    QString previous;
    int retries = 0;
    // The whole unit runs again after a serialization failure or deadlock.
    auto retry = [&](Transaction &transaction) {
        transaction.rollback();
        if (!DatabaseError::isRetryable(failure) || retries >= kRetries)
            return false;
        DatabaseError::pauseBeforeRetry(retries++);
        return true;
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Transaction transaction(db, Transaction::Mode::Immediate);
        if (!transaction.isActive()) {
            failure = transaction.lastError();
            if (retry(transaction))
                continue;
            break;
        }
        const QString number = steps.number(previous, &failure);
        if (number.isEmpty()) {
            if (retry(transaction))
                continue;
            break;
        }
        if (steps.insert(number, &failure)) {
            if (transaction.commit())
                return number;
            failure = transaction.lastError();
            if (retry(transaction))
                continue;
            break;
        }
        if (retry(transaction))
            continue;
        // On PostgreSQL the failed statement ends the transaction's use: the
        // stored number is read after the rollback. A refusal by the unique
        // index says the number was taken meanwhile even where that read
        // does not yet show it: the next number is tried.
        if (!steps.taken || (!DatabaseError::isDuplicate(failure) && !steps.taken(number)))
            break;
        previous = number;
    }
    if (error)
        *error = DatabaseError::userText(failure);
    return {};
}

} // namespace NumberedInsert
