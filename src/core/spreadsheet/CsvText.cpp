/*
 * Writes the fields of a CSV line: a field is quoted only when it has to be, and a text cell is
 * made formula-safe before it is encoded as UTF-8.
 */
#include "core/spreadsheet/CsvText.h"

#include "core/base/InputText.h"

#include <algorithm>

namespace CsvText {

void appendField(QByteArray &line, const QByteArray &field)
{
    const bool quoted = std::any_of(field.begin(), field.end(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!quoted) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        // Each quote is written twice, so a"b becomes "a""b".
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

QByteArray textField(const QString &text)
{
    return InputText::csvSafe(text).toUtf8();
}

} // namespace CsvText
