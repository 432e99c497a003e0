/*
 * Converts report layouts to and from their JSON template form and answers lookups on a layout.
 * toJson writes the page, the font and each band with its objects, including only the fields an
 * object's kind uses. fromJson reads them back, checks the page size, margins, font sizes, band
 * heights and object rects, and stops at the first bad value with a message naming it. Band,
 * object and symbology names go through small name/value tables matched without regard to case.
 * Once read, the bands are sorted into print order.
 */
#include "core/printing/ReportLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace Report {

namespace {
// Enum values are stored as int, so one table type and one pair of lookup templates serve all
// three enums.
struct Named {
    const char *name;
    int value;
};

const Named kBandNames[] = {
    {"reportTitle", int(BandKind::ReportTitle)}, {"pageHeader", int(BandKind::PageHeader)},
    {"columnHeader", int(BandKind::ColumnHeader)}, {"masterData", int(BandKind::MasterData)},
    {"summary", int(BandKind::Summary)},          {"pageFooter", int(BandKind::PageFooter)},
};
const Named kObjectNames[] = {
    {"text", int(ObjectKind::Text)}, {"frame", int(ObjectKind::Frame)}, {"line", int(ObjectKind::Line)},
    {"picture", int(ObjectKind::Picture)}, {"barcode", int(ObjectKind::Barcode)},
};
const Named kSymbologyNames[] = {{"code128", int(Symbology::Code128)}, {"qr", int(Symbology::QrCode)}};

// Linear search; a value not in the table gives an empty name.
template <size_t N> QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return {};
}
// Matching ignores case, so "MasterData" reads as masterData. A name not in the table gives
// nothing, which callers turn into an error or a default.
template <size_t N> std::optional<int> valueOf(const Named (&table)[N], const QString &name)
{
    for (const Named &n : table)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.value;
    return std::nullopt;
}

QString horizontalName(Qt::Alignment a)
{
    // Center is checked before right, so a value with both flags writes center. Any other value,
    // AlignJustify included, writes left.
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}
QString verticalName(Qt::Alignment a)
{
    // Top is checked before bottom; AlignVCenter, or no vertical flag at all, writes middle.
    if (a & Qt::AlignTop)
        return QStringLiteral("top");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return QStringLiteral("middle");
}
Qt::Alignment alignmentOf(const QString &h, const QString &v)
{
    // Missing or unknown names read as left and middle, the ReportObject default. These names are
    // compared with case: "Center" reads as left.
    Qt::Alignment a = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
    a |= v == u"top" ? Qt::AlignTop : v == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

QJsonObject fontJson(const FontSpec &f)
{
    QJsonObject o;
    // Only values that differ from the defaults are written, so a font that uses all of the
    // report's settings becomes an empty object, which objectJson leaves out.
    if (!f.family.isEmpty())
        o[u"family"] = f.family;
    if (f.size > 0)
        o[u"size"] = f.size;
    if (f.bold)
        o[u"bold"] = true;
    if (f.italic)
        o[u"italic"] = true;
    return o;
}
FontSpec fontOf(const QJsonObject &o)
{
    FontSpec f;
    f.family = o.value(u"family").toString();
    // Missing keys read as an empty family, size 0 and not bold or italic, which means "the
    // report's", mirroring what fontJson leaves out.
    f.size = o.value(u"size").toDouble();
    f.bold = o.value(u"bold").toBool();
    f.italic = o.value(u"italic").toBool();
    return f;
}

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray a;
    for (double v : values)
        a.append(v);
    return a;
}

QJsonObject objectJson(const ReportObject &obj)
{
    QJsonObject o;
    o[u"kind"] = nameOf(kObjectNames, int(obj.kind));
    if (!obj.name.isEmpty())
        o[u"name"] = obj.name;
    // Written as [x, y, width, height] in mm, the order readRect expects.
    o[u"rect"] = numbers({obj.rect.x(), obj.rect.y(), obj.rect.width(), obj.rect.height()});
    switch (obj.kind) {
    case ObjectKind::Text:
        o[u"text"] = obj.text;
        if (!obj.format.isEmpty())
            o[u"format"] = obj.format;
        if (const QJsonObject f = fontJson(obj.font); !f.isEmpty())
            o[u"font"] = f;
        o[u"align"] = horizontalName(obj.align);
        o[u"valign"] = verticalName(obj.align);
        o[u"frame"] = obj.frame;
        o[u"wrap"] = obj.wrap;
        o[u"stretch"] = obj.stretch;
        break;
    case ObjectKind::Barcode:
        o[u"text"] = obj.text;
        o[u"symbology"] = nameOf(kSymbologyNames, int(obj.symbology));
        break;
    case ObjectKind::Picture:
        // Picture bytes are stored as base64 text; fromJson decodes them with fromBase64.
        o[u"image"] = QString::fromLatin1(obj.image.toBase64());
        o[u"frame"] = obj.frame;
        break;
    case ObjectKind::Frame:
    case ObjectKind::Line:
        break;
    }
    if (obj.kind != ObjectKind::Barcode)
        o[u"lineWidth"] = obj.lineWidth;
    return o;
}

