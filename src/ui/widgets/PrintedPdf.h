#pragma once

class QPagedPaintDevice;

// A print that went to a PDF file (the print dialog's "print to file")
// gets the text layer a reader searches: the text as printed.
namespace PrintedPdf {
// Call once the painter on device has ended. Anything but a printer that
// wrote a PDF file is left alone.
void finish(QPagedPaintDevice *device);
} // namespace PrintedPdf
