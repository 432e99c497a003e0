#include "ui/widgets/PrintedPdf.h"
#include "core/printing/PdfTextLayer.h"

#include <QFile>
#include <QPrinter>

namespace PrintedPdf {

void finish(QPagedPaintDevice *device)
{
    auto *printer = dynamic_cast<QPrinter *>(device);
    if (!printer || printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty()
        || !QFile::exists(printer->outputFileName()))
        return;
    // A file that cannot be read or replaced keeps the text as written.
    PdfTextLayer::repairFile(printer->outputFileName());
}

} // namespace PrintedPdf
