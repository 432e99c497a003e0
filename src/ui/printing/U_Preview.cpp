#include "ui/printing/U_Preview.h"
#include "core/printing/ReportRenderer.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

TFrm_Preview::TFrm_Preview(const QString &caption, Report::ReportLayout layout, Report::Data data, QWidget *parent)
    : QDialog(parent), m_caption(caption), m_layout(std::move(layout)), m_data(std::move(data)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(caption + QStringLiteral(" - 打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_printer->setFullPage(true);   // the report keeps its own margins
    m_printer->setDocName(caption);
    syncPrinter();

    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_pageLabel = new QLabel(this);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &TFrm_Preview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &TFrm_Preview::updatePageLabel);

    auto add = [this](const QString &name, const QString &text, auto slot) {
        QAction *a = m_bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("Btn_Print"), QStringLiteral("打印"), [this] { Btn_PrintClick(); });
    add(QStringLiteral("Btn_Pdf"), QStringLiteral("导出PDF"), [this] { Btn_PdfClick(); });
    add(QStringLiteral("Btn_PageSetup"), QStringLiteral("页面设置"), [this] { Btn_PageSetupClick(); });
    m_bar->addSeparator();
    add(QStringLiteral("Btn_ZoomIn"), QStringLiteral("放大"), [this] { m_view->zoomIn(); });
    add(QStringLiteral("Btn_ZoomOut"), QStringLiteral("缩小"), [this] { m_view->zoomOut(); });
    add(QStringLiteral("Btn_FitWidth"), QStringLiteral("适合宽度"), [this] { m_view->fitToWidth(); });
    add(QStringLiteral("Btn_WholePage"), QStringLiteral("整页"), [this] { m_view->fitInView(); });
    m_bar->addSeparator();
    add(QStringLiteral("Btn_First"), QStringLiteral("首页"), [this] { m_view->setCurrentPage(1); updatePageLabel(); });
    add(QStringLiteral("Btn_Prior"), QStringLiteral("上一页"), [this] { m_view->setCurrentPage(m_view->currentPage() - 1); updatePageLabel(); });
    add(QStringLiteral("Btn_Next"), QStringLiteral("下一页"), [this] { m_view->setCurrentPage(m_view->currentPage() + 1); updatePageLabel(); });
    add(QStringLiteral("Btn_Last"), QStringLiteral("末页"), [this] { m_view->setCurrentPage(m_pages); updatePageLabel(); });
    m_bar->addWidget(m_pageLabel);
    m_bar->addSeparator();
    add(QStringLiteral("Btn_Close"), QStringLiteral("关闭"), [this] { reject(); });

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_bar);
    box->addWidget(m_view, 1);
    resize(1000, 760);
    m_view->updatePreview();
    m_view->fitInView();
}

TFrm_Preview::~TFrm_Preview() = default;

void TFrm_Preview::syncPrinter()
{
    m_printer->setPageLayout(Report::pageLayoutOf(m_layout));
}

void TFrm_Preview::paint(QPrinter *printer)
{
    Report::Renderer renderer(m_layout, m_data);
    renderer.prepare();
    m_pages = renderer.pageCount();
    renderer.paint(*printer);
}

void TFrm_Preview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(m_view->currentPage()).arg(m_pages));
}

void TFrm_Preview::Btn_PrintClick()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    Report::Renderer renderer(m_layout, m_data);
    renderer.prepare();
    const int from = m_printer->fromPage() > 0 ? m_printer->fromPage() - 1 : 0;
    const int to = m_printer->toPage() > 0 ? m_printer->toPage() - 1 : -1;
    QString error;
    if (!renderer.paint(*m_printer, &error, from, to))
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
}

bool TFrm_Preview::Btn_PdfClick()
{
    const QString file = FileDialogs::saveFileName(this, QStringLiteral("导出PDF文件"), proposedFileName(QStringLiteral(".pdf")),
                                                   QStringLiteral("PDF文件(*.pdf)"));
    if (file.isEmpty())
        return false;
    Report::Renderer renderer(m_layout, m_data);
    QString error;
    if (!renderer.writePdf(file, &error)) {
        Messages::box(this, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return false;
    }
    Messages::box(this, QStringLiteral("已导出PDF文件: ") + QDir::toNativeSeparators(file), QStringLiteral("提示"),
                  Messages::Icon::Information);
    return true;
}

QString TFrm_Preview::proposedFileName(const QString &suffix) const
{
    const QString stem = m_record.isEmpty() ? m_caption : m_caption + QLatin1Char('_') + m_record;
    return FileDialogs::proposedFile(stem + suffix);
}

void TFrm_Preview::Btn_PageSetupClick()
{
    QPageLayout page = m_printer->pageLayout();
    page.setMargins(m_layout.margins);
    m_printer->setPageLayout(page);
    m_printer->setFullPage(false);   // the dialog edits the margins as the printer's
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QPageLayout chosen = m_printer->pageLayout();
    m_printer->setFullPage(true);
    if (accepted)
        applyPage(chosen.fullRect(QPageLayout::Millimeter).size(), chosen.margins(QPageLayout::Millimeter));
    else
        syncPrinter();
}

void TFrm_Preview::applyPage(const QSizeF &pageSize, const QMarginsF &margins)
{
    Report::ReportLayout changed = m_layout;
    changed.pageSize = pageSize;
    changed.margins = margins;
    if (changed.printableRect().width() < 10 || changed.printableRect().height() < 10)
        return;   // margins that leave no room to print are not taken
    m_layout = changed;
    syncPrinter();
    m_view->updatePreview();
}
