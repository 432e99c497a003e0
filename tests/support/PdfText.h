#pragma once
#include <QString>

// Reading back what a print wrote to a PDF, with poppler's pdftotext and
// pdfinfo (scripts/setup installs them).
namespace PdfText {

// A text without blanks, so a check does not depend on how pdftotext spaces
// out the columns. The CJK fonts share one glyph between some ideographs and
// their radicals or variants (用 and ⽤, 户 and 戶, 门 and ⻔), and a PDF's
// text names the first of them: compatibility normalisation and a short
// table fold them together. Fold the expected text too.
QString folded(QString text);
// The text of every page of pdf, folded; pages are separated by form feeds.
// A failure of the program reads as "<pdftotext failed: …>".
QString read(const QString &pdf);
// The number of pages, -1 when unknown.
int pages(const QString &pdf);

} // namespace PdfText
