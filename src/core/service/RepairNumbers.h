#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Repair numbers: "WX-" + report date (yyyy-MM-dd) + "-" + a sequence per
// report date, four digits from 0001. A date that passes 9999 repairs keeps
// counting with more digits (10000, 10001 ...), so no number repeats.
class RepairNumbers
{
public:
    // "WX-yyyy-MM-dd" for the report date.
    static QString prefix(const QDate &reportDate);
    // The sequence number as text: at least four digits, zeros in front.
    static QString PadNo(qint64 number);
    // The sequence part of a repair number of that prefix, or -1 when the
    // number does not belong to the prefix or its sequence is not all digits.
    static qint64 sequenceOf(const QString &repairNo, const QString &prefix);
    // The number after the largest one stored for the report date. The
    // largest is found by value, so ...-10000 counts above ...-9999. Returns
    // an empty text (and the error) when the database cannot be read.
    static QString NextRepairNo(const QSqlDatabase &db, const QDate &reportDate, QString *error = nullptr);
};
