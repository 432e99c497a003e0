#pragma once
#include <QString>

// Reading back what a print wrote to a PDF, with poppler's pdftotext and
// pdfinfo (scripts/setup installs them).
namespace PdfText {

// The text of every page of pdf as a reader copies it, without blanks, so a
// check does not depend on how pdftotext spaces out the columns; pages are
// separated by form feeds. A failure of the program reads as
// "<pdftotext failed: …>".
QString read(const QString &pdf);
// The number of pages, -1 when unknown.
int pages(const QString &pdf);

} // namespace PdfText
