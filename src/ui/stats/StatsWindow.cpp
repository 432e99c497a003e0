/*
 * Runs one statistics report in an MDI child, with a criteria row (filter drop-downs, a period,
 * buttons) above a splitter holding a read-only grid and a bar chart. With a report in the setup,
 * a ReportRun is first filled for the period, then its result statement is opened with the typed
 * filter texts; without one, the repair list statement for the period is opened. Every time the
 * result dataset is reopened or re-sorted, the chart is rebuilt from it. Printing draws the grid
 * and then the chart.
 */
#include "ui/stats/StatsWindow.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "ui/stats/StatsChart.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/PrintedPdf.h"
#include "ui/widgets/U_FieldShow.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the icon-over-text buttons of the criteria row, each at least 64 pixels wide.
QToolButton *barButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(64);
    return b;
}

// An editable drop-down whose entries are read afresh each time it drops
// down; typed text stays.
class FilterCombo : public QComboBox
{
public:
    FilterCombo(Stats::FilterList list, QWidget *parent) : QComboBox(parent), m_list(list)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setMinimumWidth(140);
    }
    // Reads the entries again on every drop-down, so rows added since the last look appear; the
    // typed text is saved first and put back after the list is refilled.
    void showPopup() override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString typed = currentText();
        clear();
        addItems(Stats::filterEntries(Frm_Data()->ADOConnection1(), m_list));
        // Refilling the list selects its first entry, so the selection is cleared before the typed
        // text is restored, leaving that text in place.
        setCurrentIndex(-1);
        setEditText(typed);
        QApplication::restoreOverrideCursor();
        QComboBox::showPopup();
    }

private:
    Stats::FilterList m_list;
};

} // namespace

StatsWindow::StatsWindow(const Setup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setWindowTitle(setup.caption);
    // m_run exists only for a report setup; a null m_run marks the repair list variant throughout
    // this class.
    if (setup.report)
        m_run = std::make_unique<Stats::ReportRun>(Frm_Data()->ADOConnection1(), *setup.report);

    // The grid and the chart both read this one dataset, which is opened on the data module's
    // connection.
    m_result = new Dataset(QStringLiteral("Qry_Count"), this);
    m_result->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    m_grid = new DataGrid(this);
    m_grid->setDataset(m_result);
    m_grid->setReadOnly(true);
    m_chart = new StatsChart(this);

    auto *criteria = new QHBoxLayout;
    criteria->setSpacing(6);
    for (const Filter &f : setup.filters) {
        auto *combo = new FilterCombo(f.list, this);
        auto *label = new QLabel(f.label, this);
        label->setBuddy(combo);
        criteria->addWidget(label);
        criteria->addWidget(combo);
        criteria->addSpacing(8);
        m_filters << combo;
    }
    // The period's ends take a typed date as well as the calendar's.
    auto *from = new TypedDateEdit(this);
    auto *to = new TypedDateEdit(this);
    from->setFieldName(QStringLiteral("起始日期"));
    to->setFieldName(QStringLiteral("截止日期"));
    DateTimePicker1 = from;
    DateTimePicker2 = to;
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2})
        d->setMinimumWidth(120);
    auto *period = new QLabel(setup.periodLabel, this);
    period->setBuddy(DateTimePicker1);
    criteria->addWidget(period);
    criteria->addWidget(DateTimePicker1);
    criteria->addWidget(new QLabel(QStringLiteral("~"), this));
    criteria->addWidget(DateTimePicker2);
    criteria->addSpacing(12);

    Btn_Run = barButton(this, QStringLiteral("显示&F"), QStyle::SP_FileDialogContentsView);
    Btn_Excel = barButton(this, QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    Btn_Print = barButton(this, QStringLiteral("打印&P"), QStyle::SP_FileIcon);
    Btn_SaveChart = barButton(this, QStringLiteral("保存图表"), QStyle::SP_FileDialogListView);
    Btn_Exit = barButton(this, QStringLiteral("退出&Q"), QStyle::SP_DialogCloseButton);
    for (QToolButton *b : {Btn_Run, Btn_Excel, Btn_Print, Btn_SaveChart, Btn_Exit})
        criteria->addWidget(b);
    criteria->addStretch();
    // Btn_Run is the only button that queries: changing the filters or the period does nothing
    // until it is pressed.
    connect(Btn_Run, &QToolButton::clicked, this, &StatsWindow::RunReport);
    connect(Btn_Excel, &QToolButton::clicked, this, &StatsWindow::Btn_ExcelClick);
    connect(Btn_Print, &QToolButton::clicked, this, &StatsWindow::Btn_PrintClick);
    connect(Btn_SaveChart, &QToolButton::clicked, this, &StatsWindow::Btn_SaveChartClick);
    connect(Btn_Exit, &QToolButton::clicked, this, &StatsWindow::closeWindow);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(m_grid);
    m_split->addWidget(m_chart);
    // Extra width is shared 3 to 2 between the grid and the chart.
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(criteria);
    layout->addWidget(m_split, 1);

    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, &StatsWindow::showColumnDialog);
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(m_grid, m_setup.gridKey, true); });
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(m_grid->view()->viewport()->mapToGlobal(p)); });
    // A changed sort re-sorts the dataset and then rebuilds the chart, so the bars keep the grid's
    // row order.
    connect(m_grid, &DataGrid::sortMarkingChanged, this, [this] {
        ApplyGridSort(m_grid, m_result);
        updateChart();
    });
}

