#pragma once
#include "core/db/GridColumns.h"
#include "core/db/Dataset.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class Dataset;
class DatasetModel;
class QPagedPaintDevice;
class QPainter;
class SortHeader;
class FooterBar;

// The data grid every list window uses: a table over a dataset whose
// columns are bound at run time (captions, widths, footer sums, ellipsis
// buttons), with multi-column sort markers on the titles (click; Ctrl+click
// adds a column), a footer row of sums, incremental search while typing,
// several rows selectable at once, and a print preview with a title.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    using Column = GridColumn;
    struct SortMarker {
        QString field;
        bool descending = false;   // shown as the up arrow
    };

    explicit DataGrid(QWidget *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_ds; }
    DatasetModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }

    void setColumns(const QList<Column> &columns);
    void clearColumns();
    // The columns in the order shown, with the widths the user left them at.
    QList<Column> columns() const;
    int columnCount() const;

    void setReadOnly(bool readOnly);
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    void setFooterColor(const QColor &color);
    // The footer text of a column (empty when the column has no sum).
    QString footerText(const QString &field) const;
    void setSortEnabled(bool enabled);

    QList<SortMarker> sortMarkers() const;
    void setSortMarkers(const QList<SortMarker> &markers);
    // After the columns were bound afresh (which clears the markers): sets
    // again those of the markers whose column is still shown. Any markers
    // given means sortMarkingChanged, even when none is kept, so that the
    // list's sort follows what the titles show.
    void restoreSortMarkers(const QList<SortMarker> &markers);
    // Rows marked by the user, in the order they were marked; the current row
    // alone when nothing is marked.
    QList<int> selectedRows() const;

    // Paints the grid's columns and every row of its dataset: fitted to the
    // page width, rows as high as their text, the title on top, the header
    // on every page and the sums at the end.
    void render(QPagedPaintDevice *device, const QString &title);
    // The same with a painter already open on the device, so more can be
    // painted after the grid; returns the room left under the grid on its
    // last page (inside the page margins).
    QRect render(QPainter &painter, QPagedPaintDevice *device, const QString &title);
    void printPreview(const QString &title);
    // Printed pages end with the print date and time on the left and
    // "第n页 共m页" on the right.
    void setPrintPageFooter(bool on) { m_printPageFooter = on; }

    // Incremental search: typed is what was just typed in the grid. Text
    // typed within the keyboard input interval adds to the text sought; the
    // current row moves to the first row, from the current one on and then
    // from the top, whose text in the current column starts with it (case
    // aside). Rows not fetched yet are fetched as the search reaches them.
    void incrementalSearch(const QString &typed);

signals:
    void sortMarkingChanged();
    void rowDoubleClicked(int row);
    void keyPressed(QKeyEvent *event, bool *handled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followDataset(int row);
    void markCurrentRow();
    void updateFooter();
    int findRow(int column, const QString &prefix);
    QPointer<Dataset> m_ds;
    DatasetModel *m_model = nullptr;
    QTableView *m_view;
    SortHeader *m_header;
    FooterBar *m_footer;
    QList<Column> m_columns;
    QList<int> m_markOrder;
    bool m_syncing = false;
    bool m_printPageFooter = false;
    QString m_typed;              // the text the incremental search seeks
    QElapsedTimer m_typedTimer;   // since the last character of it
};

// The printed widths of a grid's columns on a page pageWidth wide: each
// column's share, or what its text needs on one line when that is more;
// when they are too wide together, the room beyond what the text needs is
// given up first, and only then does every column shrink.
QVector<double> FitPrintColumns(const QVector<double> &shares, const QVector<double> &needed, double pageWidth);
