/*
 * A goods picker with its own Dataset, Qry_SelectGoods, which uses the main connection's name and
 * has cached updates on, so removing a picked row changes only this list. Tree double clicks, key
 * releases in the three boxes and the refresh button all go through openList. openList reopens the
 * dataset and rebinds the columns under the key "SelectGoods". Btn_SelectClick depends on the
 * mode. PickCode stores GoodsCode in PickedCode and accepts the dialog. AddLines passes a
 * Goods::Record to the callback given to setPicked and removes the row when that callback returns
 * true. The list and the tree are loaded in the constructor; in AddLines mode, setPicked must be
 * called before the first pick.
 */
#include "ui/sales/U_SelectGoods.h"
#include "ui/widgets/LimitedInput.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "ui/sales/SalesCommands.h"
#include "ui/widgets/CategoryTreeView.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// This layout key is separate from the goods list's key, so the two grids keep their own columns.
const QString GridKey = QStringLiteral("SelectGoods");
} // namespace

TFrm_SelectGoods::TFrm_SelectGoods(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setWindowTitle(QStringLiteral("请选择商品"));
    // The picker's own list: rows picked leave it, the goods table never changes.
    Qry_SelectGoods = new Dataset(QStringLiteral("Qry_SelectGoods"), this);
    // Only the connection name is shared; the dataset itself belongs to this dialog and is
    // destroyed with it.
    Qry_SelectGoods->setConnectionName(Frm_Data()->ADOConnection1().connectionName());
    Qry_SelectGoods->setCachedUpdates(true);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Edit_Code = new QLineEdit(this);
    Edit_Name = new QLineEdit(this);
    Edit_Unit = new QLineEdit(this);
    limitToColumn(Edit_Code, QStringLiteral("T_Goods"), QStringLiteral("GoodsCode"), QStringLiteral("商品编码"));
    limitToColumn(Edit_Name, QStringLiteral("T_Goods"), QStringLiteral("GoodsName"), QStringLiteral("品名"));
    limitToColumn(Edit_Unit, QStringLiteral("T_Goods"), QStringLiteral("GoodsUnit"), QStringLiteral("款式号"));
    Grid_Goods = new DataGrid(this);
    Grid_Goods->setReadOnly(true);
    Grid_Goods->setDataset(Qry_SelectGoods);
    QTableView *view = Grid_Goods->view();
    view->setAlternatingRowColors(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    // Alternate rows get a light tint while the others stay white.
    pal.setColor(QPalette::AlternateBase, QColor(255, 251, 240));
    view->setPalette(pal);
    Btn_Select = new QPushButton(QStringLiteral("选择&S"), this);
    BitBtn1 = SalesCommands::button(Command::AddGoods, QStringLiteral("新增&A"), this);
    BitBtn2 = new QPushButton(QStringLiteral("刷新&R"), this);
    Btn_Close = new QPushButton(QStringLiteral("关闭&Q"), this);
    // Auto-default is off, so Enter while typing in a box does not press Select and pick the
    // current row.
    for (QPushButton *b : {Btn_Select, BitBtn1, BitBtn2, Btn_Close})
        b->setAutoDefault(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto *boxes = new QHBoxLayout;
    // The label texts are UTF-8 byte literals, which is why fromUtf8 converts them below.
    const std::pair<const char *, QLineEdit *> labelled[] = {
        {"商品编码", Edit_Code}, {"品名", Edit_Name}, {"款式号", Edit_Unit}};
    for (const auto &[text, edit] : labelled) {
        boxes->addWidget(new QLabel(QString::fromUtf8(text), this));
        boxes->addWidget(edit);
    }
    boxes->addStretch();
    for (QPushButton *b : {Btn_Select, BitBtn1, BitBtn2, Btn_Close})
        boxes->addWidget(b);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(boxes);
    rightLayout->addWidget(Grid_Goods, 1);
    auto *split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});
    auto *top = new QVBoxLayout(this);
    top->addWidget(split, 1);
    top->addWidget(StatusBar1);
    resize(1000, 560);

    for (QLineEdit *e : {Edit_Code, Edit_Name, Edit_Unit})
        e->installEventFilter(this);
    connect(Btn_Select, &QPushButton::clicked, this, &TFrm_SelectGoods::Btn_SelectClick);
    // A double click on a row is the same as Select, so in AddLines mode it adds the goods item
    // and removes the row.
    connect(Grid_Goods, &DataGrid::rowDoubleClicked, this, &TFrm_SelectGoods::Btn_SelectClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_SelectGoods::BitBtn2Click);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // The tree filters on a double click, not on a single click as in the goods list.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TFrm_SelectGoods::TreeView1DblClick);
    connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        // This refresh reloads only the tree; the goods list is left as it is.
        menu.addAction(QStringLiteral("刷新"), this, [this] {
            LoadCategoryTree(QStringLiteral("Goods_Category"), QStringLiteral("商品分类"), TreeView1);
        });
        if (QAction *a = SalesCommands::action(Command::Goods_Category))
            menu.addAction(a);
        menu.exec(TreeView1->viewport()->mapToGlobal(at));
    });
    connect(Grid_Goods, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_Goods, Qry_SelectGoods); });

    // The list is opened before the tree is loaded. The status bar is not set here; only a tree
    // double click writes the count.
    openList(Goods::allStatement());
    LoadCategoryTree(QStringLiteral("Goods_Category"), QStringLiteral("商品分类"), TreeView1);
}

