/*
 * Renders a string as a Code 128 or QR symbol inside a rectangle of a QPainter. zint encodes the
 * UTF-8 bytes into a list of vector rectangles in its own units; these are scaled into the target
 * rectangle and painted black over a white ground. A failed encoding returns false with zint's own
 * error text.
 */
#include "core/printing/Barcode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

namespace Report {

bool drawBarcode(QPainter &painter, const QRectF &rect, Symbology symbology, const QString &data, QString *error)
{
    // Nothing to draw counts as success, so a report with an empty field prints without an error.
    if (data.isEmpty() || rect.isEmpty())
        return true;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    // A failed allocation returns false and leaves *error untouched.
    if (!symbol)
        return false;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    if (symbology == Symbology::QrCode) {
        symbol->symbology = BARCODE_QRCODE;
        symbol->whitespace_width = 4;    // the quiet zone of four modules
        symbol->whitespace_height = 4;
    } else {
        symbol->symbology = BARCODE_CODE128;
        symbol->whitespace_width = 10;   // ten modules each side
    }
    const QByteArray utf8 = data.toUtf8();
    // Vector output gives rectangles in zint's units, which scale to any rectangle without a
    // bitmap step.
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                         int(utf8.size()), 0);
    if (result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        if (error)
            *error = QString::fromLatin1(symbol->errtxt);
        return false;
    }
    const zint_vector *v = symbol->vector;
    // Code 128 stretches separately in each axis: a symbol 100 units wide in a rect 200 wide gets
    // sx = 2, whatever sy is.
    double sx = rect.width() / v->width, sy = rect.height() / v->height;
    QPointF origin = rect.topLeft();
    if (symbology == Symbology::QrCode) {
        // Square modules, centred in the object.
        sx = sy = std::min(sx, sy);
        origin += QPointF((rect.width() - v->width * sx) / 2, (rect.height() - v->height * sy) / 2);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The white ground spans the whole scaled symbol, quiet zone included, so the zone stays blank
    // on any background.
    painter.drawRect(QRectF(origin, QSizeF(v->width * sx, v->height * sy)));
    painter.setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            painter.drawRect(QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy));
    // Restores the caller's pen and brush.
    painter.restore();
    return true;
}

} // namespace Report
