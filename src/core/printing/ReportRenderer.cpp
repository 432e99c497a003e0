/*
 * Turns a report layout and its data sets into prepared pages of placed items, then paints those
 * pages to a printer, a PDF file or PNG files. prepare() walks the bands in order and moves the
 * running height m_y down the page. startPage opens each page with its title, header and column
 * header, the master band is placed once per data row, the summary follows, and footers go on
 * every page last. Bracketed expressions are evaluated as each band is placed; the page count
 * stays a marker until the end. Painting reads only the prepared pages, so prepare must run first;
 * writePdf and writePngPages run it when it has not.
 */
#include "core/printing/ReportRenderer.h"
#include "core/printing/Barcode.h"
#include "core/printing/PdfTextLayer.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace Report {

namespace {
// Texts are laid out at this resolution, whatever the device, so a text
// wraps the same way on screen, on paper and in a PDF file.
constexpr double kLayoutDpi = 600.0;
// Layout pixels per millimetre: 600 / 25.4, about 23.62.
constexpr double kPxPerMm = kLayoutDpi / 25.4;
constexpr double kTextPadding = 0.6;   // mm left and right inside a text's box
// U+E000 is the first private-use code point, so report text is unlikely to hold it; prepare()
// swaps every occurrence for the total page count.
const QChar kPagesMark(0xE000);        // stands for the page count until it is known

QFont qfontOf(const FontSpec &f)
{
    QFont font(f.family);
    // Points become pixels at the layout resolution: 10 pt gives 10 × 600 / 72 ≈ 83.3, rounded to
    // 83 px. A size that rounds below 1 is held at 1 px.
    font.setPixelSize(std::max(1, int(std::lround(f.size * kLayoutDpi / 72.0))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // Glyphs straight from the font's character map: shaped variants (the
    // CJK fonts' proportional digits after Latin letters) have no character
    // of their own and would be missing from a PDF's text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Lays a text out in lines at a width (layout pixels); returns its height.
double layoutLines(QTextLayout &tl, QString text, const FontSpec &font, double widthPx, bool wrap, Qt::Alignment align)
{
    // Newlines become Unicode line separators, so QTextLayout breaks the line inside one
    // paragraph. Carriage returns are dropped so Windows line ends leave no stray character.
    text.replace(u'\n', QChar::LineSeparator);
    text.remove(u'\r');
    tl.setText(text);
    tl.setFont(qfontOf(font));
    QTextOption option;
    // With wrapping on, a word longer than the width is broken anywhere instead of running past
    // the box.
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only the horizontal part is used here; paintItem places the text vertically once its height
    // is known.
    option.setAlignment(align & Qt::AlignHorizontal_Mask);
    tl.setTextOption(option);
    tl.setCacheEnabled(true);
    double y = 0;
    tl.beginLayout();
    // Each line gets the full width and sits directly under the one before, so the sum of the line
    // heights is the text's height in layout pixels. A width below 1 px is raised to 1 so a box
    // narrower than its padding still lays out.
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        line.setLineWidth(std::max(1.0, widthPx));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    tl.endLayout();
    return y;
}

bool isNumberFormat(const QString &format)
{
    // Accepts runs of #, comma and 0 holding at least one 0, with an optional point followed by 0s
    // or #s (0.00, #,##0, 0.##). It also accepts # and commas before a required decimal part (.00,
    // #.##). Anything else, such as yyyy-MM-dd, is left to the date handling.
    static const QRegularExpression re(QStringLiteral("^[#,0]*0[#,0]*(\\.[0#]+)?$|^[#,]*(\\.[0#]+)$"));
    return re.match(format).hasMatch();
}

// Example: format #,##0.00 on -1234567.891 gives two required places, "-1234567.89". The integer
// part of the format has a comma, so the result is "-1,234,567.89".
QString formatNumber(double value, const QString &format)
{
    const int point = int(format.indexOf(u'.'));
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    const int required = int(decimals.count(u'0'));
    const int allowed = int(decimals.size());
    // The number is first printed with every allowed decimal, required (0) and optional (#) alike.
    QString text = QString::number(value, 'f', allowed);
    if (allowed > required) {
        // Optional decimals (#) are dropped when they are zero.
        int cut = int(text.size());
        // Trims trailing zeros, but at most as many as there are optional places, so required
        // zeros stay. With 0.0# the value 1.5 goes 1.50 → 1.5 and 1 goes 1.00 → 1.0; with 0.## the
        // value 3 goes 3.00 → 3. → 3.
        while (cut > 0 && text.size() - cut < allowed - required && text[cut - 1] == u'0')
            --cut;
        text.truncate(cut);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Grouping applies only when the format's integer part holds a comma. The sign and the
    // fraction are split off first, so commas fall every three digits counted from the right of
    // the whole part only.
    if (format.left(point < 0 ? format.size() : point).contains(u',')) {
        const bool negative = text.startsWith(u'-');
        QString whole = text.mid(negative ? 1 : 0);
        const int dot = int(whole.indexOf(u'.'));
        const QString frac = dot < 0 ? QString() : whole.mid(dot);
        whole = dot < 0 ? whole : whole.left(dot);
        // For "1234567" a comma goes in at 4 and then at 1, giving "1,234,567".
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, u',');
        text = (negative ? QStringLiteral("-") : QString()) + whole + frac;
    }
    return text;
}

QString plainNumber(double d)
{
    // Whole values below 1e15 print without a point (12.0 → 12). Others use 15 significant digits,
    // which hides binary noise: 0.1 + 0.2 prints as 0.3.
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}
} // namespace

FontSpec effectiveFont(const ReportLayout &layout, const FontSpec &font)
{
    // A blank family or a size of zero or less is taken from the layout's font. If that size is
    // unset too, 10 is used.
    FontSpec f = font;
    if (f.family.isEmpty())
        f.family = layout.font.family;
    if (f.size <= 0)
        f.size = layout.font.size > 0 ? layout.font.size : 10;
    return f;
}

double textHeight(const QString &text, const FontSpec &font, double widthMm, bool wrap)
{
    QTextLayout tl;
    // Measures at the layout resolution inside the padded width, the same way paintItem lays the
    // text out, and converts pixels back to mm. This keeps a stretched band's height equal to what
    // is painted.
    return layoutLines(tl, text, font, (widthMm - 2 * kTextPadding) * kPxPerMm, wrap, Qt::AlignLeft) / kPxPerMm;
}

QString formatValue(const QVariant &value, const QString &format)
{
    // Invalid and null values give an empty text, whatever the format.
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    const bool numeric = type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
                         || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong;
    // A number format is tried first and is used for any value that converts to a double, numeric
    // strings from a data set included. Values that don't convert print as they are.
    if (!format.isEmpty() && isNumberFormat(format)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? formatNumber(d, format) : value.toString();
    }
    // Any other non-empty format is used as a date or time format, on typed values or on text that
    // parses as one.
    if (!format.isEmpty()) {
        if (type == QMetaType::QDate)
            return value.toDate().toString(format);
        if (type == QMetaType::QDateTime)
            return value.toDateTime().toString(format);
        if (type == QMetaType::QTime)
            return value.toTime().toString(format);
        const QString text = value.toString().trimmed();
        // Text is tried as an ISO date-time in its first 19 characters, then as an ISO date in its
        // first 10, so anything after the seconds is ignored. Otherwise the value prints
        // unchanged.
        const QDateTime dt = QDateTime::fromString(text.left(19), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(format);
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid())
            return d.toString(format);
        return value.toString();
    }
    // Without a format, floating types go through plainNumber so whole amounts print without
    // decimals. Integer types and everything else use QVariant's own text.
    if (numeric)
        return type == QMetaType::Double || type == QMetaType::Float ? plainNumber(value.toDouble()) : value.toString();
    return value.toString();
}

QPageLayout pageLayoutOf(const ReportLayout &layout)
{
    const QSizeF size = layout.pageSize;
    // QPageSize gets the portrait size and the orientation carries the turn: a 297 × 210 mm layout
    // becomes a 210 × 297 page set to landscape. Margins are zero because place() already adds the
    // printable area's left edge and starts at its top.
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Renderer::Renderer(ReportLayout layout, Data &data, QDateTime now) : m_layout(std::move(layout)), m_data(data), m_now(std::move(now))
{
}

// Walks every row of the named set and restores its current row afterwards. A sum evaluated while
// the master band sits on row r therefore leaves the set on row r. An unknown set gives an invalid
// QVariant, which formatValue prints as empty.
QVariant Renderer::sum(const QString &setName, const QString &field)
{
    DataSet *set = m_data.find(setName);
    if (!set)
        return {};
    const int saved = set->row();
    std::int64_t units = 0;   // in 1/10000, so sums of money and quantities stay exact
    for (int r = 0; r < set->rowCount(); ++r) {
        set->setRow(r);
        bool ok = false;
        const double d = set->value(field).toDouble(&ok);
        // Values that don't convert to a number are skipped rather than counted as zero.
        if (ok)
            units += std::llround(d * 10000.0);
    }
    set->setRow(saved);
    return double(units) / 10000.0;
}

std::optional<QString> Renderer::fieldText(const QString &expression, const QString &format)
{
    // A set name, a dot and a field name, the field optionally in double quotes, such as
    // S.Company.
    static const QRegularExpression fieldExpr(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.\"?([^\"|]+)\"?$"));
    // [S.lianxi1|S.Address]: the first of the fields that holds a value.
    const QStringList alternatives = expression.split(u'|');
    QString text;
    for (const QString &alternative : alternatives) {
        const auto f = fieldExpr.match(alternative.trimmed());
        // Every alternative must have the field shape, even after an earlier one gave a value. One
        // that doesn't makes the whole bracket no field, and evaluate keeps it as written.
        if (!f.hasMatch())
            return std::nullopt;
        // Later alternatives are read only while the text so far is blank. [w.tel|S.tm] uses S.tm
        // when w.tel is empty or only spaces, and an unknown set counts as blank.
        if (!text.trimmed().isEmpty())
            continue;
        DataSet *set = m_data.find(f.captured(1));
        text = set ? formatValue(set->value(f.captured(2).trimmed()), format) : QString();
    }
    return text;
}

QString Renderer::evaluate(const QString &text, const QString &format, int page)
{
    // One bracket pair with no brackets inside; nested brackets are not parsed as one expression.
    static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    static const QRegularExpression sumExpr(QStringLiteral("^SUM\\s*\\(\\s*([^.()]+)\\.([^()]+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    // Copies the text between matches and replaces each bracketed expression in turn. last tracks
    // the end of the previous match so the tail is added after the loop.
    for (auto it = expr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString inner = m.captured(1).trimmed();
        const QString upper = inner.toUpper();
        // Keywords match in any case, so [Time] is TIME. DATE and TIME use the renderer's fixed
        // m_now, so every page shows the same moment. The object's format is used unless it is
        // empty or a number format, which falls back to the ISO-like default.
        if (upper == u"DATE") {
            out += m_now.date().toString(format.isEmpty() || isNumberFormat(format) ? QStringLiteral("yyyy-MM-dd") : format);
        } else if (upper == u"TIME") {
            out += m_now.time().toString(format.isEmpty() || isNumberFormat(format) ? QStringLiteral("HH:mm:ss") : format);
        } else if (upper == u"PAGE") {
            // Pages are counted from 1 on paper, from 0 inside the renderer.
            out += QString::number(page + 1);
        } else if (upper == u"PAGES") {
            out += kPagesMark;
        } else if (const auto s = sumExpr.match(inner); s.hasMatch()) {
            out += formatValue(sum(s.captured(1).trimmed(), s.captured(2).trimmed()), format);
        } else if (const auto value = fieldText(inner, format)) {
            out += *value;
        } else {
            out += m.captured(0);   // brackets that are no expression stay as written
        }
    }
    out += text.mid(last);
    return out;
}

double Renderer::heightOf(const Band &band, int page)
{
    // A negative page means the last prepared page, the one a band is placed on during prepare.
    if (page < 0)
        page = int(m_pages.size()) - 1;
    // A band is at least its designed height. Each stretching text may raise it to its top plus
    // the height its text needs at its width. The text is evaluated for the page the band will
    // land on, so a stretched cell measures the text it will print.
    double height = band.height;
    for (const ReportObject &o : band.objects)
        if (o.kind == ObjectKind::Text && o.stretch) {
            const QString text = evaluate(o.text, o.format, page);
            height = std::max(height, o.rect.y() + textHeight(text, effectiveFont(m_layout, o.font), o.rect.width(), o.wrap));
        }
    return height;
}

void Renderer::place(const Band &band, int page)
{
    if (page < 0)
        page = int(m_pages.size()) - 1;
    const double height = heightOf(band, page);
    // grow is zero or more, because heightOf never returns less than the designed height.
    const double grow = height - band.height;
    const QRectF area = m_layout.printableRect();
    for (const ReportObject &o : band.objects) {
        PlacedItem item;
        item.object = o;
        item.object.font = effectiveFont(m_layout, o.font);
        // Band coordinates become paper coordinates: x moves by the printable area's left edge, y
        // by m_y, the running top of this band.
        item.rect = o.rect.translated(area.left(), m_y);
        // Objects that reach the band's bottom grow with it, so the cells of
        // a framed row stay one height.
        if (grow > 0 && std::fabs(o.rect.bottom() - band.height) < 0.01 && o.kind != ObjectKind::Barcode
            && o.kind != ObjectKind::Picture)
            item.rect.setHeight(item.rect.height() + grow);
        // Only texts and barcodes carry evaluated text; frames, lines and pictures keep an empty
        // one.
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
            item.text = evaluate(o.text, o.format, page);
        m_pages[page].items.append(item);
    }
    // The next band starts under this one, at its stretched height.
    m_y += height;
}

void Renderer::startPage()
{
    // Each new page restarts m_y at the top of the printable area. The report title goes only on
    // the first page, above the page header.
    m_pages.append(PreparedPage());
    m_y = m_layout.printableRect().top();
    if (m_pages.size() == 1)
        if (const Band *title = m_layout.band(BandKind::ReportTitle))
            place(*title);
    if (const Band *header = m_layout.band(BandKind::PageHeader))
        place(*header);
    // The column header repeats only while the master band runs, so a page opened for the summary
    // alone has none.
    if (m_masterRunning)
        if (const Band *columns = m_layout.band(BandKind::ColumnHeader))
            place(*columns);
}

const QList<PreparedPage> &Renderer::prepare()
{
    m_pages.clear();
    const Band *footer = m_layout.band(BandKind::PageFooter);
    const Band *master = m_layout.band(BandKind::MasterData);
    // The lowest point a band may reach: the printable bottom less the footer's designed height,
    // kept free on every page.
    const double bottom = m_layout.printableRect().bottom() - (footer ? footer->height : 0);
    m_masterRunning = master != nullptr;
    startPage();
    if (master) {
        DataSet *set = m_data.find(master->dataSet);
        // Without its data set the master band is placed once, with its fields evaluating to
        // empty.
        const int rows = set ? set->rowCount() : 1;
        bool placedOnPage = false;
        for (int r = 0; r < rows; ++r) {
            if (set)
                set->setRow(r);
            // A row opens a new page only when one is already on this page, so a band taller than
            // a page is still placed instead of opening pages without end. The 1e-6 margin keeps
            // rounding from pushing an exactly fitting row over.
            if (placedOnPage && m_y + heightOf(*master) > bottom + 1e-6) {
                startPage();
                placedOnPage = false;
            }
            place(*master);
            placedOnPage = true;
        }
    }
    // Cleared before the summary, so a page the summary starts gets no column header.
    m_masterRunning = false;
    if (const Band *summary = m_layout.band(BandKind::Summary)) {
        if (m_y + heightOf(*summary) > bottom + 1e-6)
            startPage();
        place(*summary);
    }
    // Footers are placed once every page exists, each at the reserved bottom of its own page. They
    // see their own page number and never change the flow above them.
    if (footer)
        for (int p = 0; p < m_pages.size(); ++p) {
            m_y = bottom;
            place(*footer, p);
        }
    // The page count is known only now. With 3 pages, "[PAGE]/[PAGES]" reads 2/3 on the second
    // page, in footers and body items alike.
    const QString total = QString::number(m_pages.size());
    for (PreparedPage &page : m_pages)
        for (PlacedItem &item : page.items)
            item.text.replace(kPagesMark, total);
    // Lets writePdf and writePngPages skip a second prepare.
    m_prepared = true;
    return m_pages;
}

void Renderer::paintPage(QPainter &painter, int page, double pixelsPerMm) const
{
    // A page outside the prepared ones paints nothing.
    if (page < 0 || page >= m_pages.size())
        return;
    for (const PlacedItem &item : m_pages[page].items)
        paintItem(painter, item, pixelsPerMm);
}

void paintItem(QPainter &painter, const PlacedItem &item, double pixelsPerMm)
{
    const double s = pixelsPerMm;
    // Converts a rectangle in mm to device pixels at s pixels per mm.
    auto px = [s](const QRectF &mm) { return QRectF(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s); };
    {
        const ReportObject &o = item.object;
        const QRectF r = px(item.rect);
        QPen pen(Qt::black);
        // A line width below 0.05 mm is drawn at 0.05 mm, so frames with no width set still show.
        pen.setWidthF(std::max(0.05, o.lineWidth) * s);
        // Every item draws between save and restore, so the clip, translation and scale set for a
        // text don't reach the next item.
        painter.save();
        switch (o.kind) {
        case ObjectKind::Text: {
            if (o.frame) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            if (item.text.isEmpty())
                break;
            QTextLayout tl;
            // The text is laid out again with the padded width and resolution textHeight used, so
            // it wraps exactly as it was measured.
            const double inner = (item.rect.width() - 2 * kTextPadding) * kPxPerMm;
            const double h = layoutLines(tl, item.text, o.font, inner, o.wrap, o.align) / kPxPerMm;
            double top = item.rect.top();
            // Vertical alignment uses the laid-out height. A text taller than its box is pinned to
            // the box's top by the next step instead of spilling upward.
            if (o.align & Qt::AlignVCenter)
                top += (item.rect.height() - h) / 2;
            else if (o.align & Qt::AlignBottom)
                top += item.rect.height() - h;
            top = std::max(top, item.rect.top());
            // The clip keeps a text to its box, widened by 0.2 mm on each side so glyph edges at
            // the frame aren't cut.
            painter.setClipRect(r.adjusted(-s * 0.2, -s * 0.2, s * 0.2, s * 0.2));
            painter.translate((item.rect.left() + kTextPadding) * s, top * s);
            // Maps layout pixels to device pixels. At 300 dpi s is about 11.81 and the scale 0.5;
            // a 600 dpi PDF writer gets scale 1.
            painter.scale(s / kPxPerMm, s / kPxPerMm);
            painter.setPen(Qt::black);
            tl.draw(&painter, QPointF(0, 0));
            break;
        }
        case ObjectKind::Frame:
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case ObjectKind::Line:
            painter.setPen(pen);
            // Runs corner to corner, so a zero-height rectangle gives a horizontal line and a
            // zero-width one a vertical line.
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ObjectKind::Picture: {
            // Decoded on every paint. Image bytes that don't decode draw nothing but the optional
            // frame. A decoded image is scaled to fit with its aspect ratio kept and is centred in
            // the box.
            const QImage image = QImage::fromData(o.image);
            if (!image.isNull()) {
                const QSizeF fit = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), image);
            }
            if (o.frame) {
                painter.setPen(pen);
                painter.drawRect(r);
            }
            break;
        }
        case ObjectKind::Barcode:
            drawBarcode(painter, r, o.symbology, item.text);
            break;
        }
        painter.restore();
    }
}

bool Renderer::paint(QPagedPaintDevice &device, QString *error, int from, int to) const
{
    // A negative or too large to means the last page. If from is past to, no page is painted.
    if (to < 0 || to >= m_pages.size())
        to = int(m_pages.size()) - 1;
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("无法开始打印");
        return false;
    }
    // Painter units are device pixels, so a millimetre is the device's logical horizontal dpi over
    // 25.4.
    const double pixelsPerMm = device.logicalDpiX() / 25.4;
    for (int p = std::max(0, from); p <= to; ++p) {
        // QPainter::begin opens the first page, so only the pages after it call newPage.
        if (p > std::max(0, from))
            device.newPage();
        paintPage(painter, p, pixelsPerMm);
    }
    // end() gives the result, so a device that failed while writing reports false.
    return painter.end();
}

bool Renderer::writePdf(const QString &fileName, QString *error)
{
    // Prepares only once; pages prepared earlier are reused as they are.
    if (!m_prepared)
        prepare();
    // Made in memory and written whole at the end, with the text a reader
    // finds in it as printed.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At the layout resolution, paintItem's scale for texts is exactly 1.
        writer.setResolution(int(kLayoutDpi));
        writer.setCreator(QStringLiteral("售后服务管理系统"));
        writer.setTitle(m_layout.name);
        writer.setPageLayout(pageLayoutOf(m_layout));
        QString why;
        // The writer and buffer live in this scope, so both are gone before the bytes are passed
        // to PdfTextLayer.
        if (!paint(writer, &why)) {
            if (error)
                *error = QStringLiteral("无法写入文件 %1").arg(fileName);
            return false;
        }
    }
    return PdfTextLayer::writeFile(fileName, pdf, error);
}

bool Renderer::writePngPages(const QString &fileName, QStringList *written, QString *error)
{
    if (!m_prepared)
        prepare();
    // One file name per prepared page, from pngPageFiles.
    const QStringList files = pngPageFiles(fileName, pageCount());
    const double pixelsPerMm = kPngDpi / 25.4;
    // The paper at 300 dpi: 210 × 297 mm gives 2480 × 3508 pixels.
    const QSize size(int(std::lround(m_layout.pageSize.width() * pixelsPerMm)),
                     int(std::lround(m_layout.pageSize.height() * pixelsPerMm)));
    for (int p = 0; p < files.size(); ++p) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        // 300 / 25.4 pixels per mm is about 11811 dots per metre.
        image.setDotsPerMeterX(int(std::lround(pixelsPerMm * 1000)));   // prints at its own size
        image.setDotsPerMeterY(image.dotsPerMeterX());
        {
            // The painter ends when its scope closes, before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintPage(painter, p, pixelsPerMm);
        }
        // Each page is put in place whole: a stopped export leaves no broken picture.
        QSaveFile file(files[p]);
        // The first failure stops the export. Pages already written stay on disk and are listed in
        // *written.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
            if (error)
                *error = QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(files[p]));
            return false;
        }
        if (written)
            *written << files[p];
    }
    return true;
}

