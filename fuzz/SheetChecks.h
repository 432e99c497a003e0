#pragma once

#include <QString>

class SheetData;

namespace Fuzz {

// Reads the file with SheetReader::read and checks what any reading must
// give: a sheet within SheetData's limits whose cells read back, or a
// refusal naming the file and a reason with nothing kept. False when refused.
bool readSheet(const QString &path, SheetData *sheet);

} // namespace Fuzz
