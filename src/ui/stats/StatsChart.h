#pragma once
#include "core/stats/ChartData.h"

#include <QChartView>

class QAbstractBarSeries;
class QGraphicsItem;
class QPainter;
class QValueAxis;

// The chart beside a report's grid: horizontal bars, one per group, stacked
// by the second group where the result has one; the bars run top to bottom
// in the grid's order.
class StatsChart : public QChartView
{
    Q_OBJECT
public:
    explicit StatsChart(QWidget *parent = nullptr);

    void setData(const Stats::ChartData &data, const QString &title);
    const Stats::ChartData &data() const { return m_data; }

    // Paints the chart into a rectangle of another device (a printed page).
    void paintTo(QPainter *painter, const QRectF &target);
    // Writes the chart as a PNG picture; false when it cannot be written.
    bool savePng(const QString &path, const QSize &size = QSize(1200, 800));

    // The text a category is labelled with (an empty group has a label too).
    static QString categoryLabel(const QString &category);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitLabels();
    void layoutLegend();

    Stats::ChartData m_data;
    QAbstractBarSeries *m_series = nullptr;
    QValueAxis *m_counts = nullptr;
    double m_largest = 0;
    QList<QGraphicsItem *> m_legend;
    int m_baseBottomMargin = 0;
};
