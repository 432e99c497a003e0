#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <cstddef>
#include <functional>
#include <string>

class XmlScanner;
class ZipArchive;

// What the workbook readers share: an XML part read as it is inflated, and
// the text forms they decode.
namespace WorkbookXml {

// Feeds the part's tokens to onToken, which returns false to stop (having
// set *error). False with *error set when the part is missing, damaged, not
// well-formed XML or nested deeper than SheetLimits::MaxDepth.
bool read(ZipArchive &zip, const QString &part, const std::function<bool(QXmlStreamReader &)> &onToken,
          QString *error);

// The same for the large parts of an .xlsx, through XmlScanner (UTF-8,
// names without prefixes); onToken sees Start, End and Text.
bool scan(ZipArchive &zip, const QString &part, const std::function<bool(XmlScanner &, int token)> &onToken,
          QString *error);

// "_xHHHH_" in UTF-8 text, decoded in place.
void decodeEscapes(std::string *utf8);

// "_xHHHH_" as the character it stands for ("_x000D_" a carriage return,
// "_x005F_" an underscore), as Office Open XML escapes what XML cannot hold.
QString decodeEscapes(const QString &text);

// "B12" -> row 11, column 1; false when ref is no cell address.
bool cellAddress(QStringView ref, int *row, int *column);

} // namespace WorkbookXml
