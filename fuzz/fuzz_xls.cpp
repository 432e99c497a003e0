// The .xls reader: a legacy workbook (a compound file of BIFF records), read
// as an import reads it, FreeXL's cells and our own reading of the shown sheet.
#include "FuzzSupport.h"
#include "SheetChecks.h"

#include "core/spreadsheet/SheetData.h"
#include "core/spreadsheet/SheetFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = Fuzz::inputFile(data, size);
    const int shown = SheetFormats::xlsShownSheet(path);
    if (shown < -1)
        Fuzz::fault("a shown sheet before the first", QString::number(shown));
    SheetData sheet;
    Fuzz::readSheet(path, &sheet);
    return 0;
}
