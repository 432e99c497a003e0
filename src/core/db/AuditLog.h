#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The operations log (操作日志, table T_Log): who changed what, when and on
// which workstation. A row is written in the same transaction as the change
// it records, so a change that is rolled back leaves no row and a change that
// is kept always has one. No window or command changes or deletes rows of
// the log; the data initialisation keeps it.
namespace AuditLog {

// What was done, as stored and shown.
extern const QString Insert;       // "新增"
extern const QString Update;       // "修改"
extern const QString Delete;       // "删除"
extern const QString Login;        // "登录"
extern const QString LoginFailed;  // "登录失败"
extern const QString Import;       // "导入"
extern const QString Export;       // "导出"
extern const QString Backup;       // "备份"
extern const QString Restore;      // "恢复"
extern const QString ClearData;    // "数据初始化"
extern const QString Merge;        // "合并"
QStringList actions();

constexpr const char *Table = "T_Log";
// The longest detail kept; a longer one is cut and marked with "…".
constexpr int kDetailLength = 2000;

struct Entry {
    QString action;
    QString table;      // the table changed; empty for whole-database actions
    QString key;        // the record's key in that table
    QString detail;     // what changed
    QString user;       // empty: the operator of this session
};

// Writes one row, in the transaction open on db if there is one.
bool write(const QSqlDatabase &db, const Entry &entry, QString *error = nullptr);

// Whether changes of rows of a table are logged: the shop's records,
// goods, operators, rights, lists and settings; not work tables.
bool audited(const QString &table);

// The Chinese name of a logged table ("Custom" -> "客户资料"); the table's own
// name for others.
QString tableCaption(const QString &table);
// Every logged table (lower case) with its Chinese name.
QList<std::pair<QString, QString>> tableCaptions();

// "field: old → new; …" over the fields whose values differ.
QString changes(const QStringList &fields, const QVariantList &before, const QVariantList &after);
// "field=value, …" over the filled fields of a row, the identifying ones
// (numbers and names) first.
QString rowSummary(const QSqlRecord &row);
QString rowSummary(const QStringList &fields, const QVariantList &values);

// The rows written since a moment, oldest first (without their keys), and
// the same rows written back: a restore keeps the log of what happened
// after the copy was made.
QList<QVariantList> rowsSince(const QSqlDatabase &db, const QDateTime &since);
bool append(const QSqlDatabase &db, const QList<QVariantList> &rows, QString *error = nullptr);

// Gives a database of an earlier version the log table and its index.
bool ensureTable(const QSqlDatabase &db, QString *error = nullptr);

// The workstation's name as the log keeps it.
QString workstation();

} // namespace AuditLog
