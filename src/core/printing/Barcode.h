#pragma once
#include "core/printing/ReportLayout.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace Report {
// Draws data as a bar code (Code 128) or a QR code filling rect, with its
// quiet zone, on a white ground. Empty data draws nothing; data the symbology
// cannot carry (Code 128 takes Latin-1 only) draws nothing and gives the
// reason in *error.
bool drawBarcode(QPainter &painter, const QRectF &rect, Symbology symbology, const QString &data,
                 QString *error = nullptr);
} // namespace Report
