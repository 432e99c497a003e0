#include "ui/stats/StatsChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

StatsChart::StatsChart(QWidget *parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setAnimationOptions(QChart::NoAnimation);
    setMinimumWidth(320);
    m_baseBottomMargin = chart()->margins().bottom();
}

QString StatsChart::categoryLabel(const QString &category)
{
    return category.isEmpty() ? QStringLiteral("（无）") : category;
}

void StatsChart::setData(const Stats::ChartData &data, const QString &title)
{
    m_data = data;
    qDeleteAll(m_legend);
    m_legend.clear();
    m_series = nullptr;
    m_counts = nullptr;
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
    // The parts of stacked bars are named in a legend of our own under the
    // chart (layoutLegend): the chart's own one cuts long names short.
    c->legend()->setVisible(false);
    // Each bar carries its figure: after a single bar's end, inside the
    // parts of stacked bars where it fits (fitLabels).
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(data.stacked ? QAbstractBarSeries::LabelsCenter : QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(8);
    series->setLabelsVisible(true);
    m_series = series;
    m_counts = counts;
    m_largest = largest;
    layoutLegend();
    fitLabels();
}

// The legend of stacked bars: a colour square and the whole name of every
// part, in rows as wide as the chart, a name wider than a row wrapped; the
// chart leaves room for it at its bottom.
void StatsChart::layoutLegend()
{
    qDeleteAll(m_legend);
    m_legend.clear();
    QChart *c = chart();
    QMargins margins = c->margins();
    margins.setBottom(m_baseBottomMargin);
    if (!m_series || !m_data.stacked) {
        c->setMargins(margins);
        return;
    }
    const QFont font = c->legend()->font();
    const double line = QFontMetricsF(font).height() + 4, square = 10, gap = 4, spacing = 16;
    const double width = std::max(80.0, c->size().width() - 20);
    double x = 0, rows = 1;
    QList<QPointF> at;
    QList<QGraphicsTextItem *> names;
    for (QBarSet *set : m_series->barSets()) {
        auto *name = new QGraphicsTextItem(c);
        name->setFont(font);
        name->document()->setDocumentMargin(0);
        name->setPlainText(set->label());
        double w = square + gap + name->boundingRect().width();
        if (w > width) {
            name->setTextWidth(width - square - gap);   // wrapped, never cut
            w = width;
        }
        if (x > 0 && x + w > width) {
            x = 0;
            rows += 1;
        }
        at << QPointF(x, (rows - 1) * line);
        rows += std::max(0.0, std::ceil(name->boundingRect().height() / line - 0.01) - 1);   // wrapped lines
        x += w + spacing;
        names << name;
    }
    const double height = rows * line;
    margins.setBottom(m_baseBottomMargin + int(std::ceil(height)));
    c->setMargins(margins);
    const QPointF origin(10, c->size().height() - height - m_baseBottomMargin / 2.0);
    const QList<QBarSet *> sets = m_series->barSets();
    for (int i = 0; i < names.size(); ++i) {
        auto *mark = new QGraphicsRectItem(0, 0, square, square, c);
        mark->setBrush(sets[i]->color());
        mark->setPen(Qt::NoPen);
        mark->setPos(origin + at[i] + QPointF(0, (line - square) / 2));
        names[i]->setPos(origin + at[i] + QPointF(square + gap, (line - names[i]->boundingRect().height()) / 2));
        m_legend << mark << names[i];
    }
}

void StatsChart::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    layoutLegend();
    fitLabels();
}

// Where a figure fits whole: the value axis leaves room after the longest
// bar for its figure; a stacked part too short for its figures shows none
// (the grid beside holds them all).
void StatsChart::fitLabels()
{
    if (!m_series || m_data.isEmpty())
        return;
    const QFontMetricsF metrics(m_series->barSets().isEmpty() ? font() : m_series->barSets().first()->labelFont());
    auto widthOf = [&metrics](double v) { return metrics.horizontalAdvance(QString::number(v, 'g', 8)) + 6; };
    const double plot = std::max(40.0, chart()->plotArea().width());
    double top = m_largest > 0 ? m_largest * 1.1 : 1;
    if (!m_data.stacked) {
        double widest = 0;
        for (double v : m_data.values.value(0))
            widest = std::max(widest, widthOf(v));
        if (m_largest > 0 && widest < plot * 0.6)
            top = std::max(top, m_largest * plot / (plot - widest));
    }
    if (std::abs(m_counts->max() - top) > 1e-9 * std::max(1.0, top)) {
        m_counts->setRange(0, top);
        m_counts->applyNiceNumbers();
    }
    const double perUnit = plot / std::max(1e-9, m_counts->max());
    const QList<QBarSet *> sets = m_series->barSets();
    for (int s = 0; s < sets.size() && s < m_data.values.size(); ++s) {
        bool fits = true;
        for (double v : m_data.values[s])
            fits = fits && (v == 0 || !m_data.stacked || v * perUnit >= widthOf(v));
        sets[s]->setLabelColor(!fits ? QColor(Qt::transparent) : m_data.stacked ? QColor(Qt::white) : QColor(Qt::black));
    }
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
    layoutLegend();
    if (chart()->layout())
        chart()->layout()->activate();
    fitLabels();
    QGraphicsScene *s = chart()->scene();
    const QRectF source = chart()->sceneBoundingRect();
    s->render(painter, target, source);
    chart()->resize(old);
    layoutLegend();
    fitLabels();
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
