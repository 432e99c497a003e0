/*
 * Builds the customer browser window: a search strip, the customer grid on Qry_Cust, and a tab of
 * detail grids for contacts, schedules, bills and sales, all bound to datasets held by Frm_Data.
 * Its buttons, popup menus, double clicks and keys run the shell's commands through the shell's
 * actions, so the add, edit and delete work stays in those commands. When the browser is first
 * shown, it opens the customer list for the operator's scope and binds the columns; the schedule,
 * bill and sales tabs open their dataset each time they are chosen. Search, refresh and reloadAll
 * reopen Qry_Cust, and the status bar count follows that dataset's reset, insert and remove
 * signals.
 */
#include "ui/customers/U_Custom.h"
#include "ui/widgets/LimitedInput.h"
#include "core/customers/CustomerLists.h"
#include "ui/widgets/FirstShow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A drop-down list that refills itself each time it drops down.
class RefillingCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Called just before the list drops down; while it is empty the combo behaves as a plain
    // QComboBox.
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
    // Null while there is no shell, so every caller checks the action before using it.
    return Shell::instance() ? Shell::instance()->action(c) : nullptr;
}

// Runs a command of the main window, as its menu entry does.
void runCommand(Command c)
{
    // Without a shell, the key or click that asked for the command has no effect.
    if (Shell *shell = Shell::instance())
        shell->run(c);
}

// The add, edit and delete commands of a detail page.
std::array<Command, 3> detailCommands(const QString &prefix)
{
    // Any prefix other than the three named falls through to the sales commands, so the xs page
    // and any unlisted prefix both get them.
    if (prefix == u"Contact")
        return {Command::AddContact, Command::EditContact, Command::DelContact};
    if (prefix == u"Schedule")
        return {Command::AddSchedule, Command::EditSchedule, Command::DelSchedule};
    if (prefix == u"Bill")
        return {Command::AddBill, Command::EditBill, Command::DelBill};
    return {Command::addxs, Command::editxs, Command::delexs};
}

// "刷新": the grid's query again with its current statement (a quick filter
// stays in force) and its sort, the columns bound afresh with their sort
// markers; a failure is reported.
void refreshGrid(DataGrid *grid, const QString &key, QWidget *owner)
{
    // The markers are saved first because the columns are bound again below; restoring them last
    // keeps the same sort shown as before the refresh.
    const QList<DataGrid::SortMarker> markers = grid->sortMarkers();
    if (!grid->dataset()->refresh()) {
        Messages::error(grid->dataset()->lastError(), owner);
        // On failure the grid's columns and sort markers are left untouched.
        return;
    }
    BindGridColumnsOrReport(grid, grid->dataset(), key);
    grid->restoreSortMarkers(markers);
}

