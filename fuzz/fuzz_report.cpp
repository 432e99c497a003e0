// The report templates (JSON layouts under Reports/): a layout accepted is
// one the renderer can place (every measure a finite number, margins, line
// widths and font sizes not negative), and it is written and read again
// unchanged.
#include "FuzzSupport.h"

#include "core/printing/ReportLayout.h"

#include <cmath>

namespace {

bool measure(double v)
{
    return std::isfinite(v) && v >= 0;
}

bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && measure(r.width()) && measure(r.height());
}

void checkPlaceable(const Report::ReportLayout &layout)
{
    const QMarginsF &m = layout.margins;
    if (!measure(layout.pageSize.width()) || !measure(layout.pageSize.height()) || !measure(m.left()) || !measure(m.top())
        || !measure(m.right()) || !measure(m.bottom()) || !measure(layout.font.size))
        Fuzz::fault("a page that cannot be placed");
    for (const Report::Band &band : layout.bands) {
        if (!measure(band.height))
            Fuzz::fault("a band that cannot be placed");
        for (const Report::ReportObject &o : band.objects)
            if (!finite(o.rect) || !measure(o.lineWidth) || !measure(o.font.size))
                Fuzz::fault("an object that cannot be placed", o.name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const auto layout = Report::ReportLayout::fromJson(json, &error);
    if (!layout) {
        if (error.isEmpty())
            Fuzz::fault("a refused template without its reason");
        return 0;
    }
    checkPlaceable(*layout);
    // Written once, what is kept is what the file says; written again, the same.
    const auto again = Report::ReportLayout::fromJson(layout->toJson(), &error);
    if (!again)
        Fuzz::fault("a layout written cannot be read again", error);
    const auto third = Report::ReportLayout::fromJson(again->toJson(), &error);
    if (!third || !(*third == *again))
        Fuzz::fault("a layout changes when it is written and read again", QString::fromUtf8(again->toJson()));
    return 0;
}
