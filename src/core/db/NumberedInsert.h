#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

// Taking a generated number and inserting its row happen in one write
// transaction, so two copies of the program on one database never store the
// same number. On SQLite the transaction takes the write lock before the
// number is read (BEGIN IMMEDIATE); on every engine the unique index on the
// number refuses a duplicate, and a number stored meanwhile by another copy
// moves on to the next one without a word to the user.
namespace NumberedInsert {

struct Steps {
    // The number to store, read inside the transaction. previous is the
    // number of the attempt before, refused because another copy stored it
    // first (empty on the first attempt). An empty result stops, with *error
    // set.
    std::function<QString(const QString &previous, QString *error)> number;
    // Writes the row with that number.
    std::function<bool(const QString &number, QString *error)> insert;
    // Whether a stored row has that number; asked after a failed insert to
    // tell a conflict (try again) from any other failure (stop).
    std::function<bool(const QString &number)> taken;
};

// Returns the number stored, or an empty text with *error set to the
// clerk's message; nothing is stored then.
QString run(const QSqlDatabase &db, const Steps &steps, QString *error = nullptr);

} // namespace NumberedInsert
