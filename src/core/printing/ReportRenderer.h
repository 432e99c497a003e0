#pragma once
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QPagedPaintDevice;
class QPainter;
class QPageLayout;

namespace Report {

// One object as it lands on a prepared page: where (mm from the paper's top
// left corner) and with which text.
struct PlacedItem {
    ReportObject object;
    QRectF rect;
    QString text;
};
struct PreparedPage {
    QList<PlacedItem> items;
};

// Prepares a layout over its data into pages and paints them.
//
// The report title opens the first page; every page has the page header, the
// column header while the master data runs, and the page footer at its
// bottom. The master data band repeats for every row of its data set (once,
// with empty values, when the set is not provided); a band that does not fit
// in what is left of a page starts the next page, and so does the summary.
class Renderer
{
public:
    Renderer(ReportLayout layout, Data &data, QDateTime now = QDateTime::currentDateTime());

    const QList<PreparedPage> &prepare();
    const QList<PreparedPage> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    const ReportLayout &layout() const { return m_layout; }

    // Paints one prepared page; the painter's unit is one device pixel at
    // pixelsPerMm, its origin the paper's top left corner.
    void paintPage(QPainter &painter, int page, double pixelsPerMm) const;
    // Paints the pages [from, to] (every page by default) onto a paged
    // device already set to its page layout (a PDF writer, a printer).
    bool paint(QPagedPaintDevice &device, QString *error = nullptr, int from = 0, int to = -1) const;
    // Prepares the report if needed and writes it as a PDF file.
    bool writePdf(const QString &fileName, QString *error = nullptr);

    // The text of an object with its expressions replaced, as on page.
    QString evaluate(const QString &text, const QString &format, int page);

private:
    void startPage();
    // On the given page (the last one by default), at the current height.
    void place(const Band &band, int page = -1);
    double heightOf(const Band &band, int page = -1);
    QVariant sum(const QString &setName, const QString &field);
    // A field, or the first of several that holds a value; nothing when the
    // expression names no field.
    std::optional<QString> fieldText(const QString &expression, const QString &format);

    ReportLayout m_layout;
    Data &m_data;
    QDateTime m_now;
    QList<PreparedPage> m_pages;
    double m_y = 0;
    bool m_masterRunning = false;
    bool m_prepared = false;
};

// Paints one object where it lands, in device pixels at pixelsPerMm.
void paintItem(QPainter &painter, const PlacedItem &item, double pixelsPerMm);
// The page layout a report's page asks for, with no margins (the report
// keeps its own).
QPageLayout pageLayoutOf(const ReportLayout &layout);
// A value as a report writes it, with an optional number or date format.
QString formatValue(const QVariant &value, const QString &format);
// The height in mm a text needs at a width, as the report wraps it.
double textHeight(const QString &text, const FontSpec &font, double widthMm, bool wrap);
// The font of an object, the report's font filling what it leaves open.
FontSpec effectiveFont(const ReportLayout &layout, const FontSpec &font);

} // namespace Report