QToolButton *commandButton(QWidget *parent, Command name)
{
    // The button takes over the shell's action, so its text, enabled state and shortcut follow the
    // command; with no shell it stays a blank button.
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
    // The callback maximizes the enclosing MDI subwindow, if the browser sits in one, and then
    // runs FormShow to open and bind the lists.
    new FirstShow(this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    });
    setWindowTitle(QStringLiteral("用户信息"));

    auto *combo = new RefillingCombo(this);
    combo->addItem(QStringLiteral("客户姓名"));
    // The field captions are filled when the list drops down, not here; until then only the
    // customer-name caption is offered.
    combo->beforePopup = [this] { fillSearchFields(); };
    combo->setMinimumWidth(120);
    // A list of every column would cover the screen: about 20 entries show,
    // the rest by the scroll bar (the style's own popup ignores the limit).
    combo->setMaxVisibleItems(20);
    combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    Combo_Field = combo;
    Edit_Text = new QLineEdit(this);
    Edit_Text->setMinimumWidth(180);
    // As long as the longest column it may search (the customer's name).
    limitToColumn(Edit_Text, QStringLiteral("Custom"), QStringLiteral("Company"), QStringLiteral("查询内容"));
    Btn_Search = new QPushButton(QStringLiteral("查询(&S)"), this);

    // The commands' shortcuts (Ctrl+E 修改, ...) reach the commands while
    // the focus is in the search text, except the text box's own editing
    // keys (select all, copy, paste, cut, undo, redo), which stay its own.
    Edit_Text->installEventFilter(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询条件"), this));
    top->addWidget(Combo_Field);
    top->addWidget(new QLabel(QStringLiteral("包含"), this));
    top->addWidget(Edit_Text);
    top->addWidget(Btn_Search);
    top->addSpacing(24);
    // These buttons share the shell's actions with the popup menu below, so both become enabled or
    // disabled together.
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
    // The prefix picks the page's add, edit and delete commands; the key names the column layout
    // used by the column dialog, column saving and refresh.
    Tab_Detail->addTab(detailPage(Grid_Contact, QStringLiteral("Contact"), QStringLiteral("contact")), QStringLiteral("回访记录"));
    Tab_Detail->addTab(detailPage(Grid_Schedule, QStringLiteral("Schedule"), QStringLiteral("Schedule")), QStringLiteral("维修记录"));
    Tab_Detail->addTab(detailPage(Grid_Bill, QStringLiteral("Bill"), QStringLiteral("bill")), QStringLiteral("投诉记录"));
    Tab_Detail->addTab(detailPage(Grid_xs, QStringLiteral("xs"), QStringLiteral("xs")), QStringLiteral("销售记录"));

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(Tab_Detail);
    // The customer side gets three parts of any extra width to the details' two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(split);

    TFrm_Data *d = Frm_Data();
    // The status bar's count follows the list shown, whoever reopens it.
    for (auto signal : {&Dataset::reset, &Dataset::rowsInserted, &Dataset::rowRemoved})
        connect(d->Qry_Cust, signal, this, &TFrm_Custom::showCustomerCount);
    Grid_Cust->setDataset(d->Qry_Cust);
    Grid_Contact->setDataset(d->Qry_Contact);
    Grid_Schedule->setDataset(d->Qry_Schedule);
    Grid_Bill->setDataset(d->Qry_Bill);
    Grid_xs->setDataset(d->Qry_xs);
    // Only the customer grid is sortable by header, since only it passes its sort on to its query.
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
    // F5 works anywhere in the browser because the action is also added to the window itself with
    // a widget-with-children context, not only to the menu.
    QAction *refresh = menu->addAction(QStringLiteral("刷新"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(refresh);
    connect(refresh, &QAction::triggered, this, [this] { refreshGrid(Grid_Cust, QStringLiteral("Custom"), this); });
    menu->addSeparator();
    // Runs the ShowField_Cust command rather than opening the dialog here, so the customer list's
    // column dialog is opened in one place.
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [] { runCommand(Command::ShowField_Cust); });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid_Cust, QStringLiteral("Custom"), true); });
    menu->addSeparator();
    QMenu *exportMenu = menu->addMenu(QStringLiteral("导出数据"));
    // The object name lets FormShow find this submenu and disable it for operators without the
    // export right.
    exportMenu->setObjectName(QStringLiteral("Menu_Export"));
    if (QAction *a = command(Command::ExportCustCSV))
        exportMenu->addAction(a);
    Grid_Cust->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click point is in viewport coordinates, so it is mapped from the viewport to place the
    // menu under the mouse.
    connect(Grid_Cust->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid_Cust->view()->viewport()->mapToGlobal(p)); });
    // A change of the header's sort marking is passed to Qry_Cust through ApplyGridSort, so the
    // query's order follows the grid.
    connect(Grid_Cust, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_Cust, Frm_Data()->Qry_Cust); });
    connect(Grid_Cust, &DataGrid::rowDoubleClicked, this, [] { runCommand(Command::EditCust); });
    // Enter edits and Delete deletes, through the shell commands; handled is set only for those
    // keys, and other keys leave it untouched.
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
    // Enter in the search text and the button run the same search; Btn_SearchClick checks the
    // button's enabled state, so Enter obeys the search right too.
    connect(Edit_Text, &QLineEdit::returnPressed, this, &TFrm_Custom::Btn_SearchClick);
    connect(Tab_Detail, &QTabWidget::currentChanged, this, &TFrm_Custom::detailTabChanged);
}