StatsWindow::~StatsWindow()
{
    // The column dialog is a child with WA_DeleteOnClose, so it is closed before the window goes.
    if (m_columnDialog)
        m_columnDialog->close();
    m_result->close();
}

void StatsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show maximises the MDI frame and resets the criteria; later shows keep the
    // period, filters and result as they were.
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void StatsWindow::FormShow()
{
    const QDate today = QDate::currentDate();
    // The default period runs from day 1 of the current month through today.
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    setWindowTitle(m_setup.caption);
    for (QComboBox *c : m_filters) {
        c->clear();
        c->setEditText(QString());
    }
    // The columns of the grid key, over an empty result.
    m_result->close();
    // The repair list is asked for a period whose start lies after its end; the report variant
    // passes 0 and no filter texts.
    const Stats::Statement empty = m_setup.report ? Stats::resultStatement(m_result->database(), *m_setup.report, 0, {})
                                                  : Stats::repairListStatement(QDate(1, 1, 2), QDate(1, 1, 1));
    m_result->clearParams();
    // Columns are bound only when the open succeeds, but the chart is refreshed either way.
    if (m_result->open(empty.sql, empty.params))
        bindColumns();
    updateChart();
}

void StatsWindow::RunReport()
{
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // Without a ReportRun there is nothing to fill, so this counts as success; on failure the
    // error is shown and the previous result stays.
    const bool filled = !m_run || m_run->run(from, to, &error);
    QApplication::restoreOverrideCursor();
    if (!filled) {
        Messages::error(error, this);
        return;
    }
    // The filter texts are passed in the order the filters appear in the setup.
    QStringList typed;
    for (QComboBox *c : m_filters)
        typed << c->currentText();
    const Stats::Statement s = m_run ? m_run->result(typed) : Stats::repairListStatement(from, to);
    // The grid's sort markers are saved before the dataset closes and restored after rebinding, so
    // a rerun keeps the sort.
    const QList<DataGrid::SortMarker> markers = m_grid->sortMarkers();
    m_result->close();
    m_result->clearParams();
    if (!m_result->open(s.sql, s.params)) {
        Messages::error(m_result->lastError(), this);
        // The chart is rebuilt from the closed dataset, so the caption is empty and no period is
        // added to the title.
        updateChart();
        return;
    }
    bindColumns();
    m_grid->restoreSortMarkers(markers);
    updateChart();
}

