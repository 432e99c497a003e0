#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Sales bill numbers: "XS" + the day the bill is made (yyyyMMdd) + a running
// number of that day, four digits from 0001. A day that passes 9999 bills
// keeps counting with more digits (10000, 10001 ...), so no number repeats.
namespace BillNumbers {

// "XS" + yyyyMMdd.
QString prefix(const QDate &day);
// The running number of a bill number of that prefix, or -1 when the number
// does not belong to the prefix or its running part is not all digits.
qint64 sequenceOf(const QString &billCode, const QString &prefix);
// The number of the given running number: at least four digits.
QString number(const QDate &day, qint64 sequence);
// The number after the largest one stored for the day; empty (and the
// error) when the database cannot be read.
QString next(const QSqlDatabase &db, const QDate &day, QString *error = nullptr);
// The number after the given one of the same day.
QString following(const QString &billCode);
// The number to try after refused was found taken: after both refused and
// the largest stored for its day; empty when refused is not a bill number.
QString afterTaken(const QSqlDatabase &db, const QString &refused);

} // namespace BillNumbers