TFrm_SelectGoods::~TFrm_SelectGoods() = default;

void TFrm_SelectGoods::openList(const QString &sql, const QVariantMap &params)
{
    // A failed open is reported, but the columns are still bound.
    if (!Qry_SelectGoods->open(sql, params))
        Messages::error(Qry_SelectGoods->lastError(), this);
    BindGridColumnsOrReport(Grid_Goods, Qry_SelectGoods, GridKey);
}

bool TFrm_SelectGoods::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease)
        search();
    return QDialog::eventFilter(watched, event);
}

void TFrm_SelectGoods::search()
{
    QVariantMap params;
    const QString sql = Goods::searchStatement(Edit_Code->text(), Edit_Name->text(), Edit_Unit->text(), &params);
    // A search replaces any category filter chosen in the tree, since each path reopens the
    // dataset on its own.
    openList(sql, params);
}

void TFrm_SelectGoods::BitBtn2Click()
{
    // Reopening all goods brings back rows removed by earlier picks, because those removals were
    // only in the cache.
    openList(Goods::allStatement());
}

void TFrm_SelectGoods::TreeView1DblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The root node shows every goods row; a child node filters by its code, and categoryStatement
    // fills params for that filter.
    if (!item->parent()) {
        openList(Goods::allStatement());
    } else {
        QVariantMap params;
        const QString sql = Goods::categoryStatement(CategoryNodeCode(item), &params);
        openList(sql, params);
    }
    StatusBar1->showMessage(QStringLiteral("当前共有 %1 条商品记录").arg(Qry_SelectGoods->recordCount()));
    QApplication::restoreOverrideCursor();
}

void TFrm_SelectGoods::Btn_SelectClick()
{
    // The list counts as empty when the dataset is closed, has no rows or has no current row.
    const bool empty = !Qry_SelectGoods->isOpen() || Qry_SelectGoods->isEmpty() || Qry_SelectGoods->currentRow() < 0;
    if (m_mode == PickCode) {
        // PickCode accepts even for an empty list and leaves PickedCode empty, so the caller must
        // check it.
        PickedCode = empty ? QString() : Qry_SelectGoods->fieldText(QStringLiteral("GoodsCode"));
        accept();
        return;
    }
    // In AddLines mode an empty list shows a message and the picker stays open.
    if (empty) {
        Messages::plain(QStringLiteral("没有商品！"), this);
        return;
    }
    const Goods::Record goods = Goods::fromCurrent(*Qry_SelectGoods);
    // Without a callback nothing happens. When the callback returns false the row stays, so it can
    // be picked again.
    if (m_picked && m_picked(goods))
        Qry_SelectGoods->deleteCurrent();
}

void TFrm_SelectGoods::done(int result)
{
    // Saving in done covers every way the dialog can close.
    SaveGridColumns(Grid_Goods, GridKey, false);
    QDialog::done(result);
}
