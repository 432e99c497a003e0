#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// What the spreadsheet readers take from a file at most, named once: past
// any of these a file is no workbook or text a spreadsheet program wrote,
// and it is refused with the limit in its reason before it takes the
// machine's memory. The fuzz targets (scripts/fuzz) hold the readers to the
// same values.
namespace SheetLimits {

// The size of a sheet of the spreadsheet programs.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// The most cells a sheet may hold (about 16 bytes each).
constexpr std::size_t MaxCells = std::size_t(1) << 24;
// The longest cell text, in UTF-8 bytes; a longer one is kept as a mark
// (SheetData::isTooLong) so the row it is in can be refused.
constexpr std::size_t MaxCellBytes = (std::size_t(1) << 24) - 1;

// XML parts of .xlsx and .ods: the deepest nesting, and the longest stretch
// of a part without a tag (the longest cell text written with XML's escapes
// fits).
constexpr int MaxDepth = 256;
constexpr std::size_t MaxRunBytes = std::size_t(128) << 20;

// A member of a zip archive inflates to at most MaxInflated bytes and to at
// most MaxRatio times its packed size plus MinAllowance: real workbook parts
// pack 5 to 30 times, a part of a crafted archive thousands of times.
constexpr std::uint64_t MaxInflated = std::uint64_t(1) << 30;
constexpr std::uint64_t MaxRatio = 100;
constexpr std::uint64_t MinAllowance = std::uint64_t(1) << 20;

// A legacy workbook (.xls) holds at most 65,536 rows of 256 columns; a file
// past this size is none. Its longest record is BIFF8's: 8,224 bytes of data
// after the 4-byte header.
constexpr qint64 MaxXlsFile = qint64(256) << 20;
constexpr quint16 MaxXlsRecord = 8224;

// A text file (CSV, tab-separated, an HTML table) is read whole.
constexpr qint64 MaxTextFile = qint64(512) << 20;

} // namespace SheetLimits