QStringList pngPageFiles(const QString &fileName, int pages)
{
    QString stem = fileName;
    // report.PNG and report both give report_1.png, report_2.png and so on; zero pages give no
    // names.
    if (stem.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        stem.chop(4);
    QStringList files;
    for (int p = 1; p <= pages; ++p)
        files << stem + QStringLiteral("_%1.png").arg(p);
    return files;
}

QList<TextMatch> findText(const QList<PreparedPage> &pages, const QString &text)
{
    QList<TextMatch> found;
    if (text.isEmpty())
        return found;
    // Matches are collected page by page and sorted only within their page, so page order is kept.
    for (int p = 0; p < pages.size(); ++p) {
        const QList<PlacedItem> &items = pages[p].items;
        const qsizetype first = found.size();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].object.kind == ObjectKind::Text && items[i].text.contains(text, Qt::CaseInsensitive))
                found << TextMatch{p, i, items[i].rect};
        // Items whose tops differ by less than half a millimetre stand on one line.
        const auto line = [](const TextMatch &m) { return std::lround(m.rect.top() * 2); };
        // Stable, so items with the same line and left edge stay in their placing order.
        std::stable_sort(found.begin() + first, found.end(), [&line](const TextMatch &a, const TextMatch &b) {
            if (line(a) != line(b))
                return line(a) < line(b);
            return a.rect.left() < b.rect.left();
        });
    }
    return found;
}

} // namespace Report
