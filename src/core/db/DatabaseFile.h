#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the program knows about an SQLite database file before and after it
// connects: whether the file is a database of this system (read without
// writing a byte to it), the schema mark every database of ours carries, the
// unique indexes on generated numbers, and whether another copy of the
// program has the file open.
namespace DatabaseFile {

// PRAGMA application_id of a database of this system ("AFTS"), and the schema
// version kept in PRAGMA user_version. database/schema.sql sets both.
constexpr int kApplicationId = 0x41465453;
constexpr int kSchemaVersion = 1;

// The tables every database of this system has.
const QStringList &requiredTables();
// The required tables a connected database lacks.
QStringList missingTables(const QSqlDatabase &db);

// The schema mark of a database on a server: the comment of its Custom
// table ("application_id=… user_version=…"); 0 for what is not there.
struct ServerMark {
    int applicationId = 0;
    int schemaVersion = 0;
};
ServerMark serverMark(const QSqlDatabase &db);
// Marks a server database of ours made before the mark; errors are ignored.
void markServerDatabase(const QSqlDatabase &db);

// The columns an older database is given when it is opened, as
// "Table.Column", with their definitions.
struct AddedColumn {
    const char *table;
    const char *column;
    const char *definition;
};
const QList<AddedColumn> &columnsAddedOnOpen();
// Adds those the database lacks; errors are ignored.
void addMissingColumns(const QSqlDatabase &db);

// Every table and column schema.sql creates that the database lacks, as
// "T_SALE" or "T_SALE.CustName"; *error when the schema cannot be read.
QStringList missingStructure(const QSqlDatabase &db, QString *error);

struct Inspection {
    bool ours = false;        // a database of this system
    bool marked = false;      // carries kApplicationId (an older database of ours does not)
    bool writable = false;    // the file can be written by this process
    bool busy = false;        // not read: another connection holds it locked
    int applicationId = 0;
    int schemaVersion = 0;
    QString reason;           // why the file is not ours, naming the file
};
// Reads the file read-only and tells whether it is a database of this
// system: marked with kApplicationId, or unmarked with every required table.
// A missing or empty file, a file that is not a database and another
// program's database are not ours. The file is never written.
Inspection inspect(const QString &path);

// Marks an unmarked database of ours, creates the unique indexes on
// generated numbers where the stored data allows them (an index that
// duplicates stop is left out; the data check names the duplicates), and
// every other index of the schema it lacks. Never fails the connection:
// errors are ignored.
void upgrade(const QSqlDatabase &db);

// The unique indexes on generated numbers: name, table, column. A number may
// be empty on many rows; a filled one is stored once.
struct UniqueNumber {
    const char *index;
    const char *table;
    const char *column;
};
const QList<UniqueNumber> &uniqueNumbers();

enum class InUse { No, Yes, Unknown };
// Whether another process has the database open. Known for a database in WAL
// mode (every connection holds a lock on its shared-memory file); a database
// in rollback mode holds no lock while idle, so the answer is Unknown. The
// calling process's own connections do not count.
InUse openElsewhere(const QString &path);

} // namespace DatabaseFile
