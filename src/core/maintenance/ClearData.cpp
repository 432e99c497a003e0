/*
 * Reads the clearing rules from Dict_ClearData through the shared scratch dataset Qry_Temp.
 * offeredActions lists the labels whose F_Flag is set; run gathers the statements of each chosen
 * label's row and splits them with splitStatements. run refuses any statement that names T_Log,
 * makes a safety copy, then runs every statement in one Transaction together with an audit line,
 * and commits only when all of them succeeded.
 */
#include "core/maintenance/ClearData.h"
#include "core/maintenance/DatabaseBackup.h"
#include "core/db/Transaction.h"
#include "core/db/AuditLog.h"

#include <QRegularExpression>
#include "core/db/U_Data.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace ClearData {

QStringList offeredActions(TFrm_Data *data, QString *error)
{
    // Any non-zero F_Flag counts as set (older databases store true as -1).
    Dataset *q = data->Qry_Temp;
    QStringList actions;
    // On failure the list is empty and error holds the module's last error; an empty list can also
    // mean that no row is flagged.
    if (!data->OpenSql(q, QStringLiteral("select * from Dict_ClearData where F_Flag <> 0 order by ID"))) {
        if (error)
            *error = data->lastError();
        return actions;
    }
    q->fetchAll();
    for (int row = 0; row < q->fetchedCount(); ++row)
        actions << q->value(row, QStringLiteral("Action")).toString();
    return actions;
}

QStringList splitStatements(const QString &sql)
{
    QStringList statements;
    QString current;
    QChar quote;   // the open quote, null outside quotes; a doubled quote closes and reopens
    for (const QChar c : sql) {
        if (quote.isNull() && c == u';') {
            statements << current.trimmed();
            current.clear();
            continue;
        }
        // A doubled quote closes and reopens at once, so '' inside text keeps the quote open.
        // "delete from A where N='a;b'; delete from B" splits into two statements.
        if (c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        current += c;
    }
    // The text after the last semicolon is kept too; empty pieces, such as the one after a
    // trailing ';', are removed.
    statements << current.trimmed();
    statements.removeAll(QString());
    return statements;
}

Result run(TFrm_Data *data, const QStringList &actions, const QDateTime &now)
{
    Result result;
    Dataset *q = data->Qry_Temp;
    // Every row is read, flagged or not, so a label is still found if its flag was cleared after
    // it was offered.
    if (!data->OpenSql(q, QStringLiteral("select * from Dict_ClearData order by ID"))) {
        result.error = data->lastError();
        return result;
    }
    q->fetchAll();
    QStringList statements;
    for (const QString &action : actions) {
        for (int row = 0; row < q->fetchedCount(); ++row) {
            // The match is exact and case-sensitive, and the break means only the first row with
            // that label counts.
            if (q->value(row, QStringLiteral("Action")).toString() == action) {
                statements << splitStatements(q->value(row, QStringLiteral("SQL")).toString());
                break;
            }
        }
    }
    // Nothing to run counts as success, and no backup is made.
    if (statements.isEmpty()) {
        result.ok = true;
        return result;
    }
    // The operations log outlives every initialisation, whatever the
    // stored statements say.
    static const QRegularExpression log(QStringLiteral("\\bT_Log\\b"), QRegularExpression::CaseInsensitiveOption);
    // Checked before the backup, so refused statements leave no copy behind. The word boundaries
    // keep a name such as T_LogOld from matching.
    for (const QString &sql : std::as_const(statements))
        if (sql.contains(log)) {
            result.error = QStringLiteral("数据初始化不能清除操作日志: %1").arg(sql);
            return result;
        }

    result.backupFile = DatabaseBackup::safetyCopyOf(data->connectionString(), now, &result.error);
    // An empty path means the copy failed; safetyCopyOf has already filled in the error.
    if (result.backupFile.isEmpty())
        return result;

    Transaction transaction(data->ADOConnection1());
    if (!transaction.isActive()) {
        result.error = transaction.lastError();
        return result;
    }
    for (const QString &sql : std::as_const(statements)) {
        if (!data->ExecSql(sql)) {
            result.error = data->lastError();
            return result;   // the guard rolls back what ran before
        }
    }
    // The log line is written inside the same unit, so if it cannot be written the clearing is
    // rolled back with it.
    if (!AuditLog::write(data->ADOConnection1(),
                         {AuditLog::ClearData, {}, {},
                          actions.join(QStringLiteral("；")) + QStringLiteral("（备份: %1）").arg(result.backupFile), {}},
                         &result.error))
        return result;
    // Even here commit can fail, for example when the database refuses it; the reason then comes
    // from the transaction.
    result.ok = transaction.commit();
    if (!result.ok)
        result.error = transaction.lastError();
    return result;
}

} // namespace ClearData
