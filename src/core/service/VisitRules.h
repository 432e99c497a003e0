#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

struct TCurrentOperator;

// Rules of the return visits that do not need a window.
namespace VisitRules {

// What txDate receives: the day as "yyyy-MM-dd" while the reminder box is
// ticked, otherwise empty text (the visit then never falls due).
QVariant reminderDateValue(bool ticked, const QDate &date);
// A stored date (a visit date, a reminder date, a complaint date) as a day:
// "yyyy-MM-dd", with or without a time of day; also the older unpadded
// "yyyy-M-d" and "yyyy/M/d" forms. Invalid when empty or unreadable.
QDate storedDate(const QVariant &stored);
// Whether the operator may delete a visit recorded under visitUser: an
// operator whose permit is not 0 deletes only visits under his own name.
bool mayDelete(const TCurrentOperator &op, const QString &visitUser);

} // namespace VisitRules

// The name (Company) of the customer with this code; false when there is no
// such customer. Service records keep their customer's current name.
bool CustomerNameOfCode(const QString &custCode, QString *company);
