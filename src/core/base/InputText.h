#pragma once
#include <QString>

// Typed and stored text made safe for where it goes.
namespace InputText {

// A code (customer number, bar code, goods code) holds one line: the text up
// to its first line break. A code pasted with line breaks is cut there.
QString firstLine(const QString &text);

// Text for a terminal: every control character shown as a visible escape
// (\t, \n, \r, \e, \xHH), never sent raw.
QString visibleControls(const QString &text);

// A value written into a CSV file: text that a spreadsheet would run as a
// formula (it starts with =, +, -, @, a tab or a carriage return) gets a
// leading apostrophe, so it is shown as the text it is; so does text whose
// leading apostrophes stand before one of those, so it reads back whole.
QString csvSafe(const QString &text);

} // namespace InputText
