#pragma once
#include <QString>
#include <QByteArray>
#include <QPair>
#include <QVariant>

// Small spreadsheet files for the import tests, in every format the import
// reads. Cells: QString text, double numbers, QDate dates, empty QVariant
// nothing. The first row is the headings.
namespace SheetFixtures {
enum class Kind { Xls, Xlsx, Ods, CsvUtf8, CsvUtf8Bom, CsvGbk };
using Grid = QList<QVariantList>;
// Writes grid as path; false when it cannot.
bool write(const QString &path, Kind kind, const Grid &grid);
QString extension(Kind kind);
QString name(Kind kind);
// A zip archive of the members in the order given: stored (method 0),
// deflated (8), or marked with another method and stored as they are.
QByteArray zipArchive(const QList<QPair<QByteArray, QByteArray>> &members, quint16 method = 0);
} // namespace SheetFixtures
