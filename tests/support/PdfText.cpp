/*
 * Reads a PDF back through toolOutput: pdftotext's text without blanks, or pdfinfo's page count.
 */
#include "PdfText.h"
#include "ToolOutput.h"

#include <QStringList>

namespace PdfText {

QString read(const QString &pdf)
{
    return toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).remove(u' ');
}

int pages(const QString &pdf)
{
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace PdfText
