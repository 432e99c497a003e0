/*
 * Writes a dataset's rows, under the given grid columns, to a spreadsheet through SpreadsheetFile,
 * which pulls rows one at a time from source.next. writeRows chooses where rows come from: the
 * dataset in memory when there are calculated columns, pending changes, editing or an in-memory
 * order, or otherwise a query that scans the database. Every cell passes through cellValue, which
 * turns ISO date texts into QDate or QDateTime. framed wraps next to add a title, a captions row
 * and a totals row, and after a successful write an audit entry records the list, rows written,
 * column count and file name.
 */
#include "core/maintenance/GridExport.h"
#include "core/db/AuditLog.h"
#include "core/base/Money.h"
#include "core/db/DatabaseError.h"
#include "core/db/Dataset.h"
#include "core/spreadsheet/SpreadsheetFile.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

namespace GridExport {

QString fileNameFor(const QString &chosen, bool workbook)
{
    QString name = chosen.trimmed();
    const QString ext = workbook ? QStringLiteral(".xlsx") : QStringLiteral(".xls");
    if (!name.contains(ext))
        name += ext;
    return name;
}

namespace {
// "yyyy-MM-dd" at the start of s (checked by shape, cheaply: every text cell
// of an export passes here).
bool startsWithIsoDate(const QString &s)
{
    // Only the shape is checked: dashes at positions 4 and 7, digits in the other eight places. A
    // text shaped right but naming no real day passes here and is rejected by the QDate parse in
    // cellValue.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!s[i].isDigit())
            return false;
    return true;
}
} // namespace

// Only QString values are examined. Ten characters are parsed as a date. 16 or 19 characters with
// a space or 'T' at position 10 are parsed as a date-time, with or without seconds. Any other
// length, or a failed parse, returns the stored value unchanged.
QVariant cellValue(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return stored;
    const QString s = stored.toString();
    if (!startsWithIsoDate(s))
        return stored;
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    if ((s.size() == 16 || s.size() == 19) && (s[10] == u' ' || s[10] == u'T')) {
        // The space is replaced with 'T' on a copy for ISO parsing, so stored stays untouched for
        // the fallback.
        const QDateTime dt = QDateTime::fromString(QString(s).replace(10, 1, u'T'), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    return stored;
}

namespace {
// The title takes the header line and the captions follow as the first
// row; the rows' sums follow the last row.
void framed(SpreadsheetFile::Source &source, const QList<GridColumn> &columns, const ExportFrame &frame)
{
    // Without a title or totals, the rows pass through unchanged.
    if (frame.title.isEmpty() && !frame.totals)
        return;
    // The captions are kept as a data row, because the header line is about to hold only the
    // title.
    QVariantList captions(source.headers.cbegin(), source.headers.cend());
    if (!frame.title.isEmpty())
        source.headers = QStringList{frame.title};
    struct State {
        bool captionsDue, totalsDue;
        QVector<Money> sums;
    };
    // The state is shared because the lambda lives in a copyable std::function; every copy then
    // sees one state, so captions and totals are each emitted once and the sums grow across calls.
    auto state = std::make_shared<State>(State{!frame.title.isEmpty(), frame.totals, QVector<Money>(columns.size())});
    // Emits in order: the captions row (only when there is a title), the source rows while
    // summing, one totals row when asked for, and then false.
    source.next = [rows = source.next, captions, columns, state](QVariantList &cells) {
        if (state->captionsDue) {
            state->captionsDue = false;
            cells = captions;
            return true;
        }
        if (rows(cells)) {
            // Only columns marked sum are added up; a row shorter than the columns leaves the
            // missing ones out of the sums.
            for (qsizetype c = 0; c < columns.size() && c < cells.size(); ++c)
                if (columns[c].sum)
                    state->sums[c] = state->sums[c] + Money::fromVariant(cells[c]);
            return true;
        }
        if (!state->totalsDue)
            return false;
        state->totalsDue = false;
        cells.clear();
        bool labelled = false;
        // The totals row puts each sum, as a double, in its column, and the label in the first
        // column that is not summed, leaving later ones empty; when every column is summed there
        // is no label.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns[c].sum) {
                cells << state->sums[c].toDouble();
            } else {
                cells << (labelled ? QString() : QStringLiteral("合计"));
                labelled = true;
            }
        }
        return true;
    };
}
} // namespace

bool writeRows(Dataset *dataset, const QList<GridColumn> &columns, const QString &path,
               const std::function<bool(int, int)> &progress, QString *error, const ExportFrame &frame)
{
    SpreadsheetFile::Source source;
    QVector<int> datasetColumns;
    bool anyCalculated = false;
    for (const GridColumn &c : columns) {
        source.headers << (c.caption.isEmpty() ? dataset->displayLabel(c.field) : c.caption);
        datasetColumns << dataset->fieldIndex(c.field);
        anyCalculated = anyCalculated || dataset->isCalculated(dataset->fieldIndex(c.field));
    }
    // Taken before any fetchAll and used only for rowCount and as the total given to progress.
    const int total = dataset->recordCount();
    source.rowCount = total;

    // Rows with calculated columns, unsaved changes or an order kept in memory
    // come from the dataset; all others are read straight from the
    // database, so a large list is never held in memory.
    QSqlQuery query(dataset->database());
    QVector<int> queryColumns;
    // row and query are captured by reference in the lambdas; both outlive them, since
    // SpreadsheetFile::write runs before writeRows returns.
    int row = 0;
    if (anyCalculated || dataset->hasPendingUpdates() || dataset->isEditing() || dataset->ordersInMemory()) {
        // Fetching everything first means fetchedCount covers every record, so next stops after
        // the last one.
        dataset->fetchAll();
        source.next = [&](QVariantList &cells) {
            if (row >= dataset->fetchedCount())
                return false;
            cells.clear();
            for (int c : datasetColumns)
                cells << cellValue(dataset->value(row, c));
            ++row;
            return true;
        };
    } else {
        if (!dataset->scanAll(query)) {
            if (error)
                *error = DatabaseError::userText(query.lastError());
            return false;
        }
        const QSqlRecord rec = query.record();
        for (const GridColumn &c : columns)
            queryColumns << rec.indexOf(c.field);
        source.next = [&](QVariantList &cells) {
            if (!query.next())
                return false;
            cells.clear();
            for (int c : queryColumns)
                cells << (c >= 0 ? cellValue(query.value(c)) : QVariant());
            return true;
        };
    }
    // Applied after next is chosen, since framed wraps whichever reader was picked.
    framed(source, columns, frame);
    int written = 0;
    if (!SpreadsheetFile::write(path, SpreadsheetFile::formatForPath(path), source,
                                [&](int done) {
                                    written = done;
                                    // written keeps the last count SpreadsheetFile reported, which
                                    // the audit entry uses; returning false stops the write.
                                    return !progress || progress(done, total);
                                },
                                error))
        return false;
    // Who took which list out of the shop, and how much of it.
    const QString list = frame.title.isEmpty() ? AuditLog::tableCaption(dataset->tableName()) : frame.title;
    AuditLog::write(dataset->database(),
                    {AuditLog::Export, dataset->tableName(), {},
                     QStringLiteral("%1，%2 行，%3 列 → %4").arg(list).arg(written).arg(columns.size()).arg(QFileInfo(path).fileName()),
                     {}});
    return true;
}

} // namespace GridExport
