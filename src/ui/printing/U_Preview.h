#pragma once
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

// The preview of a report, prepared anew each time it is shown or its page
// changes, from which the user prints, exports a PDF file or sets up the
// page.
class TFrm_Preview : public QDialog
{
    Q_OBJECT
public:
    TFrm_Preview(const QString &caption, Report::ReportLayout layout, Report::Data data, QWidget *parent = nullptr);
    ~TFrm_Preview() override;

    // The record printed (a bill's number): saved files are named after the
    // report and it, 销售单_XS202612130004.pdf.
    void setRecord(const QString &record) { m_record = record; }
    QString proposedFileName(const QString &suffix) const;

    int pageCount() const { return m_pages; }
    const Report::ReportLayout &layout() const { return m_layout; }
    QPrintPreviewWidget *view() const { return m_view; }
    QToolBar *toolBar() const { return m_bar; }

    // The buttons' work, callable from tests.
    void Btn_PrintClick();
    bool Btn_PdfClick();
    void Btn_PageSetupClick();
    // Adopts a page set up elsewhere (size, orientation, margins in mm).
    void applyPage(const QSizeF &pageSize, const QMarginsF &margins);

private:
    void paint(QPrinter *printer);
    void updatePageLabel();
    void syncPrinter();

    QString m_caption;
    QString m_record;
    Report::ReportLayout m_layout;
    Report::Data m_data;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view;
    QToolBar *m_bar;
    QLabel *m_pageLabel;
    int m_pages = 0;
};
