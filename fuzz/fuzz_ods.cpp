// The .ods reader: a workbook as a zip archive, or as its parts in text
// (see Fuzz::workbookBytes), read as an import reads it.
#include "FuzzSupport.h"
#include "SheetChecks.h"

#include "core/spreadsheet/SheetData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = Fuzz::workbookBytes(data, size);
    SheetData sheet;
    Fuzz::readSheet(Fuzz::inputFile(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())),
                    &sheet);
    return 0;
}
