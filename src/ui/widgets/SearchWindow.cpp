/*
 * Builds the frame shared by combined-search windows. The constructor creates the result Dataset
 * on the shared connection, a read-only DataGrid over it, the five bar buttons and the grid's
 * popup menu. A derived window places its criteria with setCriteria and fills FormShow, which runs
 * once at first show after the sub-window is maximised. openList and runSearch reopen the result
 * with fresh parameters and, on success, bind the grid columns stored under gridKey. refreshList
 * reruns the open statement. Btn_Search and Btn_Clear get no handler here.
 */
#include "ui/widgets/SearchWindow.h"
#include "ui/widgets/FirstShow.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/Messages.h"
#include "core/db/SearchStatement.h"
#include "core/db/U_Data.h"
#include "ui/widgets/U_FieldShow.h"
#include "ui/widgets/Shell.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A bar button: its picture above its caption, as on the main toolbar.
QToolButton *barButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(24, 24));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The minimum width of 64 keeps short captions from making narrower buttons than long ones.
    b->setMinimumWidth(64);
    return b;
}

} // namespace

SearchWindow::SearchWindow(const Setup &setup, QWidget *parent)
    : QWidget(parent), m_setup(setup), m_gridKey(setup.gridKey)
{
    new FirstShow(this, [this] {
        // Checked at first show rather than in the constructor, because the sub-window parent is
        // only known once the frame has taken the window in.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    });
    setWindowTitle(setup.caption);

    m_result = new Dataset(setup.resultName, this);
    // The connection is named before any open, so every statement runs on it.
    m_result->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    m_grid = new DataGrid(this);
    m_grid->setDataset(m_result);
    m_grid->setReadOnly(true);
    // The status bar's count follows the rows this window shows.
    if (m_setup.countOnStatusBar)
        for (auto signal : {&Dataset::reset, &Dataset::rowsInserted, &Dataset::rowRemoved})
            connect(m_result, signal, this, &SearchWindow::showStatusCount);

    Btn_Search = barButton(this, QStringLiteral("查询&F"), QStyle::SP_FileDialogContentsView);
    Btn_Clear = barButton(this, QStringLiteral("清空&D"), QStyle::SP_DialogResetButton);
    Btn_Excel = barButton(this, QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    Btn_Print = barButton(this, QStringLiteral("打印&P"), QStyle::SP_FileIcon);
    Btn_Exit = barButton(this, QStringLiteral("退出&Q"), QStyle::SP_DialogCloseButton);
    connect(Btn_Excel, &QToolButton::clicked, this, &SearchWindow::Btn_ExcelClick);
    connect(Btn_Print, &QToolButton::clicked, this, &SearchWindow::Btn_PrintClick);
    connect(Btn_Exit, &QToolButton::clicked, this, &SearchWindow::closeWindow);

    // One menu, owned by the window, is reused for every popup.
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, &SearchWindow::showColumnDialog);
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(m_grid, m_gridKey, true); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &SearchWindow::refreshList);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(m_grid->view()->viewport()->mapToGlobal(p)); });
    // Clicking a column title changes the markers, and ApplyGridSort then reorders the result to
    // match.
    connect(m_grid, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(m_grid, m_result); });
}

SearchWindow::~SearchWindow()
{
    // The dialog deletes itself on close, so the QPointer is null once it is gone and only an open
    // dialog is closed here.
    if (m_columnDialog)
        m_columnDialog->close();
}

void SearchWindow::setCriteria(QWidget *criteria, int buttonsPerRow)
{
    auto *buttons = new QGridLayout;
    buttons->setSpacing(4);
    int i = 0;
    for (QToolButton *b : {Btn_Search, Btn_Clear, Btn_Excel, Btn_Print, Btn_Exit}) {
        // Button i goes to row i / buttonsPerRow, column i % buttonsPerRow. Example with 3 per
        // row: Search, Clear and Excel fill row 0; Print and Exit take columns 0 and 1 of row 1.
        buttons->addWidget(b, i / buttonsPerRow, i % buttonsPerRow);
        ++i;
    }
    // The buttons keep their height and sit at the top beside the criteria.
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addSpacing(8);
    buttonColumn->addLayout(buttons);
    buttonColumn->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(criteria);
    top->addLayout(buttonColumn);
    // The trailing stretch keeps criteria and buttons at the left instead of spreading them across
    // the width.
    top->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    // Stretch 1 gives the grid all the height left below the criteria.
    layout->addWidget(m_grid, 1);
}

