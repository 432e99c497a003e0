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
    // Prepares the report if needed and writes every page as a PNG picture
    // at the resolution of a print, one file a page named after the chosen
    // one (pngPageFiles). The files written are listed in *written.
    bool writePngPages(const QString &fileName, QStringList *written = nullptr, QString *error = nullptr);
    static constexpr int kPngDpi = 300;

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

// A text found on the prepared pages: the text item that holds it, on its
// page (from 0), and where the item lands (mm).
struct TextMatch {
    int page = -1;
    int item = -1;
    QRectF rect;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};
// Every text item of the pages holding the text, in any case: page by page,
// top to bottom and left to right, as a reader meets them. Nothing for an
// empty text.
QList<TextMatch> findText(const QList<PreparedPage> &pages, const QString &text);
// The files a report's pages are saved to as pictures: the chosen name
// without its .png, then _1.png, _2.png and so on.
QStringList pngPageFiles(const QString &fileName, int pages);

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
