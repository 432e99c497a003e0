#pragma once
#include <QSqlDatabase>
#include <QString>

// A connection to a PostgreSQL server that restarted, or whose network link
// broke, is dead: every statement on it fails. Opening it again (same
// connection name, same address) lets the program carry on without a
// restart; datasets find the connection by name, so they read through the
// new one.
namespace Reconnect {

// After a statement on db failed with *engineText: when the connection was
// lost (or is closed) and no transaction is open on it, opens it again.
// Returns true when the connection is open again; a read may then be run
// once more. A write is not repeated: it may have reached the server. When
// the connection cannot be opened, *engineText becomes the reason.
// Inside a transaction nothing happens: the unit has failed and is rolled
// back as a whole; the next unit opens the connection again.
bool afterFailure(QSqlDatabase db, QString *engineText);

// Before a piece of work that may run statements of its own (a window, a
// command): when the server connection turns out to be lost, and no
// transaction is open on it, opens it again, so that work starts on a live
// connection. Costs one small round trip on a server; nothing on SQLite.
// Returns false only when the connection is lost and cannot be opened.
bool ensureAlive(QSqlDatabase db);

// The engine's text of a statement that failed on q; a statement that could
// not run because the connection is closed says so.
QString failureText(const class QSqlQuery &q, const QSqlDatabase &db);

// Whether the statement only reads (SELECT, WITH ... SELECT, VALUES): one
// that can be run again after a reconnect without doing anything twice.
bool onlyReads(const QString &sql);

} // namespace Reconnect
