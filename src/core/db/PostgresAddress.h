#pragma once
#include <QSqlDatabase>
#include <QString>

// A PostgreSQL server named by an address
// postgresql://user:password@host:port/dbname, as DBConn may hold it.
namespace PostgresAddress {

bool isAddress(const QString &connectionString);
// The database the address names.
QString databaseName(const QString &address);
// The same server and user with another database.
QString withDatabase(const QString &address, const QString &database);
// The address without its password, for messages and logs.
QString shown(const QString &address);
// The address with a password given at start, which is never stored.
QString withPassword(const QString &address, const QString &password);
bool hasPassword(const QString &address);

// Adds a connection of the given name for the address and opens it; on
// failure the connection stays added (closed) and error says why.
bool open(const QString &connectionName, const QString &address, QString *error);
// The connection options configure sets: the connect time-out and the
// libpq options that follow the address (?sslmode=require,
// ?options=-c%20search_path%3Dx), each value in quotes, separated by ';'
// (the driver hands them to libpq as one connection string, every ';' a
// space). An option that cannot pass that way is left out.
QString connectOptions(const QString &address);
// The first option that cannot pass (a name that is no word, a value with
// ';' or a NUL); empty when every one can. open refuses an address with one.
QString unusableOption(const QString &address);
// Sets host, port, user, password and database of db from the address.
void configure(QSqlDatabase &db, const QString &address);

} // namespace PostgresAddress