TFrm_Custom::~TFrm_Custom() = default;

TFrm_Custom *TFrm_Custom::instance()
{
    // Null when there is no shell or the browser is not open, so callers such as the delete and
    // export commands check it.
    return Shell::instance() ? Shell::instance()->findChildWindow<TFrm_Custom>() : nullptr;
}

QWidget *TFrm_Custom::detailPage(DataGrid *grid, const QString &prefix, const QString &key)
{
    // The three commands come back in add, edit, delete order, which the strip, the menu and the
    // key handler below rely on.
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
    // Detail pages open their column dialog directly with their own key, unlike the customer grid,
    // which goes through a shell command.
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
    // A double click on a detail row runs that page's edit command.
    connect(grid, &DataGrid::rowDoubleClicked, this, [edit] { runCommand(edit); });
    // The Contact page gets no Delete key handler, so Delete there is left to the grid; its delete
    // command stays reachable by button and menu.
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
    // selectionModel can be null before the view has a model, so it is checked first.
    const QModelIndexList rows = Grid_Cust->view()->selectionModel()
                                     ? Grid_Cust->view()->selectionModel()->selectedRows()
                                     : QModelIndexList();
    // An empty selection gives an empty list, which makes CustomersToDelete fall back to the
    // current row; otherwise the grid's own list of selected rows is returned.
    return rows.isEmpty() ? QList<int>() : Grid_Cust->selectedRows();
}

void TFrm_Custom::FormShow()
{
    const TCurrentOperator &op = CurrentOperator();
    // Rights are read from the current operator each time FormShow runs, and the export submenu
    // and search button follow them.
    if (QMenu *m = findChild<QMenu *>(QStringLiteral("Menu_Export")))
        m->setEnabled(op.right(RightPos::ExportCust));
    Btn_Search->setEnabled(op.right(RightPos::SearchCust));
    Edit_Text->clear();

    TFrm_Data *d = Frm_Data();
    QString error;
    // A failed open is reported but does not stop the count and column binding that follow.
    if (!CustomerLists::openBrowser(d, CustomerLists::operatorScope(), &error))
        Messages::error(error, this);
    showCustomerCount();
    // Only the customer, contact and schedule grids are bound here; the bill and sales grids are
    // bound when their tab is chosen.
    BindGridColumnsOrReport(Grid_Cust, d->Qry_Cust, QStringLiteral("Custom"));
    BindGridColumnsOrReport(Grid_Contact, d->Qry_Contact, QStringLiteral("Contact"));
    BindGridColumnsOrReport(Grid_Schedule, d->Qry_Schedule, QStringLiteral("Schedule"));
}

namespace {
const QKeySequence::StandardKey kEditingKeys[] = {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Paste,
                                                  QKeySequence::Cut,       QKeySequence::Undo, QKeySequence::Redo};
} // namespace

