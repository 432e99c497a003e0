#include "ui/customers/U_Custom.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "core/db/SqlDialect.h"
#include "core/db/U_Data.h"
#include "ui/widgets/U_Field.h"
#include "ui/widgets/Shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A drop-down list that refills itself each time it drops down.
class RefillingCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

QAction *command(Command c)
{
    return Shell::instance() ? Shell::instance()->action(c) : nullptr;
}

// Runs a command of the main window, as its menu entry does.
void runCommand(Command c)
{
    if (Shell *shell = Shell::instance())
        shell->run(c);
}

// The add, edit and delete commands of a detail page.
std::array<Command, 3> detailCommands(const QString &prefix)
{
    if (prefix == u"Contact")
        return {Command::AddContact, Command::EditContact, Command::DelContact};
    if (prefix == u"Schedule")
        return {Command::AddSchedule, Command::EditSchedule, Command::DelSchedule};
    if (prefix == u"Bill")
        return {Command::AddBill, Command::EditBill, Command::DelBill};
    return {Command::addxs, Command::editxs, Command::delexs};
}

bool seesAll()
{
    return CurrentOperator().right(RightPos::SeeAll);
}

QVariantMap operatorParam()
{
    return {{QStringLiteral("op"), CurrentOperator().UserName}};
}

// "刷新": the grid's query again with its current statement (a quick filter
// stays in force) and its sort, the columns bound afresh with their sort
// markers; a failure is reported.
void refreshGrid(DataGrid *grid, const QString &key, QWidget *owner)
{
    const QList<DataGrid::SortMarker> markers = grid->sortMarkers();
    if (!grid->dataset()->refresh()) {
        Messages::error(grid->dataset()->lastError(), owner);
        return;
    }
    BindGridColumnsOrReport(grid, grid->dataset(), key);
    grid->restoreSortMarkers(markers);
}

QToolButton *commandButton(QWidget *parent, Command name)
{
    auto *b = new QToolButton(parent);
    if (QAction *a = command(name))
        b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(64);
    return b;
}

} // namespace

TFrm_Custom::TFrm_Custom(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("用户信息"));

    auto *combo = new RefillingCombo(this);
    combo->addItem(QStringLiteral("客户姓名"));
    combo->beforePopup = [this] { fillSearchFields(); };
    combo->setMinimumWidth(120);
    Combo_Field = combo;
    Edit_Text = new QLineEdit(this);
    Edit_Text->setMinimumWidth(180);
    Btn_Search = new QPushButton(QStringLiteral("查询(&S)"), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询条件"), this));
    top->addWidget(Combo_Field);
    top->addWidget(new QLabel(QStringLiteral("包含"), this));
    top->addWidget(Edit_Text);
    top->addWidget(Btn_Search);
    top->addSpacing(24);
    for (Command c : {Command::AddCust, Command::EditCust, Command::DelCust})
        top->addWidget(commandButton(this, c));
    top->addStretch();

    Grid_Cust = new DataGrid(this);
    auto *left = new QTabWidget(this);
    left->addTab(Grid_Cust, QStringLiteral("用户资料"));

    Grid_Contact = new DataGrid(this);
    Grid_Schedule = new DataGrid(this);
    Grid_Bill = new DataGrid(this);
    Grid_xs = new DataGrid(this);
    Tab_Detail = new QTabWidget(this);
    Tab_Detail->addTab(detailPage(Grid_Contact, QStringLiteral("Contact"), QStringLiteral("contact")), QStringLiteral("回访记录"));
    Tab_Detail->addTab(detailPage(Grid_Schedule, QStringLiteral("Schedule"), QStringLiteral("Schedule")), QStringLiteral("维修记录"));
    Tab_Detail->addTab(detailPage(Grid_Bill, QStringLiteral("Bill"), QStringLiteral("bill")), QStringLiteral("投诉记录"));
    Tab_Detail->addTab(detailPage(Grid_xs, QStringLiteral("xs"), QStringLiteral("xs")), QStringLiteral("销售记录"));

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(Tab_Detail);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(split);

    TFrm_Data *d = Frm_Data();
    Grid_Cust->setDataset(d->Qry_Cust);
    Grid_Contact->setDataset(d->Qry_Contact);
    Grid_Schedule->setDataset(d->Qry_Schedule);
    Grid_Bill->setDataset(d->Qry_Bill);
    Grid_xs->setDataset(d->Qry_xs);
    for (DataGrid *g : {Grid_Contact, Grid_Schedule, Grid_Bill, Grid_xs})
        g->setSortEnabled(false);

    // Customer grid: popup menu, sorting, mouse and keys.
    auto *menu = new QMenu(this);
    for (Command c : {Command::AddCust, Command::EditCust, Command::DelCust})
        if (QAction *a = command(c))
            menu->addAction(a);
    menu->addSeparator();
    if (QAction *a = command(Command::SearchCust))
        menu->addAction(a);
    menu->addSeparator();
    QAction *refresh = menu->addAction(QStringLiteral("刷新"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh);
    connect(refresh, &QAction::triggered, this, [this] { refreshGrid(Grid_Cust, QStringLiteral("Custom"), this); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [] { runCommand(Command::ShowField_Cust); });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid_Cust, QStringLiteral("Custom"), true); });
    menu->addSeparator();
    QMenu *exportMenu = menu->addMenu(QStringLiteral("导出数据"));
    exportMenu->setObjectName(QStringLiteral("Menu_Export"));
    if (QAction *a = command(Command::ExportCustCSV))
        exportMenu->addAction(a);
    Grid_Cust->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_Cust->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid_Cust->view()->viewport()->mapToGlobal(p)); });
    connect(Grid_Cust, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_Cust, Frm_Data()->Qry_Cust); });
    connect(Grid_Cust, &DataGrid::rowDoubleClicked, this, [] { runCommand(Command::EditCust); });
    connect(Grid_Cust, &DataGrid::keyPressed, this, [](QKeyEvent *e, bool *handled) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            runCommand(Command::EditCust);
            *handled = true;
        } else if (e->key() == Qt::Key_Delete) {
            runCommand(Command::DelCust);
            *handled = true;
        }
    });

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_Custom::Btn_SearchClick);
    connect(Edit_Text, &QLineEdit::returnPressed, this, &TFrm_Custom::Btn_SearchClick);
    connect(Tab_Detail, &QTabWidget::currentChanged, this, &TFrm_Custom::detailTabChanged);
}

