/*
 * Builds a report chart's bars from a dataset's rows and merges daily bars into months. chartData
 * first collects one cell per row, with category and series indices given in first-seen order.
 * Only then does it size the values matrix and add the cells in, because the series count is known
 * only after every row is read. byMonth relies on the daily categories being ordered so that the
 * days of one month are adjacent.
 */
#include "core/stats/ChartData.h"
#include "core/db/Dataset.h"

#include <QDate>
#include <QHash>

namespace Stats {

double ChartData::value(const QString &category, const QString &seriesName) const
{
    // A category or series that is not charted gives 0 rather than an error.
    const int c = int(categories.indexOf(category));
    const int s = int(series.indexOf(seriesName));
    return c < 0 || s < 0 ? 0.0 : values[s][c];
}

ChartData chartData(Dataset *rows, const QStringList &groupColumns, const QString &valueColumn,
                    const QString &valueCaption)
{
    ChartData d;
    if (!rows || !rows->isOpen() || groupColumns.isEmpty())
        return d;
    // Makes fetchedCount() cover every row, not just those fetched so far.
    rows->fetchAll();
    const bool split = groupColumns.size() > 1;
    d.stacked = split;
    // With one group there is a single series named by the caption, and every cell's series index
    // stays 0.
    if (!split)
        d.series << valueCaption;
    QHash<QString, int> categoryAt, seriesAt;
    struct Cell { int category, series; double value; };
    QVector<Cell> cells;
    for (int r = 0; r < rows->fetchedCount(); ++r) {
        const QString category = rows->value(r, groupColumns[0]).toString();
        // The hashes map a text to its index, so each row's lookup is a hash lookup while
        // `categories` keeps the rows' order.
        auto c = categoryAt.constFind(category);
        if (c == categoryAt.cend()) {
            c = categoryAt.insert(category, int(d.categories.size()));
            d.categories << category;
        }
        int s = 0;
        if (split) {
            const QString name = rows->value(r, groupColumns[1]).toString();
            auto found = seriesAt.constFind(name);
            if (found == seriesAt.cend()) {
                found = seriesAt.insert(name, int(d.series.size()));
                d.series << name;
            }
            s = *found;
        }
        cells.append({*c, s, rows->value(r, valueColumn).toDouble()});
    }
    // Zero-filled as [series][category] before summing, so duplicates add up. For example, two
    // rows of category "A" with 2 and 3 give 5.
    d.values = QVector<QVector<double>>(d.series.size(), QVector<double>(d.categories.size(), 0.0));
    for (const Cell &cell : cells)
        d.values[cell.series][cell.category] += cell.value;
    return d;
}

bool chartsByMonth(const QDate &from, const QDate &to)
{
    // A period ending exactly two months after its start stays by day, and one a day longer goes
    // by month.
    return from.isValid() && to.isValid() && to > from.addMonths(2);
}

ChartData byMonth(const ChartData &daily)
{
    ChartData d;
    d.series = daily.series;
    d.stacked = daily.stacked;
    d.values = QVector<QVector<double>>(d.series.size());
    for (int c = 0; c < daily.categories.size(); ++c) {
        // left(7) turns "yyyy-MM-dd" into "yyyy-MM". A bar starts only when the month differs from
        // the last bar's, so days out of order would show one month twice.
        const QString month = daily.categories[c].left(7);
        if (d.categories.isEmpty() || d.categories.last() != month) {
            d.categories << month;
            // A zero is appended to every series for each new month, which keeps the matrix
            // rectangular.
            for (QVector<double> &v : d.values)
                v << 0.0;
        }
        for (int s = 0; s < d.series.size(); ++s)
            d.values[s].last() += daily.values[s][c];
    }
    return d;
}

} // namespace Stats
