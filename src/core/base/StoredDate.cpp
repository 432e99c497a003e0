/*
 * Turns dates into the stored day and month-day texts, and reads stored values back whether they
 * are typed as dates or held as text.
 */
#include "core/base/StoredDate.h"

namespace StoredDate {

QString day(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString monthDay(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM-dd")) : QString();
}

QDate parse(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().date();
    const QString text = stored.toString().trimmed();
    if (text.isEmpty())
        return {};
    // The day part, before any time of day.
    const QString dayPart = text.section(u' ', 0, 0).section(u'T', 0, 0);
    // The formats are tried in this order: "2024-5-6" fails the first and passes the second.
    for (const char *format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDate d = QDate::fromString(dayPart, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace StoredDate
