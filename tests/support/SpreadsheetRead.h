#pragma once
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

// Reading spreadsheet files back in tests: FreeXL for .xls, the sheet XML
// (through unzip) for .xlsx. Numbers read as double, empty cells as an
// invalid QVariant, date cells as QDate / QDateTime.
namespace SpreadsheetRead {
using Grid = QList<QVariantList>;
Grid readXls(const QString &path);
// boldCells, when given, receives the cells whose font is bold.
Grid readXlsx(const QString &path, QSet<QPair<int, int>> *boldCells = nullptr, int sheet = 1);
QByteArray unzipMember(const QString &zipPath, const QString &member);
// Names the first cell that differs, or returns an empty string.
QString firstDifference(const Grid &expected, const Grid &read);
QString describe(const QVariant &v);
}
