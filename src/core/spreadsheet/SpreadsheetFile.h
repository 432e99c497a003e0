#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// Writes an exported grid to a file, its format chosen by the file name.
//
// Rows are pulled one at a time, so the .xlsx and .csv writers hold no more
// than a row in memory (.xls keeps the grid until it is saved, see
// XlsWriter). Every format is written to a temporary file beside the target
// that replaces the target only once complete: a failure or a cancel leaves
// an earlier file of that name as it was, and no temporary file behind.
//
// Cell values: QString -> text; int, double and the other numeric types ->
// number; QDate -> date ("yyyy-mm-dd"); QDateTime -> date and time
// ("yyyy-mm-dd hh:mm:ss"); null, invalid or empty -> empty cell; anything
// else as its toString() text. Workbooks keep dates before 1900 as text.
//
// - .xls: see XlsWriter (65,536 rows a sheet).
// - .xlsx: header row in bold; a sheet holds 1,048,576 rows, longer exports
//   continue on "Sheet1 (2)", ... each starting with the header row.
// - .csv: UTF-8 with a byte order mark, CRLF line ends; a field containing
//   a comma, quote, CR or LF is quoted, its quotes doubled; numbers with a
//   '.' and no grouping, in the fewest digits that read back as the same
//   value; dates yyyy-MM-dd, date-times yyyy-MM-dd HH:mm:ss.
namespace SpreadsheetFile {

enum class Format { Xls, Xlsx, Csv };

// By the file name's extension, in any case: .xlsx, .csv, anything else .xls.
Format formatForPath(const QString &path);

struct Source {
    QStringList headers;   // none: no header row
    int rowCount = -1;     // for the caller's progress display; -1 if unknown
    // Fills row with the next row's cells and returns true, or returns false
    // when there are no more rows. row arrives empty.
    std::function<bool(QVariantList &row)> next;
};

// progress(rowsDone) is called every ProgressInterval rows and once when all
// rows are in; returning false cancels.
constexpr int ProgressInterval = 256;

// Returns false with *error set on failure, and with *error "已取消" when
// progress cancelled. progress may be empty.
bool write(const QString &path, Format format, Source &source,
           std::function<bool(int done)> progress, QString *error);

} // namespace SpreadsheetFile