void StatsWindow::updateChart()
{
    // The repair list charts the charges of each day of the period, of each
    // month over a period of more than two months.
    const QString group = m_setup.report ? QString() : QStringLiteral("repairdate");
    // A report charts its cs column over its result groups; the repair list charts money grouped
    // by repairdate.
    const QString value = m_setup.report ? QStringLiteral("cs") : QStringLiteral("money");
    const QString caption = m_result->isOpen() ? m_result->displayLabel(value) : QString();
    const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
    const bool monthly = !m_setup.report && Stats::chartsByMonth(from, to);
    QString title = m_setup.report ? m_setup.caption : caption;
    if (monthly)
        title += QStringLiteral("（按月合计）");
    // The period is added to the title only over an open result, and for a report only once its
    // run has an id above 0.
    if (m_result->isOpen() && (!m_run || m_run->id() > 0))
        title += QStringLiteral("<br>%1 ~ %2").arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                                                   to.toString(QStringLiteral("yyyy-MM-dd")));
    const QStringList groups = m_setup.report ? m_setup.report->resultGroups : QStringList{group};
    const Stats::ChartData data = Stats::chartData(m_result, groups, value, caption);
    m_chart->setData(monthly ? Stats::byMonth(data) : data, title);
}

void StatsWindow::bindColumns()
{
    BindGridColumnsOrReport(m_grid, m_result, m_setup.gridKey);
}

void StatsWindow::Btn_ExcelClick()
{
    // The report and its period above the rows, the sums below them.
    const QString title = QStringLiteral("%1  %2 ~ %3")
                              .arg(m_setup.caption, DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                                   DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")));
    ExportGridToXls(m_result, m_grid, GridExport::ExportFrame{title, true});
}

void StatsWindow::renderReport(QPagedPaintDevice *device)
{
    {
        // The painter is scoped so it ends before PrintedPdf::finish is called on the device.
        QPainter p(device);
        paintReport(p, device);
    }
    PrintedPdf::finish(device);
}

void StatsWindow::paintReport(QPainter &p, QPagedPaintDevice *device)
{
    const QRect free = m_grid->render(p, device, m_setup.printTitle);
    if (m_chart->data().isEmpty())
        return;
    // The chart under the grid, on a new page when too little room is left
    // (the page keeps the grid's margins).
    const int wanted = free.width() * 3 / 5;
    QRect room = free.adjusted(0, p.fontMetrics().height(), 0, 0);
    // A new page is started when less than half of that height is left below the grid, for example
    // under 300 of 600.
    if (room.height() < wanted / 2) {
        device->newPage();
        const QRect page = p.viewport();
        // On the new page the chart starts as far below the page top as the grid's left margin,
        // and keeps the grid's width and bottom edge.
        room = QRect(free.left(), page.top() + (free.left() - page.left()), free.width(), 0);
        room.setBottom(free.bottom());
    }
    // The chart never grows beyond the wanted height, even when the room is taller.
    room.setHeight(qMin(room.height(), wanted));
    m_chart->paintTo(&p, room);
}

void StatsWindow::Btn_PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // More than 8 columns prints in landscape, otherwise portrait.
    printer.setPageOrientation(m_grid->columnCount() > 8 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, window());
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // paintRequested fires for the preview and again for the real print, so both go through
    // renderReport.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *pr) { renderReport(pr); });
    dialog.resize(1000, 750);
    dialog.exec();
}

void StatsWindow::Btn_SaveChartClick()
{
    // With no chart data, nothing is saved and no file dialog opens.
    if (m_chart->data().isEmpty())
        return;
    QString path = FileDialogs::saveFileName(this, QStringLiteral("保存图表"),
                                             FileDialogs::proposedFile(m_setup.caption + QStringLiteral(".png")),
                                             QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    // The extension is added when the chosen name lacks it in any case, so a name like chart
    // becomes chart.png.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (!m_chart->savePng(path))
        Messages::error(QStringLiteral("无法写入文件: %1").arg(QDir::toNativeSeparators(path)), this);
}

void StatsWindow::closeWindow()
{
    // Closing the MDI subwindow removes the frame along with this widget; outside MDI the widget
    // closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void StatsWindow::showColumnDialog()
{
    // At most one column dialog is opened per window: a second request does nothing while
    // m_columnDialog is set.
    if (m_columnDialog)
        return;
    m_columnDialog = new TFrm_FieldShow(m_setup.gridKey, this);
    m_columnDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The Window flag makes the dialog a separate top-level window even though this report window
    // is its parent.
    m_columnDialog->setWindowFlag(Qt::Window);
    m_columnDialog->show();
}
