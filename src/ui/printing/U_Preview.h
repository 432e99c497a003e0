#pragma once
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"
#include "core/printing/ReportRenderer.h"
#include "core/printing/Reports.h"
#include "ui/widgets/Command.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

// The preview of a report, prepared when it is shown and again when its page
// changes, from which the user prints, exports PDF or PNG files, sets up the
// page, finds a text on the pages, goes to a page by its thumbnail and opens
// the report's designer.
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
    // The report's design command, for a report that has one: "编辑" runs
    // it, and the preview then shows the layout in force.
    void setDesign(Report::ReportId id, Command command);

    int pageCount() const { return m_pages; }
    const Report::ReportLayout &layout() const { return m_layout; }
    QPrintPreviewWidget *view() const { return m_view; }
    QToolBar *toolBar() const { return m_bar; }
    QToolBar *findBar() const { return m_findBar; }
    QLineEdit *findEdit() const { return Edit_Find; }
    QLabel *findLabel() const { return m_findLabel; }
    QListWidget *pageList() const { return List_Pages; }
    // The text items holding the text typed in the find box, and the one
    // shown (-1 when none).
    const QList<Report::TextMatch> &matches() const { return m_matches; }
    int currentMatch() const { return m_match; }

    // The buttons' work, callable from tests.
    void Btn_PrintClick();
    bool Btn_PdfClick();
    bool Btn_PngClick();
    void Btn_PageSetupClick();
    void Btn_EditClick();
    void findNext();
    void findPrevious();
    // Adopts a page set up elsewhere (size, orientation, margins in mm).
    void applyPage(const QSizeF &pageSize, const QMarginsF &margins);

private:
    void buildToolBar();
    void buildFindBar();
    void paint(QPrinter *printer);
    void paintMatches(QPainter &painter, int page, double pixelsPerMm) const;
    // The report prepared over its data, prepared again after a change of
    // its layout.
    Report::Renderer &prepared();
    void layoutChanged();
    void fillThumbnails();
    void showPage(int page);
    void updatePageLabel();
    void syncPrinter();
    void searchPages();
    void showMatch();
    void updateFindLabel();
    bool confirmReplace(const QStringList &files);

    QString m_caption;
    QString m_record;
    Report::ReportLayout m_layout;
    Report::Data m_data;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<Report::Renderer> m_renderer;
    QPrintPreviewWidget *m_view;
    QToolBar *m_bar;
    QToolBar *m_findBar;   // the find box, its steps and what it found
    QLabel *m_pageLabel;
    QLineEdit *Edit_Find;
    QLabel *m_findLabel;
    QListWidget *List_Pages;
    QAction *m_editAction = nullptr;
    struct Design {
        Report::ReportId id;
        Command command;
    };
    std::optional<Design> m_design;
    QList<Report::TextMatch> m_matches;
    int m_match = -1;
    int m_pages = 0;
};
