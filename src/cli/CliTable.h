#pragma once
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QTextStream>

// A list the tool prints: the headings, then one line per row, the cells
// separated by tabs (dates as yyyy-MM-dd; tabs and line breaks inside a
// value become blanks, so the columns hold).
namespace CliTable {
void print(SpreadsheetFile::Source &source, QTextStream &out);
}
