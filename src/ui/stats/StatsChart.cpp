#include "ui/stats/StatsChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

StatsChart::StatsChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setAnimationOptions(QChart::NoAnimation);
    setMinimumWidth(320);
}

QString StatsChart::categoryLabel(const QString &category)
{
    return category.isEmpty() ? QStringLiteral("（无）") : category;
}

void StatsChart::setData(const Stats::ChartData &data, const QString &title)
{
    m_data = data;
    QChart *c = chart();
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes())
        c->removeAxis(axis), delete axis;
    c->setTitle(title);
    if (data.isEmpty())
        return;

    QAbstractBarSeries *series = data.stacked ? static_cast<QAbstractBarSeries *>(new QHorizontalStackedBarSeries)
                                              : new QHorizontalBarSeries;
    double largest = 0;
    QVector<double> totals(data.categories.size(), 0.0);
    // Horizontal bars are drawn from the bottom up; the categories go in
    // reversed so the first row of the grid is the top bar.
    for (int s = 0; s < data.series.size(); ++s) {
        auto *set = new QBarSet(categoryLabel(data.series[s]));
        for (int i = int(data.categories.size()) - 1; i >= 0; --i) {
            set->append(data.values[s][i]);
            totals[i] += data.values[s][i];
            largest = std::max(largest, data.stacked ? totals[i] : data.values[s][i]);
        }
        series->append(set);
    }
    c->addSeries(series);

    QStringList labels;
    for (int i = int(data.categories.size()) - 1; i >= 0; --i)
        labels << categoryLabel(data.categories[i]);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    c->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);
    auto *counts = new QValueAxis;
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->setRange(0, largest > 0 ? largest * 1.1 : 1);
    counts->applyNiceNumbers();
    c->addAxis(counts, Qt::AlignBottom);
    series->attachAxis(counts);
    c->legend()->setVisible(data.stacked);
    // Each bar carries its figure (the parts of stacked bars too).
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(data.stacked ? QAbstractBarSeries::LabelsCenter : QAbstractBarSeries::LabelsInsideEnd);
    series->setLabelsPrecision(8);
    series->setLabelsVisible(true);
    for (QBarSet *set : series->barSets())
        set->setLabelColor(Qt::white);
}

void StatsChart::paintTo(QPainter *painter, const QRectF &target)
{
    // Laid out at the printed size so fonts and bars keep their proportions.
    const QSizeF old = chart()->size();
    // About 640 points across: on a printed page that keeps the labels at
    // the size of the grid's text.
    const double width = 640;
    const QSizeF logical(width, width * target.height() / std::max(1.0, target.width()));
    chart()->resize(logical);
    QGraphicsScene *s = chart()->scene();
    const QRectF source = chart()->sceneBoundingRect();
    s->render(painter, target, source);
    chart()->resize(old);
}

bool StatsChart::savePng(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintTo(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image.save(path, "PNG");
}
