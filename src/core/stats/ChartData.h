#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class Dataset;
class QDate;

namespace Stats {

// What a report's chart shows: one bar per category, split into stacked
// parts (one per series) when the result has a second group column.
struct ChartData {
    QStringList categories;             // the first group's texts, in the rows' order
    QStringList series;                 // the second group's texts; the count's caption alone for one group
    QVector<QVector<double>> values;    // values[series][category]
    bool stacked = false;

    bool isEmpty() const { return categories.isEmpty(); }
    double value(const QString &category, const QString &seriesName) const;
};

// The chart of the dataset's rows, in the dataset's current order (all rows
// are read): categories from the first group column, series from the
// second one if given, values summed from valueColumn. Rows of one category
// and series add up; an empty value adds nothing.
ChartData chartData(Dataset *rows, const QStringList &groupColumns, const QString &valueColumn,
                    const QString &valueCaption);

// A chart of days (categories "yyyy-MM-dd") over a long period: one bar per
// month ("yyyy-MM"), the days of a month added up, in the days' order. A
// period of more than two months is charted so; by day its bars would be
// too many and too thin to see.
bool chartsByMonth(const QDate &from, const QDate &to);
ChartData byMonth(const ChartData &daily);

} // namespace Stats
