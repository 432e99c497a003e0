/*
 * Takes the first T_SoftInfo row by ID; a failed query or an empty table gives the defaults.
 */
#include "core/base/SoftInfo.h"

#include <QSqlQuery>
#include <QSqlRecord>

SoftInfo readSoftInfo(const QSqlDatabase &db)
{
    SoftInfo info;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select * from T_SoftInfo order by ID")) || !q.next())
        return info;
    const QSqlRecord row = q.record();
    // A column the row lacks reads as an invalid value, which gives empty text or a switch that is
    // off.
    const auto text = [&row](const char *field) { return row.value(QLatin1String(field)).toString(); };
    info.title = text("SoftName") + text("Version");
    info.statistics = row.value(QStringLiteral("ShowStats")).toInt() != 0;
    info.printing = row.value(QStringLiteral("ShowPrinting")).toInt() != 0;
    return info;
}
