/*
 * Exports a dataset shown in a grid to an .xls or .xlsx file. ExportGridToXls checks that there is
 * data and asks for a file name and format. writeRows then feeds SpreadsheetFile one row at a
 * time, with the grid's columns as headers, while a progress dialog can cancel. Rows come from the
 * dataset in memory when it has calculated columns, edits or an in-memory order; otherwise they
 * come from a fresh database scan. Text cells shaped like ISO dates or date-times become date
 * values, so the sheet stores them as dates.
 */
#include "GridExport.h"
#include "Dataset.h"
#include "FileDialogs.h"
#include "Messages.h"
#include "SpreadsheetFile.h"

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

namespace GridExport {

QString fileNameFor(const QString &chosen, bool workbook)
{
    // The name is trimmed and gets the extension only when it is missing. For example, " list "
    // with workbook true becomes "list.xlsx", and "list.xls" with workbook false is kept as it is.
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
    // Only the shape is tested: dashes at positions 4 and 7 and digits in the other eight places.
    // Whether the date is real is left to QDate.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!s[i].isDigit())
            return false;
    return true;
}
} // namespace

QVariant cellValue(const QVariant &stored)
{
    // Only text cells are examined; numbers, dates and nulls pass through unchanged.
    if (stored.typeId() != QMetaType::QString)
        return stored;
    const QString s = stored.toString();
    if (!startsWithIsoDate(s))
        return stored;
    // Exactly ten characters is a plain date. An impossible one, such as month 13, stays text.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    // Sixteen or nineteen characters are a date with hours and minutes, with or without seconds. A
    // space separator is replaced by T so that ISO parsing accepts it. Any other length, for
    // example one with fractions of a second, stays text.
    if ((s.size() == 16 || s.size() == 19) && (s[10] == u' ' || s[10] == u'T')) {
        const QDateTime dt = QDateTime::fromString(QString(s).replace(10, 1, u'T'), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    return stored;
}

bool writeRows(Dataset *dataset, const QList<DataGrid::Column> &columns, const QString &path,
               const std::function<bool(int, int)> &progress, QString *error)
{
    SpreadsheetFile::Source source;
    QVector<int> datasetColumns;
    bool anyCalculated = false;
    for (const DataGrid::Column &c : columns) {
        // A column without a caption takes the dataset's display label as its header.
        source.headers << (c.caption.isEmpty() ? dataset->displayLabel(c.field) : c.caption);
        datasetColumns << dataset->fieldIndex(c.field);
        // One calculated column among those shown is enough to force the in-memory path for all
        // rows.
        anyCalculated = anyCalculated || dataset->isCalculated(dataset->fieldIndex(c.field));
    }
    // The record count serves both as the row count written and as the scale of the progress
    // reports.
    const int total = dataset->recordCount();
    source.rowCount = total;

    // Rows with calculated columns, unsaved changes or an order kept in memory
    // come from the dataset; all others are read straight from the
    // database, so a large list is never held in memory.
    QSqlQuery query(dataset->database());
    QVector<int> queryColumns;
    int row = 0;
    if (anyCalculated || dataset->hasPendingUpdates() || dataset->isEditing() || dataset->ordersInMemory()) {
        // Every row is fetched first, so the reader can stop at fetchedCount.
        dataset->fetchAll();
        // The row readers capture locals by reference. They are called only inside
        // SpreadsheetFile::write below, while those locals still exist.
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
                *error = query.lastError().text();
            return false;
        }
        const QSqlRecord rec = query.record();
        // A grid column whose field is not in the scanned record gets index -1 and is written as
        // an empty cell.
        for (const DataGrid::Column &c : columns)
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
    // Without a progress callback the export never cancels. With one, a false return from it stops
    // the write.
    return SpreadsheetFile::write(path, SpreadsheetFile::formatForPath(path), source,
                                  [&](int done) { return !progress || progress(done, total); }, error);
}

} // namespace GridExport

bool ExportGridToXls(Dataset *dataset, DataGrid *grid)
{
    if (!dataset->isOpen()) {
        Messages::plain(QStringLiteral("数据没有显示不能导出成Excel文件!"), grid);
        return false;
    }
    if (dataset->isEmpty()) {
        Messages::plain(QStringLiteral("没有数据,不能导出成Excel文件!"), grid);
        return false;
    }
    const QString xlsFilter = QStringLiteral("EXCEL文件(*.xls)");
    const QString xlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    QString selected = xlsFilter;
    const QString chosen = FileDialogs::saveFileName(grid, QStringLiteral("导出成Excel文件"), QString(),
                                                     xlsFilter + QStringLiteral(";;") + xlsxFilter, &selected);
    if (chosen.trimmed().isEmpty())
        return false;
    const QString path = GridExport::fileNameFor(chosen, selected == xlsxFilter);

    QProgressDialog progress(QStringLiteral("正在导出数据…"), QStringLiteral("取消"), 0, 100, grid);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only for exports that take longer than half a second.
    progress.setMinimumDuration(500);
    QString error;
    bool cancelled = false;
    const bool ok = GridExport::writeRows(dataset, grid->columns(), path, [&](int done, int total) {
        // The maximum is at least 1, so a total of zero still gives a one-step range.
        progress.setMaximum(qMax(1, total));
        progress.setValue(qMin(done, qMax(1, total)));
        cancelled = progress.wasCanceled();
        return !cancelled;
    }, &error);
    progress.reset();   // clears the cancel mark, hence the flag above
    if (!ok) {
        if (!cancelled)   // a cancelled export says nothing more
            Messages::error(error, grid);
        return false;
    }
    // After a successful export the user may open the file with the system's default program for
    // it.
    if (Messages::dialog(QStringLiteral("文件") + path + QStringLiteral("已建立，是否打开文件？"), Messages::Icon::Information,
                         Messages::Ok | Messages::Cancel, grid) == Messages::Ok)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}