QLabel *SearchWindow::criteriaLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void SearchWindow::placeCriterion(QGridLayout *grid, int row, int pair, const QString &caption, QWidget *input)
{
    QLabel *label = criteriaLabel(input->parentWidget(), caption);
    // The buddy makes the caption's mnemonic move focus to the input.
    label->setBuddy(input);
    grid->addWidget(label, row, pair * 2);
    // Example: pair 1 puts the caption in column 2 and the input in column 3.
    grid->addWidget(input, row, pair * 2 + 1);
}

void SearchWindow::startDateRange(CheckedDateEdit *from, CheckedDateEdit *to)
{
    const QDate today = QDate::currentDate();
    // Example: on the 17th of a month, from shows the 1st of that same month.
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(today);
    for (CheckedDateEdit *d : {from, to}) {
        d->setChecked(false);
        d->setMinimumWidth(130);
    }
}

bool SearchWindow::openList(const QString &sql, const QVariantMap &params)
{
    m_result->close();
    // Parameters are cleared so none from the previous statement carry into the new one.
    m_result->clearParams();
    const bool ok = m_result->open(sql, params);
    if (ok)
        bindColumns();
    else
        Messages::error(m_result->lastError(), this);
    return ok;
}

bool SearchWindow::runSearch(const SearchStatement &statement)
{
    // With nothing filled in, the result is not touched and the previous list stays shown.
    if (statement.isEmpty()) {
        Messages::plain(QStringLiteral("没有查询项目!"), this);
        return false;
    }
    m_result->close();
    m_result->clearParams();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = m_result->open(statement.sql(), statement.params());
    // The cursor is restored before any message box, so the box never shows the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Closed again on failure so the grid shows no rows rather than anything partly opened.
        m_result->close();
        Messages::error(m_result->lastError(), this);
    }
    if (ok)
        bindColumns();
    return ok;
}

void SearchWindow::refreshList()
{
    if (!m_result->isOpen())
        return;
    // The markers are taken before the refresh, because the refresh and rebind that follow reset
    // them.
    const QList<DataGrid::SortMarker> markers = m_grid->sortMarkers();
    // On failure the columns are not rebound and the markers are not restored.
    if (!m_result->refresh()) {
        Messages::error(m_result->lastError(), this);
        return;
    }
    bindColumns();
    m_grid->restoreSortMarkers(markers);
}

void SearchWindow::Btn_ExcelClick()
{
    ExportGridToXls(m_result, m_grid);
}

void SearchWindow::Btn_PrintClick()
{
    m_grid->printPreview(m_setup.printTitle);
}

void SearchWindow::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void SearchWindow::bindColumns()
{
    BindGridColumnsOrReport(m_grid, m_result, m_gridKey);
}

void SearchWindow::showColumnDialog()
{
    // While a dialog is open, a new request is ignored, not raised.
    if (m_columnDialog)
        return;
    m_columnDialog = new TFrm_FieldShow(m_gridKey, this);
    m_columnDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The Window flag makes it a separate top-level window though its parent is this search
    // window.
    m_columnDialog->setWindowFlag(Qt::Window);
    m_columnDialog->show();
}

void SearchWindow::showStatusCount()
{
    // Goes to status panel 2; a closed result, or a window that does not count, leaves the panel
    // unchanged.
    if (m_setup.countOnStatusBar && m_result->isOpen())
        Shell::showStatus(2, QStringLiteral("当前共有 ") + QString::number(m_result->recordCount())
                                 + QStringLiteral(" 条记录"));
}
