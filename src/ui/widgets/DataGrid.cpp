/*
 * Shows a Dataset in a table through a DatasetModel, with a header that records multi-column sort
 * markers, a footer row of column sums, type-ahead search over the whole dataset and a paged print
 * layout. The view and the dataset follow each other's current row, and the m_syncing flag stops
 * each move from being echoed back. m_markOrder keeps the selected rows in the order they were
 * marked. The header only records markers and emits sortMarkingChanged; the sorting itself is left
 * to listeners. setDataset has to come before setColumns, because setColumns writes into the
 * model.
 */
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/PrintedPdf.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "ui/widgets/GridDelegate.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>
#include <cmath>

// ---------------------------------------------------------------- title with sort markers

class SortHeader : public QHeaderView
{
public:
    // Keeps the sort markers itself: a click on a section replaces or extends them, and each
    // marked section paints an arrow. Sections can be moved, and setColumns undoes that for a new
    // column set.
    SortHeader(DataGrid *grid) : QHeaderView(Qt::Horizontal), m_grid(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
    }
    // Sort order by field name, compared without case; the first entry sorts first.
    QList<DataGrid::SortMarker> markers;
    // When false, clicks still move or resize sections but leave the markers alone.
    bool sortEnabled = true;

protected:
    // The base painting runs between save and restore, so the marker starts from a clean painter.
    // The marker is drawn at the right edge, smaller and darker than the caption, with its
    // position number only when there are two or more markers.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logical);
        painter->restore();
        const QString field = m_grid->model() ? m_grid->model()->fieldOf(logical) : QString();
        for (int i = 0; i < markers.size(); ++i) {
            if (markers[i].field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            // The up arrow marks a descending column, the down arrow an ascending one.
            const QString mark = (markers[i].descending ? QStringLiteral("▲") : QStringLiteral("▼"))
                                 + (markers.size() > 1 ? QString::number(i + 1) : QString());
            painter->save();
            painter->setPen(palette().color(QPalette::Mid).darker(160));
            QFont f = painter->font();
            f.setPointSizeF(f.pointSizeF() * 0.75);
            painter->setFont(f);
            painter->drawText(rect.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, mark);
            painter->restore();
        }
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // A hand that shifts a little while clicking still clicks; a longer
        // move drags or resizes the column.
        const bool moved = (e->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
        // The drag test compares against the point stored by mousePressEvent and is taken before
        // the base class handles the release.
        QHeaderView::mouseReleaseEvent(e);
        if (moved || !sortEnabled || e->button() != Qt::LeftButton)
            return;
        const int logical = logicalIndexAt(e->pos());
        if (logical < 0 || !m_grid->model())
            return;
        const QString field = m_grid->model()->fieldOf(logical);
        if (field.isEmpty())
            return;
        auto it = std::find_if(markers.begin(), markers.end(), [&](const DataGrid::SortMarker &m) {
            return m.field.compare(field, Qt::CaseInsensitive) == 0;
        });
        // Ctrl+click flips an existing marker or appends the field as ascending. A plain click
        // makes the field the only marker, descending only if it was already marked ascending.
        // Clicking Name three times gives ascending, descending, ascending; a Ctrl+click on Age
        // then adds it as marker 2.
        if (e->modifiers() & Qt::ControlModifier) {
            if (it != markers.end())
                it->descending = !it->descending;
            else
                markers.append({field, false});
        } else {
            const bool descending = it != markers.end() && !it->descending;
            markers = {{field, descending}};
        }
        viewport()->update();
        emit m_grid->sortMarkingChanged();
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressPos = e->pos();
        QHeaderView::mousePressEvent(e);
    }

private:
    DataGrid *m_grid;
    QPoint m_pressPos;
};

// ---------------------------------------------------------------- footer row

class FooterBar : public QWidget
{
public:
    // A strip under the table that draws each summed column's text right-aligned under that
    // column; it is a child of the grid and is shown only when some column sums.
    FooterBar(DataGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setAutoFillBackground(true);
        setColor(QColor(255, 255, 225));
    }
    void setColor(const QColor &c)
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, c);
        setPalette(p);
    }
    QHash<QString, QString> texts;   // lower-case field -> text

    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QTableView *v = m_grid->view();
        // Section positions are in viewport coordinates, so the frame and a visible row header are
        // added to line the text up with the cells; sectionViewportPosition already follows
        // scrolling and moved sections.
        const int offset = v->frameWidth() + (v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0);
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::WindowText));
        for (int logical = 0; logical < v->horizontalHeader()->count(); ++logical) {
            const QString text = texts.value(m_grid->model()->fieldOf(logical).toLower());
            // Hidden columns and columns without a sum are skipped.
            if (text.isEmpty() || v->isColumnHidden(logical))
                continue;
            const int x = offset + v->horizontalHeader()->sectionViewportPosition(logical);
            const QRect cell(x + 2, 1, v->columnWidth(logical) - 6, height() - 2);
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid *m_grid;
};

