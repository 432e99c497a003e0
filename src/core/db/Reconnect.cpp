#include "core/db/Reconnect.h"
#include "core/db/DatabaseError.h"
#include "core/db/Transaction.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace Reconnect {

bool afterFailure(QSqlDatabase db, QString *engineText)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    const bool lost = DatabaseError::isConnectionLost(*engineText) || !db.isOpen();
    if (!lost || Transaction::isOpen(db))
        return false;
    db.close();
    if (db.open())
        return true;
    const QString reason = db.lastError().text();
    if (!reason.trimmed().isEmpty())
        *engineText = reason;
    return false;
}

bool ensureAlive(QSqlDatabase db)
{
    if (db.driverName() != QLatin1String("QPSQL") || Transaction::isOpen(db))
        return true;
    QString text;
    if (db.isOpen()) {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("select 1")))
            return true;
        text = failureText(probe, db);
    }
    if (afterFailure(db, &text))
        return true;
    // Any other failure of the probe leaves the connection as it is.
    return db.isOpen() && !DatabaseError::isConnectionLost(text);
}

QString failureText(const QSqlQuery &q, const QSqlDatabase &db)
{
    const QString text = q.lastError().text();
    if (!text.trimmed().isEmpty())
        return text;
    // A closed connection runs nothing and leaves no error of its own.
    return db.isOpen() ? QStringLiteral("the statement failed without a reason")
                       : QStringLiteral("no connection to the server");
}

bool onlyReads(const QString &sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(select|values)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("\\b(insert|update|delete|nextval|setval)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

} // namespace Reconnect
