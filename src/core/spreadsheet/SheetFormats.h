#pragma once

#include <QString>

#include <string>

class QIODevice;
class SheetData;
class ZipArchive;

// The readers of each kind of file, behind SheetReader::read. sheetName
// empty: the sheet that opens first. Each returns false with *error set (a
// Chinese text) when the file cannot be read.
namespace SheetFormats {

bool readXlsx(ZipArchive &zip, const QString &sheetName, SheetData *sheet, QString *error);
bool readOds(ZipArchive &zip, const QString &sheetName, SheetData *sheet, QString *error);
bool readXls(const QString &path, const QString &sheetName, SheetData *sheet, QString *error);
// The place among its sheets of the sheet a legacy workbook (.xls) showed
// when it was saved; -1 when the file does not say or cannot be read.
int xlsShownSheet(const QString &path);
// Writes to copy a fresh compound file holding only the workbook stream of
// the legacy workbook at path, the file FreeXL is given: FreeXL trusts the
// sector chains, sizes and record lengths a file gives, so neither a damaged
// container nor a record longer than BIFF allows or running past the
// stream's end reaches it. Empty when written, else why not (too large, no
// compound file with a workbook stream, a damaged record).
QString xlsCleanCopy(const QString &path, QIODevice &copy);

// Whether a number format shows a date or a time: a built-in date or time
// format, or a format code with day, month, year, hour or second parts
// outside quoted text, escapes and brackets ("General" is none).
bool isDateFormat(int id, const std::string &code);

} // namespace SheetFormats
