#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// Dates as the database keeps them: days as "yyyy-MM-dd" text (so ranges and
// orders compare as text), birthdays and anniversaries as "MM-dd".
namespace StoredDate {

QString day(const QDate &date);        // "2024-05-06"; empty for an invalid date
QString monthDay(const QDate &date);   // "05-06"; empty for an invalid date

// A stored date as a day: "yyyy-MM-dd" with or without a time of day; also
// the older unpadded "yyyy-M-d" and "yyyy/M/d" forms. Invalid when empty or
// unreadable.
QDate parse(const QVariant &stored);

} // namespace StoredDate
