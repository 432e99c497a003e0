#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include "core/spreadsheet/SpreadsheetFile.h"

#include <memory>

class QSqlQuery;

// Reading the operations log (T_Log) for the 操作日志 window and
// aftersales-cli log: rows of a period, narrowed by operator, action and a
// text found in the table, key or detail; newest first.
namespace OperationsLog {

struct Filter {
    QDate from, to;      // both days included
    QString user;        // empty: every operator
    QString action;      // empty: every action
    QString text;        // empty: any text
};

// The columns shown, as stored, and their Chinese headings.
QStringList fields();
QStringList headings();

// The statement for a filter, its values by name.
QString statement(const Filter &filter, QVariantMap *params);

// The rows of a filter as a spreadsheet source (tables by their Chinese
// names); the query it reads stays with the source.
bool source(const QSqlDatabase &db, const Filter &filter, SpreadsheetFile::Source *source, QString *error);

} // namespace OperationsLog