TFrm_Custom::~TFrm_Custom() = default;

TFrm_Custom *TFrm_Custom::instance()
{
    return Shell::instance() ? Shell::instance()->findChildWindow<TFrm_Custom>() : nullptr;
}

QWidget *TFrm_Custom::detailPage(DataGrid *grid, const QString &prefix, const QString &key)
{
    const auto [add, edit, del] = detailCommands(prefix);
    auto *page = new QWidget(this);
    auto *strip = new QHBoxLayout;
    for (Command c : {add, edit, del})
        strip->addWidget(commandButton(page, c));
    strip->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(strip);
    layout->addWidget(grid);

    auto *menu = new QMenu(page);
    for (Command c : {add, edit, del})
        if (QAction *a = command(c))
            menu->addAction(a);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [this, key] {
        TFrm_Field dlg(key, this);
        dlg.exec();
    });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [grid, key] { SaveGridColumns(grid, key, true); });
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this,
            [this, grid, key] { refreshGrid(grid, key, this); });
    grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->view(), &QWidget::customContextMenuRequested, this,
            [grid, menu](const QPoint &p) { menu->popup(grid->view()->viewport()->mapToGlobal(p)); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [edit] { runCommand(edit); });
    if (prefix != u"Contact")
        connect(grid, &DataGrid::keyPressed, this, [del](QKeyEvent *e, bool *handled) {
            if (e->key() == Qt::Key_Delete) {
                runCommand(del);
                *handled = true;
            }
        });
    return page;
}

QList<int> TFrm_Custom::markedCustomerRows() const
{
    const QModelIndexList rows = Grid_Cust->view()->selectionModel()
                                     ? Grid_Cust->view()->selectionModel()->selectedRows()
                                     : QModelIndexList();
    return rows.isEmpty() ? QList<int>() : Grid_Cust->selectedRows();
}

void TFrm_Custom::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void TFrm_Custom::FormShow()
{
    const TCurrentOperator &op = CurrentOperator();
    if (QMenu *m = findChild<QMenu *>(QStringLiteral("Menu_Export")))
        m->setEnabled(op.right(RightPos::ExportCust));
    Btn_Search->setEnabled(op.right(RightPos::SearchCust));
    Edit_Text->clear();

    TFrm_Data *d = Frm_Data();
    bool ok = seesAll() ? d->OpenSql(d->Qry_Cust, QStringLiteral("Select  * from Custom order by custid  desc"))
                        : d->OpenSql(d->Qry_Cust, QStringLiteral("Select  * from Custom where F_User=:op order by custid  desc"),
                                     operatorParam());
    if (!ok)
        Messages::error(d->lastError(), this);
    showCustomerCount();
    ok = seesAll() ? d->OpenSql(d->Qry_Contact, QStringLiteral("Select * From Contact where CustCode=:CustCode"))
                   : d->OpenSql(d->Qry_Contact, QStringLiteral("Select * From Contact where CustCode=:CustCode and F_User=:op"),
                                operatorParam());
    ok = (seesAll() ? d->OpenSql(d->Qry_Schedule, QStringLiteral("Select * From T_Schedule where CustCode=:CustCode"))
                    : d->OpenSql(d->Qry_Schedule, QStringLiteral("Select * From T_Schedule where CustCode=:CustCode and F_User=:op"),
                                 operatorParam()))
         && ok;
    if (!ok)
        Messages::error(d->lastError(), this);
    BindGridColumnsOrReport(Grid_Cust, d->Qry_Cust, QStringLiteral("Custom"));
    BindGridColumnsOrReport(Grid_Contact, d->Qry_Contact, QStringLiteral("Contact"));
    BindGridColumnsOrReport(Grid_Schedule, d->Qry_Schedule, QStringLiteral("Schedule"));
}

