/*
 * Exports a grid's dataset to an Excel file after two guards: a dataset that is not open, or one
 * with no rows, is refused with a message. The user picks a path through FileDialogs, starting in
 * the last folder used, and the filter chosen decides whether GridExport::fileNameFor makes it an
 * xlsx name. GridExport::writeRows then writes the grid's columns in their shown order, reporting
 * progress through a callback whose return value carries the cancel answer back. After a write
 * that succeeds, the user is offered the chance to open the file.
 */
#include "ui/widgets/ExportGrid.h"
#include "core/db/Dataset.h"
#include "core/maintenance/GridExport.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"

#include <QDesktopServices>
#include <QProgressDialog>
#include <QUrl>

bool ExportGridToXls(Dataset *dataset, DataGrid *grid, const GridExport::ExportFrame &frame)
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
    // Starts as the xls filter, so xls is assumed when the dialog leaves the selected filter as it
    // was.
    QString selected = xlsFilter;
    const QString chosen = FileDialogs::saveFileName(grid, QStringLiteral("导出成Excel文件"), FileDialogs::lastFolder(),
                                                     xlsFilter + QStringLiteral(";;") + xlsxFilter, &selected);
    if (chosen.trimmed().isEmpty())
        return false;
    const QString path = GridExport::fileNameFor(chosen, selected == xlsxFilter);

    QProgressDialog progress(QStringLiteral("正在导出数据…"), QStringLiteral("取消"), 0, 100, grid);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QString error;
    bool cancelled = false;
    // Returning false stops the writing. The total is clamped to at least 1, so an export with a
    // zero total still has a range of 0 to 1 rather than an empty one.
    const bool ok = GridExport::writeRows(dataset, grid->columns(), path, [&](int done, int total) {
        progress.setMaximum(qMax(1, total));
        progress.setValue(qMin(done, qMax(1, total)));
        cancelled = progress.wasCanceled();
        return !cancelled;
    }, &error, frame);
    progress.reset();   // clears the cancel mark, hence the flag above
    if (!ok) {
        if (!cancelled)   // a cancelled export says nothing more
            Messages::error(error, grid);
        return false;
    }
    // Either answer returns true, since the file has been written by then; only Ok opens it with
    // the desktop's default application.
    if (Messages::dialog(QStringLiteral("文件") + path + QStringLiteral("已建立，是否打开文件？"), Messages::Icon::Information,
                         Messages::Ok | Messages::Cancel, grid) == Messages::Ok)
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}
