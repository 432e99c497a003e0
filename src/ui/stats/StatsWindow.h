#pragma once
#include "core/stats/StatsReports.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class DataGrid;
class Dataset;
class QComboBox;
class QDateEdit;
class QPagedPaintDevice;
class QPainter;
class QSplitter;
class QToolButton;
class StatsChart;
class ColumnChooserDialog;

// The frame every report window shares: the filters, the period ("from" ~
// "to", always applied) and the buttons "显示&F", "Excel", "打印&P", "保存图表"
// and "退出&Q" on top; below them the result grid and, beside it, a chart of
// the same rows that follows the filters and the grid's order. The window
// shows maximised in the frame; the period starts on the first of the month
// and ends today; the result stays empty until the first run.
class StatsWindow : public QWidget
{
    Q_OBJECT
public:
    struct Filter {
        QString label;
        Stats::FilterList list;
    };
    struct Setup {
        QString caption;
        QString gridKey;
        QString printTitle;
        QString periodLabel;          // "安装日期" or "报修日期"
        QList<Filter> filters;
        // The grouped report behind the grid; nullptr for the repair list,
        // which shows the repairs of the period straight from their table.
        const Stats::Report *report = nullptr;
    };
    ~StatsWindow() override;

    DataGrid *grid() const { return m_grid; }
    Dataset *result() const { return m_result; }
    StatsChart *chart() const { return m_chart; }
    QComboBox *filter(int i) const { return m_filters.value(i); }
    const Setup &setup() const { return m_setup; }
    // The number of the run shown (0 before the first run and for the list).
    qint64 runId() const { return m_run ? m_run->id() : 0; }

    // "显示&F": fills the report over the period and shows it under the
    // filters; a failed fill keeps the result shown before.
    void RunReport();
    void Btn_ExcelClick();
    // "打印&P": print preview of the grid with the chart under it.
    void Btn_PrintClick();
    // "保存图表": the chart as a PNG picture, in a file the user chooses.
    void Btn_SaveChartClick();
    // The printed pages: the title, the grid and the chart below it.
    void renderReport(QPagedPaintDevice *device);
    void closeWindow();

    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    QToolButton *Btn_Run = nullptr, *Btn_Excel = nullptr, *Btn_Print = nullptr, *Btn_SaveChart = nullptr,
                *Btn_Exit = nullptr;

protected:
    StatsWindow(const Setup &setup, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void paintReport(QPainter &p, QPagedPaintDevice *device);
    void updateChart();
    void bindColumns();
    void showColumnDialog();

    Setup m_setup;
    std::unique_ptr<Stats::ReportRun> m_run;
    QList<QComboBox *> m_filters;
    Dataset *m_result;
    DataGrid *m_grid;
    StatsChart *m_chart;
    QSplitter *m_split;
    QPointer<ColumnChooserDialog> m_columnDialog;
    bool m_shown = false;
};