// ---------------------------------------------------------------- table

namespace {
// The table inside the grid. The view's own search would see only the rows
// fetched so far; the grid searches the whole dataset instead.
class GridView : public QTableView
{
public:
    explicit GridView(DataGrid *grid) : QTableView(grid), m_grid(grid) {}
    void keyboardSearch(const QString &search) override { m_grid->incrementalSearch(search); }

private:
    DataGrid *m_grid;
};
} // namespace

// ---------------------------------------------------------------- grid

DataGrid::DataGrid(QWidget *parent) : QWidget(parent)
{
    // The view has to keep a GridDelegate as its item delegate, because setColumns casts to it.
    // The event filter lets keyPressed listeners take keys before the view does.
    m_view = new GridView(this);
    m_header = new SortHeader(this);
    m_view->setHorizontalHeader(m_header);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setMinimumWidth(24);
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->installEventFilter(this);

    m_footer = new FooterBar(this);
    m_footer->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // The footer is painted from column geometry, so it repaints whenever a column is resized or
    // moved, or the table scrolls sideways.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(m_header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(m_header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { emit rowDoubleClicked(i.row()); });
}

// Setting the same dataset again does nothing. Otherwise the old dataset's connections to this
// grid are cut, the model is rebuilt on the new dataset, and the mark order starts empty.
void DataGrid::setDataset(Dataset *dataset)
{
    if (m_ds == dataset)
        return;
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    delete m_model;
    m_ds = dataset;
    m_model = new DatasetModel(dataset, this);
    m_view->setModel(m_model);
    m_markOrder.clear();
    // Moves in the dataset bring the view along. A reset also clears the marks and recomputes the
    // sums, because old row numbers no longer hold.
    connect(dataset, &Dataset::currentChanged, this, &DataGrid::followDataset);
    connect(dataset, &Dataset::reset, this, [this] {
        m_markOrder.clear();
        updateFooter();
        followDataset(m_ds->currentRow());
    });
    connect(dataset, &Dataset::rowsInserted, this, &DataGrid::updateFooter);
    connect(dataset, &Dataset::rowRemoved, this, &DataGrid::updateFooter);
    connect(dataset, &Dataset::rowChanged, this, &DataGrid::updateFooter);
    // A row picked in the view becomes the dataset's current row. If the dataset refuses the move,
    // its error is shown and the view's current index goes back to the dataset's row without
    // changing the selection.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (m_syncing || !cur.isValid() || !m_ds)
            return;
        m_syncing = true;
        if (cur.row() != m_ds->currentRow() && !m_ds->moveTo(cur.row())) {
            Messages::error(m_ds->lastError(), this);
            m_view->selectionModel()->setCurrentIndex(m_model->index(m_ds->currentRow(), cur.column()),
                                                      QItemSelectionModel::NoUpdate);
        }
        markCurrentRow();
        m_syncing = false;
    });
    // With whole-row selection, every cell of a row arrives as its own index, hence the contains
    // check. Marking row 5 and then row 2 gives [5, 2].
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &added, const QItemSelection &removed) {
                for (const QModelIndex &i : removed.indexes())
                    m_markOrder.removeAll(i.row());
                for (const QModelIndex &i : added.indexes())
                    if (!m_markOrder.contains(i.row()))
                        m_markOrder.append(i.row());
            });
    followDataset(dataset->currentRow());
    updateFooter();
}