// A size, margin, line width or font size: a finite number, not below zero.
bool isLength(double v)
{
    return std::isfinite(v) && v >= 0;
}

// An object's place in its band: finite, its size not below zero (it may
// start left of or above the band, as the designer's arrow keys move it).
bool readRect(const QJsonValue &v, QRectF *rect)
{
    const QJsonArray a = v.toArray();
    // Exactly four JSON numbers are required: a string such as "10" fails instead of reading as 0.
    if (a.size() != 4)
        return false;
    for (const QJsonValue &n : a)
        if (!n.isDouble())
            return false;
    *rect = QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
    return std::isfinite(rect->x()) && std::isfinite(rect->y()) && isLength(rect->width()) && isLength(rect->height());
}

bool readMargins(const QJsonArray &m, QMarginsF *margins)
{
    // A missing array, or one of another length, keeps the margins already in *margins (the
    // layout's 10 mm on each side). With four entries, a non-number reads as 0 and passes; only a
    // negative or non-finite entry fails.
    if (m.size() != 4)
        return true;   // the default margins
    for (const QJsonValue &n : m)
        if (!isLength(n.toDouble()))
            return false;
    *margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    return true;
}
} // namespace

QString bandKindName(BandKind kind)
{
    return nameOf(kBandNames, int(kind));
}

QString bandKindCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("报表标题");
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::ColumnHeader: return QStringLiteral("列标题");
    case BandKind::MasterData: return QStringLiteral("主数据");
    case BandKind::Summary: return QStringLiteral("报表合计");
    case BandKind::PageFooter: return QStringLiteral("页脚");
    }
    // Reached only for a value outside the enum.
    return {};
}

QList<BandKind> bandKinds()
{
    // This is the enum's order, the same order fromJson sorts bands into.
    return {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
            BandKind::MasterData,  BandKind::Summary,    BandKind::PageFooter};
}

