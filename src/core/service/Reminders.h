#pragma once
#include <QDate>
#include <QString>

class Dataset;
class QSqlDatabase;

// What falls due on a day.
namespace Reminders {

// The day as the reminder dates of the visits hold it: "yyyy-MM-dd".
QString visitDay(const QDate &day);
// The day as birthdays and anniversaries are kept: "MM-dd". A date of
// 29 February therefore falls due only in leap years.
QString monthDay(const QDate &day);

// The visits whose reminder date is the day, of every customer and every
// operator, whatever their state.
bool openDueVisits(Dataset *dataset, const QDate &day);
// The customers whose birthday or anniversary is on the day, each once.
bool openDueCustomers(Dataset *dataset, const QDate &day);

// Whether anything falls due on the day: the main window's timer asks
// every second, so these read one row at most.
bool anyVisitDue(const QSqlDatabase &db, const QDate &day);
bool anyCustomerDue(const QSqlDatabase &db, const QDate &day);

} // namespace Reminders
