/*
 * Shows a report's pages in a print preview beside a column of page thumbnails, and prints,
 * exports PDF or PNG, changes the page set-up, finds text and opens the designer from there. The
 * renderer is built on demand by prepared() when the view first asks for pages through paint, and
 * that same step counts the pages, runs the search and fills the thumbnails. layoutChanged() syncs
 * the printer, drops the renderer and repaints, so every layout change ends in a fresh prepare.
 * Find matches are kept in page millimetres and drawn over each page in paint, so moving the
 * current match repaints the whole preview. The page label, the thumbnail row and the view's
 * current page are kept in step, with the list's signals blocked while it is set from code.
 */
#include "ui/printing/U_Preview.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/Shell.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kThumbWidth = 110;   // pixels across a page's thumbnail
// Translucent fills (alpha 110 and 140) let the text under a match stay visible; the current match
// gets the stronger orange.
const QColor kMatchColor(255, 230, 0, 110);
const QColor kCurrentMatchColor(255, 140, 0, 140);
} // namespace

// The printer is created before the preview widget because the widget paints through it.
TFrm_Preview::TFrm_Preview(const QString &caption, Report::ReportLayout layout, Report::Data data, QWidget *parent)
    : QDialog(parent), m_caption(caption), m_layout(std::move(layout)), m_data(std::move(data)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(caption + QStringLiteral(" - 打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_printer->setFullPage(true);   // the report keeps its own margins
    m_printer->setDocName(caption);
    // Done before the first updatePreview below, so the first pages are laid out on the report's
    // own page size and margins.
    syncPrinter();

    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_pageLabel = new QLabel(this);
    List_Pages = new QListWidget(this);
    List_Pages->setObjectName(QStringLiteral("List_Pages"));
    // One unwrapped column of icons, fixed to the thumbnail width plus a 50-pixel allowance.
    List_Pages->setViewMode(QListView::IconMode);
    List_Pages->setFlow(QListView::TopToBottom);
    List_Pages->setWrapping(false);
    List_Pages->setMovement(QListView::Static);
    List_Pages->setFixedWidth(kThumbWidth + 50);
    // List rows are 0-based and pages 1-based; showPage drops a row of -1.
    connect(List_Pages, &QListWidget::currentRowChanged, this, [this](int row) { showPage(row + 1); });
    // Every updatePreview asks for all pages through paint, which is where the renderer is first
    // prepared.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &TFrm_Preview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TFrm_Preview::updatePageLabel);
    buildToolBar();
    m_findBar = new QToolBar(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    m_findBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildFindBar();

    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    pages->addWidget(List_Pages);
    pages->addWidget(m_view, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_bar);
    box->addWidget(m_findBar);
    box->addLayout(pages, 1);
    // updatePreview paints now, so m_pages and the thumbnails exist before the dialog shows;
    // fitInView then shows a whole page.
    resize(1100, 760);
    m_view->updatePreview();
    m_view->fitInView();
}

TFrm_Preview::~TFrm_Preview() = default;

void TFrm_Preview::buildToolBar()
{
    // Takes any callable as the slot, names the action so tests can find it, and returns it so the
    // edit action can be kept.
    auto add = [this](const QString &name, const QString &text, auto slot) {
        QAction *a = m_bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Btn_Print"), QStringLiteral("打印"), [this] { Btn_PrintClick(); });
    add(QStringLiteral("Btn_Pdf"), QStringLiteral("导出PDF"), [this] { Btn_PdfClick(); });
    add(QStringLiteral("Btn_Png"), QStringLiteral("导出PNG图片"), [this] { Btn_PngClick(); });
    add(QStringLiteral("Btn_PageSetup"), QStringLiteral("页面设置"), [this] { Btn_PageSetupClick(); });
    m_editAction = add(QStringLiteral("Btn_Edit"), QStringLiteral("编辑"), [this] { Btn_EditClick(); });
    m_editAction->setVisible(false);   // only a report with a designer offers it
    m_bar->addSeparator();
    add(QStringLiteral("Btn_ZoomIn"), QStringLiteral("放大"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("Btn_ZoomOut"), QStringLiteral("缩小"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("Btn_FitWidth"), QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    add(QStringLiteral("Btn_WholePage"), QStringLiteral("整页"), [this] { m_view->fitInView(); });
    m_bar->addSeparator();
    add(QStringLiteral("Btn_First"), QStringLiteral("首页"), [this] { showPage(1); });
    // Steps before the first or past the last page are dropped by showPage's range check.
    add(QStringLiteral("Btn_Prior"), QStringLiteral("上一页"), [this] { showPage(m_view->currentPage() - 1); });
    add(QStringLiteral("Btn_Next"), QStringLiteral("下一页"), [this] { showPage(m_view->currentPage() + 1); });
    // m_pages is 0 until the first preview, and showPage(0) then does nothing.
    add(QStringLiteral("Btn_Last"), QStringLiteral("末页"), [this] { showPage(m_pages); });
    m_bar->addWidget(m_pageLabel);
    m_bar->addSeparator();
    add(QStringLiteral("Btn_Close"), QStringLiteral("关闭"), [this] { reject(); });
}

void TFrm_Preview::buildFindBar()
{
    Edit_Find = new QLineEdit(this);
    Edit_Find->setObjectName(QStringLiteral("Edit_Find"));
    Edit_Find->setPlaceholderText(QStringLiteral("报表上的文字 (Ctrl+F)"));
    Edit_Find->setClearButtonEnabled(true);
    Edit_Find->setMaximumWidth(240);
    m_findBar->addWidget(new QLabel(QStringLiteral(" 查找: "), this));
    m_findLabel = new QLabel(this);
    m_findBar->addWidget(Edit_Find);
    QAction *next = m_findBar->addAction(QStringLiteral("下一处"), this, &TFrm_Preview::findNext);
    next->setObjectName(QStringLiteral("Btn_FindNext"));
    next->setShortcut(QKeySequence(Qt::Key_F3));
    QAction *prior = m_findBar->addAction(QStringLiteral("上一处"), this, &TFrm_Preview::findPrevious);
    prior->setObjectName(QStringLiteral("Btn_FindPrior"));
    prior->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    m_findBar->addWidget(m_findLabel);
    // Ctrl+F belongs to the dialog, not the find bar, so it reaches the find box from anywhere in
    // the window.
    auto *focusFind = new QAction(this);
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, this, [this] {
        Edit_Find->setFocus(Qt::ShortcutFocusReason);
        Edit_Find->selectAll();
    });
    // Each change of the text searches again and jumps to the first match, or clears the highlight
    // when there is none.
    connect(Edit_Find, &QLineEdit::textChanged, this, [this] {
        searchPages();
        m_match = m_matches.isEmpty() ? -1 : 0;
        showMatch();
    });
    connect(Edit_Find, &QLineEdit::returnPressed, this, &TFrm_Preview::findNext);
}

void TFrm_Preview::syncPrinter()
{
    // The printer's page always follows the layout; called after every layout change and after a
    // cancelled page set-up.
    m_printer->setPageLayout(Report::pageLayoutOf(m_layout));
}

// The only place m_pages, the matches and the thumbnails are recomputed, so they always describe
// the current renderer; fillThumbnails reads m_renderer directly and needs it set here first.
Report::Renderer &TFrm_Preview::prepared()
{
    if (!m_renderer) {
        m_renderer = std::make_unique<Report::Renderer>(m_layout, m_data);
        m_renderer->prepare();
        m_pages = m_renderer->pageCount();
        searchPages();
        fillThumbnails();
    }
    return *m_renderer;
}

void TFrm_Preview::layoutChanged()
{
    syncPrinter();
    // Dropping the renderer makes the next paint prepare again over the new layout.
    m_renderer.reset();
    m_view->updatePreview();
}

void TFrm_Preview::paint(QPrinter *printer)
{
    const Report::Renderer &renderer = prepared();
    QPainter painter(printer);
    // Converts the printer's dots per inch to pixels per mm; for example 600 dpi gives 600 / 25.4
    // ≈ 23.6.
    const double pixelsPerMm = printer->logicalDpiX() / 25.4;
    for (int p = 0; p < renderer.pageCount(); ++p) {
        // Each page after the first starts a new sheet; calling newPage before page 0 would leave
        // a blank first sheet.
        if (p > 0)
            printer->newPage();
        renderer.paintPage(painter, p, pixelsPerMm);
        // Drawn after the page so the highlights lie over its text.
        paintMatches(painter, p, pixelsPerMm);
    }
}

// Every match on the page in yellow, the one shown in orange with a frame;
// only on screen, never on paper or in a file.
void TFrm_Preview::paintMatches(QPainter &painter, int page, double pixelsPerMm) const
{
    // Scaling the mm rectangle by s puts it in this painter's pixels; the current match's frame is
    // 0.4 mm wide at any scale.
    const double s = pixelsPerMm;
    for (int i = 0; i < m_matches.size(); ++i) {
        if (m_matches[i].page != page)
            continue;
        const QRectF mm = m_matches[i].rect;
        const QRectF r(mm.x() * s, mm.y() * s, mm.width() * s, mm.height() * s);
        painter.fillRect(r, i == m_match ? kCurrentMatchColor : kMatchColor);
        if (i == m_match) {
            painter.setPen(QPen(kCurrentMatchColor.darker(130), 0.4 * s));
            painter.drawRect(r);
        }
    }
}

void TFrm_Preview::fillThumbnails()
{
    // Blocked so clearing and refilling the list never fire currentRowChanged and move the view.
    const QSignalBlocker quiet(List_Pages);
    List_Pages->clear();
    // Maps the page width to kThumbWidth pixels; a 210 × 297 mm page gives s ≈ 0.524 and a 110 ×
    // 156 image.
    const double s = kThumbWidth / m_layout.pageSize.width();
    const QSize size(kThumbWidth, int(std::lround(m_layout.pageSize.height() * s)));
    List_Pages->setIconSize(size);
    for (int p = 0; p < m_renderer->pageCount(); ++p) {
        // Filled white first, as a new QImage's pixels are not initialised.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_renderer->paintPage(painter, p, s);
        painter.setPen(Qt::gray);
        // Adjusted by one pixel so the frame's right and bottom edges fall inside the image.
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        painter.end();
        // The item is created with the list as parent, so the list takes it.
        new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QStringLiteral("第 %1 页").arg(p + 1), List_Pages);
    }
}

void TFrm_Preview::showPage(int page)
{
    // Pages are 1-based; anything outside 1..m_pages, including every call before the first
    // prepare, is ignored.
    if (page < 1 || page > m_pages)
        return;
    m_view->setCurrentPage(page);
    updatePageLabel();
}

void TFrm_Preview::updatePageLabel()
{
    const int page = m_view->currentPage();
    m_pageLabel->setText(QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(page).arg(m_pages));
    const QSignalBlocker quiet(List_Pages);
    // Blocked so setting the row here does not call showPage back.
    List_Pages->setCurrentRow(page - 1);
}

void TFrm_Preview::searchPages()
{
    // Without a renderer there are no pages to search yet; prepared() calls this again once they
    // exist.
    m_matches = m_renderer ? Report::findText(m_renderer->pages(), Edit_Find->text()) : QList<Report::TextMatch>{};
    // An index past the end of the new list falls back to the first match, or -1 when there is
    // none; an index still in range is kept.
    if (m_match >= m_matches.size())
        m_match = m_matches.isEmpty() ? -1 : 0;
    updateFindLabel();
}

void TFrm_Preview::findNext()
{
    if (m_matches.isEmpty())
        return updateFindLabel();
    // Wraps from the last match to the first; when the index is still -1 after a re-prepare, the
    // next match is 0.
    m_match = (m_match + 1) % int(m_matches.size());
    showMatch();
}

void TFrm_Preview::findPrevious()
{
    if (m_matches.isEmpty())
        return updateFindLabel();
    // Adding the size before the modulo keeps the result non-negative: from match 0 of 5 it goes
    // to (0 - 1 + 5) % 5 = 4.
    m_match = (m_match - 1 + int(m_matches.size())) % int(m_matches.size());
    showMatch();
}

void TFrm_Preview::showMatch()
{
    // Repaints every page so the highlights move, then turns to the match's page, which is 0-based
    // in the match.
    m_view->updatePreview();
    if (m_match >= 0)
        showPage(m_matches[m_match].page + 1);
    updateFindLabel();
}

void TFrm_Preview::updateFindLabel()
{
    const QString text = Edit_Find->text();
    if (text.isEmpty())
        m_findLabel->clear();
    else if (m_matches.isEmpty())
        m_findLabel->setText(QStringLiteral(" 未找到“%1” ").arg(text));
    else
        m_findLabel->setText(QStringLiteral(" 第 %1 处 / 共 %2 处 ").arg(m_match + 1).arg(m_matches.size()));
}

void TFrm_Preview::Btn_PrintClick()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // fromPage and toPage are 1-based and 0 when no range was chosen; they become 0-based, with 0
    // and -1 passed when no range was given.
    const int from = m_printer->fromPage() > 0 ? m_printer->fromPage() - 1 : 0;
    const int to = m_printer->toPage() > 0 ? m_printer->toPage() - 1 : -1;
    QString error;
    // prepared() builds the renderer again if a layout change has dropped it.
    if (!prepared().paint(*m_printer, &error, from, to))
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
}

bool TFrm_Preview::Btn_PdfClick()
{
    const QString file = FileDialogs::saveFileName(this, QStringLiteral("导出PDF文件"), proposedFileName(QStringLiteral(".pdf")),
                                                   QStringLiteral("PDF文件(*.pdf)"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!prepared().writePdf(file, &error)) {
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return false;
    }
    Messages::box(this, QStringLiteral("已导出PDF文件: ") + QDir::toNativeSeparators(file), QStringLiteral("提示"),
                  Messages::Icon::Information);
    return true;
}

bool TFrm_Preview::Btn_PngClick()
{
    const QString file = FileDialogs::saveFileName(this, QStringLiteral("导出PNG图片"), proposedFileName(QStringLiteral(".png")),
                                                   QStringLiteral("PNG图片(*.png)"));
    // Asks before any of the per-page files that already exist is overwritten; a cancelled dialog
    // or a refusal returns false with nothing written.
    if (file.isEmpty() || !confirmReplace(Report::pngPageFiles(file, prepared().pageCount())))
        return false;
    QStringList written;
    QString error;
    if (!prepared().writePngPages(file, &written, &error)) {
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return false;
    }
    const QString first = QDir::toNativeSeparators(written.value(0));
    // Several files are named as the full path of the first, then only the file name of the last.
    const QString files = written.size() > 1 ? first + QStringLiteral(" 至 ") + QFileInfo(written.last()).fileName() : first;
    Messages::box(this, QStringLiteral("已导出PNG图片 %1 页: %2").arg(written.size()).arg(files), QStringLiteral("提示"),
                  Messages::Icon::Information);
    return true;
}

// The save dialog asked about the name chosen; the pages' own files, when
// some are there already, are asked about here.
bool TFrm_Preview::confirmReplace(const QStringList &files)
{
    // Returns true at once when none of the files exist; otherwise lists at most five names,
    // adding the total when there are more.
    QStringList existing;
    for (const QString &f : files)
        if (QFileInfo::exists(f))
            existing << QFileInfo(f).fileName();
    if (existing.isEmpty())
        return true;
    const QString text = QStringLiteral("以下文件已存在，要替换吗?\n%1").arg(existing.mid(0, 5).join(QLatin1Char('\n')))
                         + (existing.size() > 5 ? QStringLiteral("\n…等 %1 个文件").arg(existing.size()) : QString());
    return Messages::box(this, text, QStringLiteral("确认"), Messages::Icon::Question, Messages::Yes | Messages::No) == Messages::Yes;
}

QString TFrm_Preview::proposedFileName(const QString &suffix) const
{
    // Without a record the stem is the caption alone; with one it is caption_record.
    const QString stem = m_record.isEmpty() ? m_caption : m_caption + QLatin1Char('_') + m_record;
    return FileDialogs::proposedFile(stem + suffix);
}

void TFrm_Preview::setDesign(Report::ReportId id, Command command)
{
    m_design = Design{id, command};
    // With no shell, or no action for the command, the edit action stays hidden; it is enabled
    // only while the shell's action is.
    QAction *design = Shell::instance() ? Shell::instance()->action(command) : nullptr;
    m_editAction->setVisible(design != nullptr);
    m_editAction->setEnabled(design && design->isEnabled());
}

void TFrm_Preview::Btn_EditClick()
{
    if (!m_design || !Shell::instance())
        return;
    // The template layout is read before and after the designer runs, and the two are compared to
    // see whether it changed.
    const Report::ReportLayout before = Report::Templates::instance().layout(m_design->id);
    Shell::instance()->run(m_design->command);
    const Report::ReportLayout after = Report::Templates::instance().layout(m_design->id);
    if (after == before)
        return;   // nothing changed: the preview keeps its page set-up
    // The designer's layout, page set-up included, replaces this preview's, and the pages are
    // prepared again.
    m_layout = after;
    layoutChanged();
}

void TFrm_Preview::Btn_PageSetupClick()
{
    // The layout's margins are put on the printer first, so the dialog opens showing them.
    QPageLayout page = m_printer->pageLayout();
    page.setMargins(m_layout.margins);
    m_printer->setPageLayout(page);
    m_printer->setFullPage(false);   // the dialog edits the margins as the printer's
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QPageLayout chosen = m_printer->pageLayout();
    // Full page is restored whatever the outcome; a cancel then reapplies the layout's own page,
    // undoing the margins set above.
    m_printer->setFullPage(true);
    if (accepted)
        applyPage(chosen.fullRect(QPageLayout::Millimeter).size(), chosen.margins(QPageLayout::Millimeter));
    else
        syncPrinter();
}

void TFrm_Preview::applyPage(const QSizeF &pageSize, const QMarginsF &margins)
{
    // Works on a copy so that a rejected set-up leaves m_layout untouched.
    Report::ReportLayout changed = m_layout;
    changed.pageSize = pageSize;
    changed.margins = margins;
    if (changed.printableRect().width() < 10 || changed.printableRect().height() < 10)
        return;   // margins that leave no room to print are not taken
    m_layout = changed;
    layoutChanged();
}