void TFrm_Custom::showCustomerCount()
{
    Shell::showStatus(2, QStringLiteral("当前共有 %1 条用户记录").arg(Frm_Data()->Qry_Cust->recordCount()));
}

void TFrm_Custom::detailTabChanged(int index)
{
    TFrm_Data *d = Frm_Data();
    struct Tab { Dataset *ds; DataGrid *grid; const char *sql; const char *key; };
    const Tab tabs[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {d->Qry_Schedule, Grid_Schedule, "select * from T_Schedule where CustCode=:CustCode", "Schedule"},
        {d->Qry_Bill, Grid_Bill, "select * from T_Bill where CustCode=:CustCode", "Bill"},
        {d->Qry_xs, Grid_xs, "select * from T_SALE where CustCode=:CustCode", "XS"},
    };
    if (index <= 0 || index >= int(std::size(tabs)))
        return;
    const Tab &t = tabs[index];
    if (!d->OpenSql(t.ds, QString::fromLatin1(t.sql)))
        Messages::error(d->lastError(), this);
    BindGridColumnsOrReport(t.grid, t.ds, QString::fromLatin1(t.key));
}

void TFrm_Custom::fillSearchFields()
{
    const QString current = Combo_Field->currentText();
    Combo_Field->clear();
    QSqlQuery q(Frm_Data()->ADOConnection1());
    if (q.exec(QStringLiteral("select Name from T_Fieldshow where lower(tablename)='custom' order by ID")))
        while (q.next())
            Combo_Field->addItem(q.value(0).toString());
    Combo_Field->setCurrentIndex(qMax(0, Combo_Field->findText(current)));
}

void TFrm_Custom::Btn_SearchClick()
{
    // Enter in the search text runs here too: without the search right
    // (the button disabled) it does nothing.
    if (!Btn_Search->isEnabled())
        return;
    if (Combo_Field->currentText().trimmed().isEmpty()) {
        Messages::box(this, QStringLiteral("请选择一种查询条件进行查询！"), QStringLiteral("提示"), Messages::Icon::Information);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Btn_Search->setEnabled(false);
    // The column comes from the metadata; it must be a real column of Custom.
    QSqlQuery q(Frm_Data()->ADOConnection1());
    q.prepare(QStringLiteral("select Field from T_FieldShow where lower(tablename)='custom' and Name=? order by ID"));
    q.addBindValue(Combo_Field->currentText());
    const QString named = q.exec() && q.next() ? q.value(0).toString() : QString();
    const QString column = SqlDialect::checkedColumn(Frm_Data()->ADOConnection1(), QStringLiteral("Custom"), named);
    bool ok = false;
    if (column.isEmpty()) {
        Messages::error(QStringLiteral("查询条件“%1”没有对应的用户资料字段（%2）").arg(Combo_Field->currentText(), named), this);
    } else {
        QVariantMap params{{QStringLiteral("pattern"), u'%' + Edit_Text->text() + u'%'}};
        QString sql = QStringLiteral("Select * from custom where %1 like :pattern").arg(column);
        if (!seesAll()) {
            sql += QStringLiteral(" and F_User=:op");
            params.insert(operatorParam());
        }
        sql += QStringLiteral(" order by custid  desc");
        ok = Frm_Data()->OpenSql(Frm_Data()->Qry_Cust, sql, params);
        if (!ok)
            Messages::error(Frm_Data()->lastError(), this);
    }
    if (ok) {
        BindGridColumnsOrReport(Grid_Cust, Frm_Data()->Qry_Cust, QStringLiteral("Custom"));
        showCustomerCount();
    }
    Btn_Search->setEnabled(CurrentOperator().right(RightPos::SearchCust));
    QApplication::restoreOverrideCursor();
}

void TFrm_Custom::reloadAll()
{
    TFrm_Data *d = Frm_Data();
    d->Qry_Contact->setMaster(d->Qry_Cust, QStringLiteral("CustCode"));
    const bool ok = seesAll() ? d->OpenSql(d->Qry_Cust, QStringLiteral("Select * from Custom"))
                              : d->OpenSql(d->Qry_Cust, QStringLiteral("Select * from Custom where F_User=:op"), operatorParam());
    if (!ok)
        Messages::error(d->lastError(), this);
    d->Qry_Schedule->setMaster(d->Qry_Cust, QStringLiteral("CustCode"));
    BindGridColumnsOrReport(Grid_Cust, d->Qry_Cust, QStringLiteral("Custom"));
}
