#include "core/stats/ChartData.h"
#include "core/db/Dataset.h"

#include <QHash>

namespace Stats {

double ChartData::value(const QString &category, const QString &seriesName) const
{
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
    rows->fetchAll();
    const bool split = groupColumns.size() > 1;
    d.stacked = split;
    if (!split)
        d.series << valueCaption;
    QHash<QString, int> categoryAt, seriesAt;
    struct Cell { int category, series; double value; };
    QVector<Cell> cells;
    for (int r = 0; r < rows->fetchedCount(); ++r) {
        const QString category = rows->value(r, groupColumns[0]).toString();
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
    d.values = QVector<QVector<double>>(d.series.size(), QVector<double>(d.categories.size(), 0.0));
    for (const Cell &cell : cells)
        d.values[cell.series][cell.category] += cell.value;
    return d;
}

} // namespace Stats