bool TFrm_Custom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && Shell::instance()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool editingKey = std::any_of(std::begin(kEditingKeys), std::end(kEditingKeys),
                                            [key](QKeySequence::StandardKey k) { return key->matches(k); });
        // Only keys with Ctrl or Alt are considered, so plain typing and Shift combinations always
        // stay with the text box.
        if (!editingKey && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QKeySequence pressed(key->keyCombination());
            // Every enabled action under the main widget is searched, and a match ignores the
            // override so that Qt delivers the key as that shortcut. For example, Ctrl+E bound to
            // an enabled action runs its command, while Ctrl+C matches Copy and stays with the
            // text.
            for (const QAction *a : Shell::instance()->widget()->findChildren<QAction *>())
                if (a->isEnabled() && a->shortcut() == pressed) {
                    event->ignore();   // not the text box's: the shortcut runs the command
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrm_Custom::showCustomerCount()
{
    // The count is Qry_Cust's recordCount as last opened or filtered, so after a search it counts
    // only the matches.
    Shell::showStatus(2, QStringLiteral("当前共有 %1 条用户记录").arg(Frm_Data()->Qry_Cust->recordCount()));
}

void TFrm_Custom::detailTabChanged(int index)
{
    TFrm_Data *d = Frm_Data();
    // Each entry ties a tab index to its dataset, grid, table and column key; entry 0, the contact
    // tab, is empty and is never opened here.
    struct Tab { Dataset *ds; DataGrid *grid; const char *table; const char *key; };
    const Tab tabs[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {d->Qry_Schedule, Grid_Schedule, "T_Schedule", "Schedule"},
        {d->Qry_Bill, Grid_Bill, "T_Bill", "Bill"},
        {d->Qry_xs, Grid_xs, "T_SALE", "XS"},
    };
    // Indexes outside 1 to 3, including the contact tab at 0 and -1 when no tab is current, do
    // nothing. For example, index 2 opens Qry_Bill from T_Bill and binds Grid_Bill with the Bill
    // key.
    if (index <= 0 || index >= int(std::size(tabs)))
        return;
    const Tab &t = tabs[index];
    QString error;
    // A failed open is reported, and the columns are still bound afterwards.
    if (!CustomerLists::openDetail(d, t.ds, QString::fromLatin1(t.table), &error))
        Messages::error(error, this);
    BindGridColumnsOrReport(t.grid, t.ds, QString::fromLatin1(t.key));
}

void TFrm_Custom::fillSearchFields()
{
    const QString current = Combo_Field->currentText();
    Combo_Field->clear();
    Combo_Field->addItems(CustomerLists::filterCaptions(Frm_Data()));
    // The chosen caption is kept across the refill; if it is no longer offered, findText gives -1
    // and qMax falls back to the first entry.
    Combo_Field->setCurrentIndex(qMax(0, Combo_Field->findText(current)));
}

void TFrm_Custom::Btn_SearchClick()
{
    // Enter in the search text runs here too: without the search right
    // (the button disabled) it does nothing.
    if (!Btn_Search->isEnabled())
        return;
    // Guards against an empty refilled list or a blank chosen caption.
    if (Combo_Field->currentText().trimmed().isEmpty()) {
        Messages::box(this, QStringLiteral("请选择一种查询条件进行查询！"), QStringLiteral("提示"), Messages::Icon::Information);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabling the button also makes Enter do nothing until the search returns, so a second
    // search cannot start meanwhile.
    Btn_Search->setEnabled(false);
    QString error;
    const bool ok = CustomerLists::filter(Frm_Data(), CustomerLists::operatorScope(), Combo_Field->currentText(),
                                          Edit_Text->text(), &error);
    if (!ok)
        Messages::error(error, this);
    if (ok) {
        // Columns are rebound and the count is updated only after a successful filter, since only
        // then was the query reopened.
        BindGridColumnsOrReport(Grid_Cust, Frm_Data()->Qry_Cust, QStringLiteral("Custom"));
        showCustomerCount();
    }
    // Restored from the right rather than simply re-enabled, so an operator without the search
    // right keeps the button disabled.
    Btn_Search->setEnabled(CurrentOperator().right(RightPos::SearchCust));
    QApplication::restoreOverrideCursor();
}

void TFrm_Custom::reloadAll()
{
    TFrm_Data *d = Frm_Data();
    QString error;
    // Opens every customer within the operator's scope, dropping any quick filter; showHome and
    // showList call this before working on the list.
    if (!CustomerLists::openAll(d, CustomerLists::operatorScope(), &error))
        Messages::error(error, this);
    BindGridColumnsOrReport(Grid_Cust, d->Qry_Cust, QStringLiteral("Custom"));
}