// Makes the dataset's row current in the view in the current column (or column 0), selects that
// row alone and scrolls to it. A negative or unknown row, or the row already current, leaves the
// view where it is, but the mark is still checked.
void DataGrid::followDataset(int row)
{
    if (m_syncing || !m_model)
        return;
    m_syncing = true;
    const QModelIndex current = m_view->currentIndex();
    const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
    if (row >= 0 && target.isValid() && target.row() != current.row()) {
        m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(target);
    }
    markCurrentRow();
    m_syncing = false;
}

// The mark follows the current row: a move that leaves it unmarked (Ctrl
// with a movement key, Ctrl+Home, Ctrl+End, the navigator, a search) marks
// it alone, so a command on the marked rows acts on the row whose records
// show. A Ctrl+click that unmarks the row under the mouse stays as it is.
void DataGrid::markCurrentRow()
{
    // While a mouse button is held, the selection belongs to the click.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || m_view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return;
    m_view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    QStringList fields;
    for (const Column &c : columns)
        fields << c.field;
    m_header->markers.clear();
    m_model->setColumns(fields);
    // A fresh column set starts in its own order.
    for (int logical = 0; logical < m_header->count(); ++logical)
        m_header->moveSection(m_header->visualIndex(logical), logical);
    // This cast holds only because the constructor installs a GridDelegate.
    auto *delegate = static_cast<GridDelegate *>(m_view->itemDelegate());
    delegate->buttonColumns.clear();
    bool anySum = false;
    for (int i = 0; i < columns.size(); ++i) {
        m_view->setColumnWidth(i, columns[i].width);
        if (columns[i].button)
            delegate->buttonColumns.insert(i);
        anySum = anySum || columns[i].sum;
    }
    // The footer shows only if at least one column sums; setFooterVisible can override that
    // afterwards.
    m_footer->setVisible(anySum);
    updateFooter();
    // Rebuilding the columns resets the view; show the current row again.
    if (m_ds)
        followDataset(m_ds->currentRow());
}

void DataGrid::clearColumns()
{
    m_columns.clear();
    if (m_model)
        m_model->setColumns({});
    m_footer->setVisible(false);
}

// Returns the columns in their on-screen order with their current widths, so a saved layout keeps
// the user's moves and resizes. Sections beyond m_columns are left out.
QList<DataGrid::Column> DataGrid::columns() const
{
    QList<Column> shown;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (logical < 0 || logical >= m_columns.size())
            continue;
        Column c = m_columns[logical];
        c.width = m_view->columnWidth(logical);
        shown << c;
    }
    return shown;
}

int DataGrid::columnCount() const
{
    return int(m_columns.size());
}