Band *ReportLayout::band(BandKind kind)
{
    for (Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const Band *ReportLayout::band(BandKind kind) const
{
    // Reuses the non-const search, which only reads the bands.
    return const_cast<ReportLayout *>(this)->band(kind);
}

ReportObject *ReportLayout::findObject(const QString &objectName)
{
    for (Band &b : bands)
        for (ReportObject &o : b.objects)
            if (o.name.compare(objectName, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

QRectF ReportLayout::printableRect() const
{
    // An A4 page, 210 by 297, with 10 mm margins gives a rect at (10, 10) that is 190 by 277.
    return QRectF(QPointF(0, 0), pageSize).marginsRemoved(margins);
}

QByteArray ReportLayout::toJson() const
{
    QJsonObject root;
    root[u"report"] = name;
    QJsonObject page;
    page[u"width"] = pageSize.width();
    page[u"height"] = pageSize.height();
    page[u"margins"] = numbers({margins.left(), margins.top(), margins.right(), margins.bottom()});
    root[u"page"] = page;
    root[u"font"] = fontJson(font);
    QJsonArray bandArray;
    for (const Band &b : bands) {
        QJsonObject bo;
        bo[u"kind"] = bandKindName(b.kind);
        bo[u"height"] = b.height;
        if (!b.dataSet.isEmpty())
            bo[u"dataSet"] = b.dataSet;
        QJsonArray objects;
        for (const ReportObject &o : b.objects)
            objects.append(objectJson(o));
        bo[u"objects"] = objects;
        bandArray.append(bo);
    }
    root[u"bands"] = bandArray;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportLayout> ReportLayout::fromJson(const QByteArray &json, QString *error)
{
    // The reason is stored only when the caller passed an error string.
    auto fail = [error](const QString &why) -> std::optional<ReportLayout> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON that is not an object, such as an array, passes this check; doc.object() is then
    // empty and fails the page-size check with width 0.
    if (doc.isNull())
        return fail(QStringLiteral("报表模板不是有效的 JSON 文本: %1").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    ReportLayout layout;
    layout.name = root.value(u"report").toString();
    const QJsonObject page = root.value(u"page").toObject();
    const double width = page.value(u"width").toDouble(), height = page.value(u"height").toDouble();
    // Both sides must lie in 20 to 2000 mm inclusive; a missing width reads as 0 and fails.
    if (!(width >= 20 && height >= 20 && width <= 2000 && height <= 2000))
        return fail(QStringLiteral("报表模板的纸张大小无效"));
    layout.pageSize = QSizeF(width, height);
    if (!readMargins(page.value(u"margins").toArray(), &layout.margins))
        return fail(QStringLiteral("报表模板的页边距无效（须为不小于 0 的数）"));
    // Margins that leave no room fail here: a page 210 wide with left and right margins of 110
    // each leaves -10.
    if (layout.printableRect().width() <= 0 || layout.printableRect().height() <= 0)
        return fail(QStringLiteral("报表模板的页边距超出了纸张"));
    const FontSpec font = fontOf(root.value(u"font").toObject());
    // Size 0 keeps the layout's 10 pt default, and a negative size fails.
    if (!isLength(font.size))
        return fail(QStringLiteral("报表模板的字号无效"));
    if (!font.family.isEmpty())
        layout.font.family = font.family;
    if (font.size > 0)
        layout.font.size = font.size;
    // Bold and italic are always taken from the file, so a missing key means off.
    layout.font.bold = font.bold;
    layout.font.italic = font.italic;

    for (const QJsonValue &bv : root.value(u"bands").toArray()) {
        const QJsonObject bo = bv.toObject();
        // A missing kind reads as an empty name and fails as an unknown band.
        const auto kind = valueOf(kBandNames, bo.value(u"kind").toString());
        if (!kind)
            return fail(QStringLiteral("报表模板有未知的区域: %1").arg(bo.value(u"kind").toString()));
        Band band;
        band.kind = BandKind(*kind);
        band.height = bo.value(u"height").toDouble();
        // No band may be taller than the printable height: 277 mm on A4 with 10 mm margins.
        if (!isLength(band.height) || band.height > layout.printableRect().height())
            return fail(QStringLiteral("报表模板的区域高度无效: %1").arg(bandKindName(band.kind)));
        // The check runs against the bands already read, so the second band of a kind fails.
        if (layout.band(band.kind))
            return fail(QStringLiteral("报表模板的区域重复: %1").arg(bandKindName(band.kind)));
        band.dataSet = bo.value(u"dataSet").toString();
        for (const QJsonValue &ov : bo.value(u"objects").toArray()) {
            const QJsonObject o = ov.toObject();
            const auto objectKind = valueOf(kObjectNames, o.value(u"kind").toString());
            if (!objectKind)
                return fail(QStringLiteral("报表模板有未知的对象: %1").arg(o.value(u"kind").toString()));
            ReportObject obj;
            obj.kind = ObjectKind(*objectKind);
            obj.name = o.value(u"name").toString();
            if (!readRect(o.value(u"rect"), &obj.rect))
                return fail(QStringLiteral("报表模板的对象位置无效: %1").arg(obj.name));
            obj.text = o.value(u"text").toString();
            obj.format = o.value(u"format").toString();
            obj.font = fontOf(o.value(u"font").toObject());
            obj.align = alignmentOf(o.value(u"align").toString(), o.value(u"valign").toString());
            obj.frame = o.value(u"frame").toBool();
            // Absent wrap and lineWidth read as true and 0.2, the ReportObject defaults, which
            // covers the kinds toJson writes them for.
            obj.wrap = o.value(u"wrap").toBool(true);
            obj.stretch = o.value(u"stretch").toBool();
            obj.lineWidth = o.value(u"lineWidth").toDouble(0.2);
            if (!isLength(obj.font.size))
                return fail(QStringLiteral("报表模板的字号无效: %1").arg(obj.name));
            if (!isLength(obj.lineWidth))
                return fail(QStringLiteral("报表模板的线宽无效: %1").arg(obj.name));
            // A missing or unknown symbology reads as Code128 instead of failing.
            obj.symbology = Symbology(valueOf(kSymbologyNames, o.value(u"symbology").toString()).value_or(int(Symbology::Code128)));
            obj.image = QByteArray::fromBase64(o.value(u"image").toString().toLatin1());
            band.objects.append(obj);
        }
        layout.bands.append(band);
    }
    // Bands print in their fixed order, whatever the file's order.
    std::stable_sort(layout.bands.begin(), layout.bands.end(),
                     [](const Band &a, const Band &b) { return int(a.kind) < int(b.kind); });
    return layout;
}

} // namespace Report
