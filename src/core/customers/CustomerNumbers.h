#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class Dataset;

// Rules of the customer editor that do not need a window: customer numbers,
// the month-day texts the birthday reminder reads, and the statements that
// carry a changed number or name into the records of a customer.
namespace CustomerNumbers {

// Whether the last four characters of a code (all of it when shorter) are
// digits, so that a next number can follow it.
bool hasNumericTail(const QString &code);
// The number after code: its last four characters (all of it when shorter)
// read as n, the characters before them kept, and n + 1 written with at
// least four digits ("KH0009" -> "KH0010", "9999" -> "10000"). Empty when
// the tail is not a number.
QString nextNumber(const QString &code);

// The next free customer number of the database: the number after the
// newest customer's, or hint when that is further on in the same series;
// hint (KH0001 without one) when no customer has a number that can go on.
QString nextFree(const QSqlDatabase &db, const QString &hint, QString *error = nullptr);

// The date a birthday or anniversary leaves empty: the date edits show it
// blank.
QDate blankDate();
// "MM-dd" of a day, as kept in sr and jn; empty for a blank or invalid day.
QString monthDay(const QDate &date);

// Whether a customer other than exceptId (a custid, or null for none) has
// this number. False with *error set when the check cannot run.
bool numberTaken(const QSqlDatabase &db, const QString &code, const QVariant &exceptId, bool *taken,
                 QString *error = nullptr);

// Stores the customer the dataset has appended under the number typed, in
// one write transaction with the check that no other customer has it. With
// automatic numbering the number is the database's next free one (nextFree,
// from the number typed), read under the numbering lock; otherwise the
// number typed, and a number another customer has refuses the save with
// *duplicate set. The number stored goes to *stored.
// On failure (*error set) nothing is stored and the dataset stays in insert
// mode.
bool postNew(Dataset *customers, const QString &typed, bool automatic, QString *stored, bool *duplicate,
             QString *error = nullptr);

// A renumbered customer takes its return visits, repair records,
// complaints and sales bills with it; a customer that had no number takes
// none (nothing is changed).
bool cascadeNumber(const QSqlDatabase &db, const QString &oldCode, const QString &newCode, QString *error = nullptr);
// A renamed customer's return visits, repair records, complaints and sales
// bills take the new name: only the rows of this customer (its number) that
// carry the old name.
bool cascadeName(const QSqlDatabase &db, const QString &custCode, const QString &oldName, const QString &newName,
                 QString *error = nullptr);

} // namespace CustomerNumbers
