#pragma once

#include "core/spreadsheet/SheetData.h"

#include <QByteArray>
#include <QString>

namespace SheetReader {

// What a file holds, by its first bytes (never by its name): a compound
// document is a legacy workbook; a zip archive an OpenDocument spreadsheet
// when it says so and an Office Open XML workbook when it has one; HTML with
// a table (what many shop and bank systems save as ".xls"); text with tabs in
// its first line tab-separated, other text CSV. Anything else (a picture, a
// PDF, another archive, a program) is Other.
enum class Format { Xls, Xlsx, Ods, Csv, Tabs, Html, Other };
Format detect(const QString &path);

// Reads one sheet of the file: the one named, or when sheetName is empty the
// one that opens first (the sheet shown when the workbook was saved; the
// first sheet of an .xls). False with *error set (a Chinese text for the
// user, never empty) when the file cannot be read: damaged, cut short, of
// another kind, past the limits of SheetData and ZipArchive, or when the
// sheet has no rows. Memory stays bounded: the readers never hold a
// workbook's parts whole.
bool read(const QString &path, SheetData *sheet, QString *error, const QString &sheetName = QString());

// Text sheets. Fields are separated by separator; a field in double quotes
// may hold separators, quotes (doubled) and line breaks; lines end in LF,
// CRLF or CR. The bytes are UTF-16 with a byte order mark, UTF-8 (with or
// without one) when they are valid UTF-8, and GB18030 (which holds GBK)
// otherwise. A field our own CSV export protected with a leading apostrophe
// (before =, +, -, @, tab or CR) comes back without it. False with *error
// naming the line when a quote is still open at the end.
bool parseText(const QByteArray &bytes, char16_t separator, SheetData *sheet, QString *error);
inline bool parseCsv(const QByteArray &bytes, SheetData *sheet, QString *error)
{
    return parseText(bytes, u',', sheet, error);
}
// The first table of an HTML page: its rows (<tr>) and cells (<td>, <th>),
// colspan and rowspan keeping the columns in place.
bool parseHtml(const QByteArray &bytes, SheetData *sheet, QString *error);

// The bytes of a text file as text (see parseText).
QString decodeText(const QByteArray &bytes);

} // namespace SheetReader
