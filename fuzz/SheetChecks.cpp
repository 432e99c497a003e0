#include "SheetChecks.h"

#include "FuzzSupport.h"

#include "core/spreadsheet/SheetLimits.h"
#include "core/spreadsheet/SheetReader.h"

namespace Fuzz {

namespace {

void checkCells(const SheetData &sheet)
{
    if (sheet.rowCount() <= 0 || sheet.rowCount() > SheetLimits::MaxRows || sheet.columnCount() <= 0
        || sheet.columnCount() > SheetLimits::MaxColumns)
        fault("a sheet read outside its limits",
              QStringLiteral("%1 rows, %2 columns").arg(sheet.rowCount()).arg(sheet.columnCount()));
    // The corners and the first rows: every cell reads back within its length.
    const int rows = std::min(sheet.rowCount(), 64), columns = std::min(sheet.columnCount(), 64);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (std::size_t(sheet.text(r, c).toUtf8().size()) > SheetLimits::MaxCellBytes
                || (sheet.isTooLong(r, c) && !sheet.text(r, c).isEmpty()))
                fault("a cell longer than a cell may be");
    sheet.text(sheet.rowCount() - 1, sheet.columnCount() - 1);
    if (sheet.headings().size() != sheet.columnCount())
        fault("headings and columns differ");
}

} // namespace

bool readSheet(const QString &path, SheetData *sheet)
{
    QString error;
    if (SheetReader::read(path, sheet, &error)) {
        checkCells(*sheet);
        return true;
    }
    const QString start = QStringLiteral("无法读取文件 ") + path + QStringLiteral(": ");
    if (!error.startsWith(start) || error.size() == start.size())
        fault("a refusal without its reason", error);
    if (sheet->rowCount() != 0 || sheet->columnCount() != 0)
        fault("a refused file left cells behind", error);
    return false;
}

} // namespace Fuzz
