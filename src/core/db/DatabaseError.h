#pragma once
#include <QString>

class QSqlError;

// What a database error means for the clerk, in Chinese: a lock held by
// another workstation, a duplicate number, a full disk, a damaged file...
// The engine's own text follows as the detail, for whoever looks into it.
namespace DatabaseError {

// The message shown for an engine's error text; an empty text stays empty,
// and a message made by this function stays as it is.
QString userText(const QString &engineText);
QString userText(const QSqlError &error);

// The error is PostgreSQL's serialization failure (40001) or a deadlock
// (40P01): the server rolled the unit back, and running the same unit again
// may well succeed.
bool isRetryable(const QString &engineText);
// The connection to the server is gone (the server restarted, the network
// failed): a connection exception (08xxx) or the server ending the session
// (57P01..57P03).
bool isConnectionLost(const QString &engineText);
// The change was refused by a unique index: the number or name is stored
// already (possibly by another workstation a moment ago).
bool isDuplicate(const QString &engineText);
// Whether the server refused a connection for its password (none given, or
// a wrong one); the text may be the engine's or the clerk's.
bool isPasswordRefused(const QString &text);
// Waits a little before attempt (from 0) runs again.
void pauseBeforeRetry(int attempt);

} // namespace DatabaseError
