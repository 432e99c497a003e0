#pragma once
#include <QString>

// Operator passwords are stored as argon2id hashes. A password that is empty
// or only blanks is stored as typed: there is no secret to protect, and the
// login dialog tells such operators that they may log in without one. A
// stored value that is not a hash is a password saved by an older version,
// in clear; it is accepted and should be stored again as a hash.
namespace PasswordHash {
QString forStorage(const QString &password);
bool isHash(const QString &stored);
// Whether typed is the password behind stored (exact, case-sensitive).
bool matches(const QString &stored, const QString &typed);
// True when stored should be replaced by forStorage(typed) after a match.
bool needsRehash(const QString &stored);
} // namespace PasswordHash
