#include "ui/reference/U_other.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/DatasetModel.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using DictionaryLists::Page;

namespace {

// The column key of a page: the two lists kept in T_other pass "other",
// the others "Other" (the same rows, keys compare without regard to case).
QString gridKey(Page page)
{
    return DictionaryLists::cataid(page).isEmpty() ? QStringLiteral("Other") : QStringLiteral("other");
}

// Hands a cell editor that is still open over to the dataset, so a name
// being typed is not lost when the user presses a button or picks a tab.
void commitOpenEditor(DataGrid *grid)
{
    QAbstractItemView *view = grid ? grid->view() : nullptr;
    if (!view || !view->currentIndex().isValid())
        return;
    if (QWidget *editor = view->indexWidget(view->currentIndex())) {
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace

TFrm_Other::TFrm_Other(QWidget *parent) : QDialog(parent)
{
    build();
    loadPage(DictionaryLists::Colour);
}

TFrm_Other::TFrm_Other(QWidget *parent, Page page) : QDialog(parent)
{
    build();
    if (page < 0 || page >= DictionaryLists::PageCount)
        page = DictionaryLists::Colour;
    loadPage(page);
    m_switching = true;   // turned by the caller: no page-change handling
    Tab_Lists->setCurrentIndex(page);
    m_switching = false;
}

TFrm_Other::~TFrm_Other() = default;

void TFrm_Other::build()
{
    setWindowTitle(QStringLiteral("其它管理"));

    Btn_Add = new QPushButton(QStringLiteral("添加"), this);
    Btn_Del = new QPushButton(QStringLiteral("删除"), this);
    Btn_Exit = new QPushButton(QStringLiteral("  退出  "), this);
    Btn_Add->setAutoDefault(false);
    Btn_Del->setAutoDefault(false);
    Btn_Exit->setAutoDefault(false);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(Btn_Add);
    toolbar->addWidget(Btn_Del);
    toolbar->addWidget(Btn_Exit);
    toolbar->addStretch();

    Tab_Lists = new QTabWidget(this);
    Tab_Lists->setUsesScrollButtons(true);
    Dataset *shared = Frm_Data()->Qry_Other;
    for (int p = 0; p < DictionaryLists::PageCount; ++p) {
        auto *grid = new DataGrid(Tab_Lists);
        grid->setDataset(shared);
        grid->setSortEnabled(false);
        grid->setReadOnly(false);
        // The key and the list a row belongs to are not typed over.
        grid->model()->setReadOnlyColumns({QStringLiteral("ID"), QStringLiteral("Cataid")});
        Grids << grid;
        Tab_Lists->addTab(grid, DictionaryLists::caption(Page(p)));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(Tab_Lists, 1);
    resize(qMax(560, Tab_Lists->tabBar()->sizeHint().width() + 40), 420);

    // "删除" needs the dictionary-delete right; adding and typing do not.
    Btn_Del->setEnabled(CurrentOperator().right(RightPos::DeleteDictionary));

    connect(Btn_Add, &QPushButton::clicked, this, &TFrm_Other::Btn_AddClick);
    connect(Btn_Del, &QPushButton::clicked, this, &TFrm_Other::Btn_DelClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(Tab_Lists, &QTabWidget::currentChanged, this, &TFrm_Other::Tab_ListsChange);
}

bool TFrm_Other::loadPage(Page page)
{
    TFrm_Data *data = Frm_Data();
    m_page = page;
    if (!data->OpenSql(data->Qry_Other, DictionaryLists::statement(page))) {
        Messages::error(data->lastError(), this);
        return false;
    }
    return BindGridColumnsOrReport(Grids[page], data->Qry_Other, gridKey(page));
}

bool TFrm_Other::postPending()
{
    commitOpenEditor(currentGrid());
    Dataset *ds = Frm_Data()->Qry_Other;
    if (!ds->isEditing() || ds->post())
        return true;
    Messages::error(ds->lastError(), this);
    return false;
}

void TFrm_Other::Tab_ListsChange(int index)
{
    if (m_switching || index < 0 || index >= DictionaryLists::PageCount || index == m_page)
        return;
    // The shared query is about to be reloaded: store the row being typed
    // first, and stay on the list when that fails so nothing typed is lost.
    if (!postPending()) {
        m_switching = true;
        Tab_Lists->setCurrentIndex(m_page);
        m_switching = false;
        return;
    }
    const Page page = Page(index);
    loadPage(page);
    if (page == DictionaryLists::ProductName)
        setWindowTitle(QStringLiteral("品名管理"));
    else if (page == DictionaryLists::Counter)
        setWindowTitle(QStringLiteral("柜台管理"));
}

void TFrm_Other::Btn_AddClick()
{
    if (!postPending())
        return;
    Dataset *ds = Frm_Data()->Qry_Other;
    if (!ds->isOpen())
        return;
    const QString cataid = DictionaryLists::cataid(m_page);
    bool ok = ds->append();
    if (ok && !cataid.isEmpty())
        ok = ds->setFieldValue(QStringLiteral("Cataid"), cataid);
    if (ok)
        ok = ds->setFieldValue(QStringLiteral("Name"), QStringLiteral(""));   // empty text, not NULL
    if (ok)
        ok = ds->post();
    if (!ok) {
        const QString error = ds->lastError();
        ds->cancel();
        Messages::error(error, this);
        return;
    }
    // Straight into the name of the new row.
    DataGrid *grid = currentGrid();
    int column = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->fieldOf(c).compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0)
            column = c;
    const QModelIndex cell = grid->model()->index(ds->currentRow(), column);
    if (cell.isValid() && isVisible()) {
        grid->view()->setCurrentIndex(cell);
        grid->view()->edit(cell);
    }
}

void TFrm_Other::Btn_DelClick()
{
    if (!Btn_Del->isEnabled())
        return;
    commitOpenEditor(currentGrid());
    Dataset *ds = Frm_Data()->Qry_Other;
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    if (Messages::box(this, QStringLiteral("您确定要删除这条记录吗？"), QStringLiteral("删除记录"),
                      Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    if (!ds->deleteCurrent())
        Messages::error(ds->lastError(), this);
}

void TFrm_Other::done(int result)
{
    // Closing stores the row being typed; a failure is reported and the
    // unsaved text given up, so the dialog can always be closed.
    if (!postPending())
        Frm_Data()->Qry_Other->cancel();
    QDialog::done(result);
}
