#pragma once

#include <QByteArray>
#include <QString>

// The fields of the .csv files the export writes (SpreadsheetFile), one at a
// time, so what SheetReader reads back can be checked against them.
namespace CsvText {

// Appends field to line: in double quotes, its quotes doubled, when it
// holds a comma, a quote, CR or LF; as it is otherwise.
void appendField(QByteArray &line, const QByteArray &field);

// A text cell as UTF-8: text a spreadsheet would run as a formula gets a
// leading apostrophe (InputText::csvSafe), which SheetReader takes off.
QByteArray textField(const QString &text);

} // namespace CsvText
