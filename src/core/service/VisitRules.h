#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// Rules of the return visits that do not need a window.
namespace VisitRules {

// What txDate receives: the day as "yyyy-MM-dd" while the reminder box is
// ticked, otherwise empty text (the visit then never falls due).
QVariant reminderDateValue(bool ticked, const QDate &date);

} // namespace VisitRules

// The name (Company) of the customer with this code; false when there is no
// such customer. Service records keep their customer's current name.
bool CustomerNameOfCode(const QString &custCode, QString *company);