void DataGrid::setReadOnly(bool readOnly)
{
    // Editing needs both the model's editable flag and the view's edit triggers.
    if (m_model)
        m_model->setEditable(!readOnly);
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

void DataGrid::setFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool DataGrid::footerVisible() const
{
    // isHidden reports the footer's own setting even while the grid is not shown, where isVisible
    // would return false.
    return !m_footer->isHidden();
}

void DataGrid::setFooterColor(const QColor &color)
{
    m_footer->setColor(color);
}

QString DataGrid::footerText(const QString &field) const
{
    return m_footer->texts.value(field.toLower());
}

void DataGrid::updateFooter()
{
    // Sums are keyed by lower-case field name, the same key that FooterBar and footerText use. A
    // missing or closed dataset leaves every sum empty.
    m_footer->texts.clear();
    if (m_ds && m_ds->isOpen())
        for (const Column &c : std::as_const(m_columns))
            if (c.sum)
                m_footer->texts.insert(c.field.toLower(), DatasetModel::sumText(m_ds->sum(c.field)));
    // A sum wider than its column widens the column: a number is never cut.
    if (m_model && !m_footer->isHidden()) {
        const QFontMetrics metrics = m_footer->fontMetrics();
        for (int logical = 0; logical < m_model->columnCount(); ++logical) {
            const QString text = m_footer->texts.value(m_model->fieldOf(logical).toLower());
            // Columns only grow here. A sum 80 pixels wide needs 90: a 70-pixel column grows to
            // 90, while a 120-pixel one stays as it is.
            const int needed = metrics.horizontalAdvance(text) + 10;
            if (!text.isEmpty() && m_view->columnWidth(logical) < needed)
                m_view->setColumnWidth(logical, needed);
        }
    }
    m_footer->update();
}

void DataGrid::setSortEnabled(bool enabled)
{
    m_header->sortEnabled = enabled;
}

QList<DataGrid::SortMarker> DataGrid::sortMarkers() const
{
    return m_header->markers;
}

void DataGrid::setSortMarkers(const QList<SortMarker> &markers)
{
    // Replaces the markers without a click and still emits sortMarkingChanged.
    m_header->markers = markers;
    m_header->viewport()->update();
    emit sortMarkingChanged();
}

void DataGrid::restoreSortMarkers(const QList<SortMarker> &markers)
{
    // Keeps only markers whose field is a current column, compared without case. An empty list
    // leaves the markers untouched; a non-empty list that matches no column clears them.
    QList<SortMarker> kept;
    for (const SortMarker &m : markers)
        for (const Column &c : m_columns)
            if (c.field.compare(m.field, Qt::CaseInsensitive) == 0)
                kept << m;
    if (!markers.isEmpty())
        setSortMarkers(kept);
}

QList<int> DataGrid::selectedRows() const
{
    // Marked rows in marking order; with none marked, the dataset's current row; with no current
    // row, an empty list.
    if (!m_markOrder.isEmpty())
        return m_markOrder;
    if (m_ds && m_ds->currentRow() >= 0)
        return {m_ds->currentRow()};
    return {};
}

void DataGrid::incrementalSearch(const QString &typed)
{
    if (!m_ds || !m_model || typed.isEmpty())
        return;
    // Keys typed within the keyboard input interval extend one search text; after a longer pause
    // it starts over, so S then M typed quickly searches for SM.
    if (!m_typedTimer.isValid() || m_typedTimer.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typed += typed;
    m_typedTimer.start();
    const QModelIndex current = m_view->currentIndex();
    // The search runs in the current column, or in the first column on screen when nothing is
    // current.
    const int column = current.isValid() ? current.column() : m_header->logicalIndex(0);
    if (column < 0)
        return;
    const int row = findRow(column, m_typed);
    if (row < 0 || row == current.row())
        return;
    const QModelIndex target = m_model->index(row, column);
    // Making the match current moves the dataset through the currentRowChanged handler.
    m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(target);
}

int DataGrid::findRow(int column, const QString &prefix)
{
    // A match is a case-insensitive prefix of the cell's display text.
    auto matches = [&](int row) {
        return m_model->index(row, column).data().toString().startsWith(prefix, Qt::CaseInsensitive);
    };
    // The search starts at the current row itself, so a longer prefix that still matches keeps the
    // row in place; it then wraps around from the top.
    const int start = qMax(0, m_ds->currentRow());
    // A long list is searched by the database, not row by row.
    if (!m_ds->holdsAllRows())
        return m_ds->findRow(m_ds->fieldIndex(m_model->fieldOf(column)), prefix, start);
    for (int row = start; row < m_ds->fetchedCount(); ++row)
        if (matches(row))
            return row;
    for (int row = 0; row < start; ++row)
        if (matches(row))
            return row;
    return -1;
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        bool handled = false;
        // A listener that sets handled to true consumes the key before the view sees it.
        emit keyPressed(static_cast<QKeyEvent *>(event), &handled);
        if (handled)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- printing

QVector<double> FitPrintColumns(const QVector<double> &shares, const QVector<double> &needed, double pageWidth)
{
    // Each column starts at the larger of its share and its needed width. An overrun is taken from
    // the slack above the needed widths in proportion; if the slack is too small, the needed
    // widths are scaled to the page. Shares 100 and 50 with needs 40 and 80 on a page of 150 give
    // 100 and 80, an overrun of 30 and a slack of 60, so the result is 70 and 80. Shares 50 and 50
    // with needs 100 and 100 give 75 and 75.
    QVector<double> widths(shares.size());
    double total = 0, slack = 0, neededTotal = 0;
    for (int i = 0; i < shares.size(); ++i) {
        widths[i] = qMax(shares[i], needed[i]);
        total += widths[i];
        slack += widths[i] - needed[i];
        neededTotal += needed[i];
    }
    const double over = total - pageWidth;
    for (int i = 0; i < widths.size() && over > 0; ++i)
        widths[i] = over <= slack ? widths[i] - (widths[i] - needed[i]) * over / slack
                                  : needed[i] * pageWidth / neededTotal;
    return widths;
}

void DataGrid::render(QPagedPaintDevice *device, const QString &title)
{
    // Nothing is printed without a dataset or without shown columns. The painter ends at the close
    // of its block, before PrintedPdf::finish gets the device.
    if (!m_ds || columns().isEmpty())
        return;
    {
        QPainter p(device);
        render(p, device, title);
    }
    PrintedPdf::finish(device);
}

QRect DataGrid::render(QPainter &p, QPagedPaintDevice *device, const QString &title)
{
    // Returns the room left on the last page between the last row and the page footer, so a caller
    // can draw more below it. The margin on each side is a thirtieth of the page width.
    const QRect page = p.viewport();
    const int margin = page.width() / 30;
    const QRect area = page.adjusted(margin, margin, -margin, -margin);
    if (!m_ds)
        return area;
    // Rows not yet fetched would otherwise be missing from the print.
    m_ds->fetchAll();
    const QList<Column> cols = columns();
    if (cols.isEmpty())
        return area;
    QFont body = QApplication::font();
    body.setPointSizeF(9);
    QFont bold = body;
    bold.setBold(true);
    QFont titleFont = body;
    titleFont.setPointSizeF(14);
    titleFont.setBold(true);

    // At 1200 dpi this is 30 device pixels; at 72 dpi it is the minimum of 2.
    const int pad = qMax(2, device->logicalDpiX() / 40);   // about 0.6 mm

    // Fitted to the page width: every column keeps its share of the grid's
    // width, widened where that is narrower than its longest text on one line
    // (up to a quarter of the page).
    int gridWidth = 0;
    // Every column counts as at least 10 wide, so a zero-width column still gets room and
    // gridWidth is never zero.
    for (const Column &c : cols)
        gridWidth += qMax(10, c.width);
    p.setFont(body);
    const QFontMetrics metrics = p.fontMetrics();
    QVector<double> widths(cols.size());
    for (int i = 0; i < cols.size(); ++i)
        widths[i] = double(qMax(10, cols[i].width)) * area.width() / gridWidth;
    QVector<int> longest(cols.size(), 0);
    for (int r = 0; r < m_ds->fetchedCount(); ++r)
        for (int i = 0; i < cols.size(); ++i)
            longest[i] = qMax(longest[i], metrics.horizontalAdvance(DatasetModel::displayText(m_ds->value(r, cols[i].field))));
    QVector<double> needed(cols.size());
    for (int i = 0; i < cols.size(); ++i)
        needed[i] = qMin(double(longest[i] + 2 * pad + 1), area.width() / 4.0);
    widths = FitPrintColumns(widths, needed, area.width());
    QVector<int> x(cols.size() + 1);
    x[0] = area.left();
    double at = area.left();
    for (int i = 0; i < cols.size(); ++i) {
        at += widths[i];
        x[i + 1] = int(at);
    }
    // The last boundary is pinned to the right edge, so rounding down leaves no gap there.
    x[cols.size()] = area.right();

    // Text wraps between words, and inside a word (a date, a phone number)
    // that is wider than its column, so every cell shows all of its text.
    auto wrapping = [](int align) {
        QTextOption option(Qt::Alignment(align) | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    };
    // Height of the tallest wrapped text in the row, at least one line, plus padding above and
    // below. Widths come from x, so texts must follow the column order.
    auto rowHeight = [&](const QStringList &texts, const QFont &font) {
        p.setFont(font);
        qreal h = p.fontMetrics().height();
        for (int i = 0; i < texts.size(); ++i) {
            const QRectF r = p.boundingRect(QRectF(0, 0, x[i + 1] - x[i] - 2 * pad, 100000), texts[i], wrapping(Qt::AlignLeft));
            h = qMax(h, r.height());
        }
        return int(std::ceil(h)) + 2 * pad;
    };
    // Each cell is framed, and its text is inset by pad with its column's alignment, defaulting to
    // left.
    auto drawRow = [&](int top, int h, const QStringList &texts, const QFont &font, const QVector<int> &align) {
        p.setFont(font);
        for (int i = 0; i < texts.size(); ++i) {
            const QRect cell(x[i], top, x[i + 1] - x[i], h);
            p.drawRect(cell);
            p.drawText(QRectF(cell.adjusted(pad, pad, -pad, -pad)), texts[i], wrapping(align.value(i, Qt::AlignLeft)));
        }
    };

    QStringList headers;
    for (const Column &c : cols)
        headers << (c.caption.isEmpty() ? m_ds->displayLabel(c.field) : c.caption);
    const int headerH = rowHeight(headers, bold);
    p.setFont(titleFont);
    // The title takes two lines, and the page footer one and a half lines when it is on.
    const int titleH = title.isEmpty() ? 0 : p.fontMetrics().height() * 2;
    p.setFont(body);
    const int footerH = m_printPageFooter ? p.fontMetrics().height() * 3 / 2 : 0;
    const int bottom = area.bottom() - footerH;

    // The rows are laid out before anything is painted, so that every
    // page's footer can name the number of pages.
    struct Line {
        QStringList texts;
        int height;
        bool sums;
    };
    QVector<Line> lines;
    QVector<int> align(cols.size(), Qt::AlignLeft);
    for (int r = 0; r < m_ds->fetchedCount(); ++r) {
        QStringList texts;
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v = m_ds->value(r, cols[i].field);
            texts << DatasetModel::displayText(v);
            const int t = v.typeId();
            // A column becomes right-aligned as soon as any of its values is a number; align is
            // complete before anything is drawn.
            if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong)
                align[i] = Qt::AlignRight;
        }
        const int h = rowHeight(texts, body);
        lines.append({texts, h, false});
    }
    QStringList sums;
    bool anySum = false;
    for (const Column &c : cols) {
        sums << (c.sum ? DatasetModel::sumText(m_ds->sum(c.field)) : QString());
        anySum = anySum || c.sum;
    }
    if (anySum)
        lines.append({sums, rowHeight(sums, bold), true});
    // A data row on a new page comes under the header again; the sums row
    // does not.
    QVector<int> pageOf(lines.size());
    int pages = 1;
    for (int i = 0, y = area.top() + titleH + headerH; i < lines.size(); ++i) {
        if (y + lines[i].height > bottom) {
            ++pages;
            y = area.top() + (lines[i].sums ? 0 : headerH);
        }
        pageOf[i] = pages - 1;
        y += lines[i].height;
    }

    // The print time is taken once, so every page shows the same time.
    const QString printed = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"));
    // Prints the time on the left and the page number with the page count on the right, along the
    // bottom of the area.
    auto drawFooter = [&](int page) {
        if (!m_printPageFooter)
            return;
        p.setFont(body);
        const QRect room(area.left(), bottom, area.width(), footerH);
        p.drawText(room, Qt::AlignLeft | Qt::AlignBottom, printed);
        p.drawText(room, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第%1页 共%2页").arg(page + 1).arg(pages));
    };
    int y = area.top();
    if (!title.isEmpty()) {
        p.setFont(titleFont);
        p.drawText(QRect(area.left(), y, area.width(), titleH), Qt::AlignCenter, title);
        y += titleH;
    }
    drawRow(y, headerH, headers, bold, {});
    y += headerH;
    for (int i = 0, page = 0; i < lines.size(); ++i) {
        if (pageOf[i] != page) {
            // The finished page gets its footer before the device moves to the next page.
            drawFooter(page);
            device->newPage();
            page = pageOf[i];
            y = area.top();
            if (!lines[i].sums) {
                drawRow(y, headerH, headers, bold, {});
                y += headerH;
            }
        }
        if (lines[i].sums)
            drawRow(y, lines[i].height, lines[i].texts, bold, QVector<int>(cols.size(), Qt::AlignRight));
        else
            drawRow(y, lines[i].height, lines[i].texts, body, align);
        y += lines[i].height;
    }
    drawFooter(pages - 1);
    // Height is zero when the rows reach the footer.
    return QRect(area.left(), y, area.width(), qMax(0, bottom - y));
}

void DataGrid::printPreview(const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    // More than 8 columns print in landscape.
    printer.setPageOrientation(columnCount() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // Each repaint of the preview runs render again; title is captured by reference and stays
    // valid while exec runs.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &title](QPrinter *pr) { render(pr, title); });
    dialog.resize(1000, 750);
    dialog.exec();
}
