/*
 * A dialog that lists the goods of the shared query Frm_Data()->Qry_Goods in a read-only grid,
 * next to a goods category tree. On the first show it checks the operator's rights, opens every
 * goods row, binds the grid and loads the tree. Clicking a tree node reopens the same query with a
 * category filter, and closing the dialog saves the grid's columns. The query is shared, so any
 * other code that reopens Qry_Goods changes what this grid shows. Such code then calls showList
 * through instance() so that the columns are bound again and the count in the status bar is
 * brought up to date.
 */
#include "ui/sales/U_Goods.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"
#include "core/sales/Goods.h"
#include "ui/sales/SalesCommands.h"
#include "ui/sales/U_S_Goods.h"
#include "ui/widgets/CategoryTreeView.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// QPointer clears itself when the dialog is destroyed, so instance() gives null rather than a
// dangling pointer once the list is gone. A second list constructed later replaces the first here.
QPointer<TFrm_Goods> g_goods;
// Key for the column layout; showList binds with it and done saves with it, so a saved layout is
// read back on the next open.
const QString GridKey = QStringLiteral("Goods");
} // namespace

TFrm_Goods *TFrm_Goods::instance()
{
    // Null when no goods list is open; callers such as the search dialog must check before calling
    // showList.
    return g_goods;
}

TFrm_Goods::TFrm_Goods(QWidget *parent) : QDialog(parent)
{
    // Registered in the constructor rather than on show, so instance() finds the list even before
    // it is first shown.
    g_goods = this;
    setWindowTitle(QStringLiteral("商品管理"));
    Label_Title = new QLabel(QStringLiteral("商品资料"), this);
    QFont f = Label_Title->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    Label_Title->setFont(f);

    // These three buttons come from SalesCommands for the shared goods commands; the other three
    // are wired to this dialog's own slots below.
    Btn_Add = SalesCommands::button(Command::AddGoods, QStringLiteral("新增&A"), this);
    Btn_Edit = SalesCommands::button(Command::EditGoods, QStringLiteral("编辑&E"), this);
    Btn_Del = SalesCommands::button(Command::DelGoods, QStringLiteral("删除&D"), this);
    Btn_Search = new QPushButton(QStringLiteral("查找&S"), this);
    Btn_Excel = new QPushButton(QStringLiteral("Excel"), this);
    Btn_Print = new QPushButton(QStringLiteral("打印&P"), this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Grid_Goods = new DataGrid(this);
    Grid_Goods->setReadOnly(true);
    // The grid is bound to the shared query here, but the query is not opened until showEvent.
    Grid_Goods->setDataset(Frm_Data()->Qry_Goods);
    Grid_Goods->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label_Title);
    buttons->addStretch();
    for (QPushButton *b : {Btn_Add, Btn_Edit, Btn_Del, Btn_Search, Btn_Excel, Btn_Print})
        buttons->addWidget(b);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(Grid_Goods);
    // Only the grid takes extra width when the dialog grows; 220 and 760 are the starting widths
    // of the tree and the grid.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 760});
    auto *top = new QVBoxLayout(this);
    top->addLayout(buttons);
    top->addWidget(split, 1);
    top->addWidget(StatusBar1);
    resize(1000, 600);

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_Goods::Btn_SearchClick);
    connect(Btn_Excel, &QPushButton::clicked, this, &TFrm_Goods::Btn_ExcelClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_Goods::Btn_PrintClick);
    // A single click filters here, whereas the goods picker filters on a double click.
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TFrm_Goods::TreeView1Click);
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("刷新"), this, &TFrm_Goods::reloadTree);
        // The category command is added only when SalesCommands returns an action for it.
        if (QAction *a = SalesCommands::action(Command::Goods_Category))
            menu.addAction(a);
        menu.exec(TreeView1->viewport()->mapToGlobal(at));
    });
    connect(Grid_Goods, &DataGrid::rowDoubleClicked, this, [] { SalesCommands::run(Command::EditGoods); });
    connect(Grid_Goods->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        for (Command c : {Command::AddGoods, Command::EditGoods, Command::DelGoods})
            if (QAction *a = SalesCommands::action(c))
                menu.addAction(a);
        menu.exec(Grid_Goods->view()->viewport()->mapToGlobal(at));
    });
    // A change to the sort marks on the grid is passed to ApplyGridSort together with the query
    // itself.
    connect(Grid_Goods, &DataGrid::sortMarkingChanged, this,
            [this] { ApplyGridSort(Grid_Goods, Frm_Data()->Qry_Goods); });
}

TFrm_Goods::~TFrm_Goods() = default;

void TFrm_Goods::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends showEvent again each time the dialog is shown again, so m_shown limits the loading
    // to the first show and a later show keeps the current category filter.
    if (m_shown)
        return;
    m_shown = true;
    const TCurrentOperator &op = CurrentOperator();
    // Rights 16, 14 and 13 are read once, at the first show; later changes to the operator are not
    // applied to the buttons.
    Btn_Excel->setEnabled(op.right(16));
    Btn_Search->setEnabled(op.right(14));
    Btn_Print->setEnabled(op.right(13));
    // A failed open is reported, but showList and the tree still run, so the grid shows the closed
    // query with a count of 0.
    if (!Frm_Data()->OpenSql(Frm_Data()->Qry_Goods, Goods::allStatement()))
        Messages::error(Frm_Data()->lastError(), this);
    showList();
    reloadTree();
}

void TFrm_Goods::done(int result)
{
    // Saving before QDialog::done covers accept, reject and the close box alike, since each of
    // them ends in done.
    SaveGridColumns(Grid_Goods, GridKey, false);
    QDialog::done(result);
}

void TFrm_Goods::showList()
{
    BindGridColumnsOrReport(Grid_Goods, Frm_Data()->Qry_Goods, GridKey);
    // A query that failed to open is counted as 0 instead of reading recordCount from a closed
    // dataset.
    const int count = Frm_Data()->Qry_Goods->isOpen() ? Frm_Data()->Qry_Goods->recordCount() : 0;
    StatusBar1->showMessage(QStringLiteral("当前共有 %1 条商品记录").arg(count));
}

void TFrm_Goods::reloadTree()
{
    LoadCategoryTree(QStringLiteral("Goods_Category"), QStringLiteral("商品分类"), TreeView1);
}

void TFrm_Goods::TreeView1Click(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok;
    // A node without a parent is the root and shows every goods row. A child node filters by its
    // code, and categoryStatement fills params for that filter.
    if (!item->parent()) {
        ok = Frm_Data()->OpenSql(Frm_Data()->Qry_Goods, Goods::allStatement());
    } else {
        QVariantMap params;
        const QString sql = Goods::categoryStatement(CategoryNodeCode(item), &params);
        ok = Frm_Data()->OpenSql(Frm_Data()->Qry_Goods, sql, params);
    }
    // showList runs before the error message, so the count matches the query even when it failed
    // to open.
    showList();
    // The wait cursor is restored before any error box, so the box does not appear under a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok)
        Messages::error(Frm_Data()->lastError(), this);
}

void TFrm_Goods::Btn_SearchClick()
{
    // The search dialog reopens Qry_Goods and calls showList on this list itself, so nothing needs
    // to be done after exec returns.
    TFrm_S_Goods dlg(this);
    dlg.exec();
}

void TFrm_Goods::Btn_ExcelClick()
{
    // The export reads the shared query's rows through this grid's columns.
    ExportGridToXls(Frm_Data()->Qry_Goods, Grid_Goods);
}

void TFrm_Goods::Btn_PrintClick()
{
    Grid_Goods->printPreview(QStringLiteral("货品列表"));
}
