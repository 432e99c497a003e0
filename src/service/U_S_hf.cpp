/*
 * Builds the return-visit search form: a criteria box, a button bar and a read-only grid over the
 * V_hf view, with the shared date-range and operator-scope helpers used by both service searches.
 * On first show the form lists the whole view unfiltered. Each search turns the widgets into a
 * VisitSearchInput, then into a SearchStatement through VisitSearchStatement, and reopens the
 * Qry_hf dataset with the statement's SQL and parameters. Qry_hf and Grid_hf share that dataset,
 * and column layout, sorting, export, printing and the editor opened by a double click all work on
 * the same rows.
 */
#include "U_S_hf.h"
#include "CheckedDateEdit.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DictionaryLists.h"
#include "GridColumns.h"
#include "GridExport.h"
#include "Messages.h"
#include "Session.h"
#include "U_AddContact.h"
#include "U_Data.h"
#include "U_FieldShow.h"
#include "U_Main.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ServiceSearch {

namespace {
// Zero-padded year-month-day text sorts in the same order as the dates, so the range conditions
// can compare stored text directly.
QString iso(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Lower bound, inclusive: any stored text from the from-day onward, with or without a time after
// it, is not less than the bare day string.
void addDateFrom(SearchStatement &s, const QString &column, const QDate &from)
{
    s.add(QStringLiteral("(%1>=?)").arg(column), {iso(from)});
}

// The bound is the day after `to`, compared with a strict less-than, so a stored "…-31 17:30" on
// the last day still matches. For the last day of a month, addDays(1) rolls over to the 1st of the
// next month. The `<>''` part drops rows with an empty date, which would otherwise sort below
// every bound.
void addDateTo(SearchStatement &s, const QString &column, const QDate &to)
{
    s.add(QStringLiteral("(%1<? and %1<>'')").arg(column), {iso(to.addDays(1))});
}

// Operators holding the SeeAll right get no restriction; everyone else is limited to their own
// UserName. Both statement builders call this before adding any input condition.
void scopeToOperator(SearchStatement &s, const TCurrentOperator &op)
{
    if (!op.right(RightPos::SeeAll))
        s.restrictToOperator(op.UserName);
}

} // namespace ServiceSearch

// Conditions are added in a fixed order: operator scope, then company, phone and visitor as
// contains-matches, the visit state as an exact match on zt, and then the two date bounds, which
// apply to the Birthday column. An unchecked date picker adds nothing, whatever date it shows.
SearchStatement VisitSearchStatement(const VisitSearchInput &in, const TCurrentOperator &op)
{
    SearchStatement s(QStringLiteral("select * from V_hf where "));
    ServiceSearch::scopeToOperator(s, op);
    if (!in.company.isEmpty())
        s.addContains(QStringLiteral("Company"), in.company);
    if (!in.tel.isEmpty())
        s.addContains(QStringLiteral("tel"), in.tel);
    if (!in.visitor.isEmpty())
        s.addContains(QStringLiteral("Name"), in.visitor);
    if (!in.state.isEmpty())
        s.add(QStringLiteral("(zt =?)"), {in.state});
    if (in.fromChecked)
        ServiceSearch::addDateFrom(s, QStringLiteral("Birthday"), in.from);
    if (in.toChecked)
        ServiceSearch::addDateTo(s, QStringLiteral("Birthday"), in.to);
    return s;
}

namespace {

// Key under which this grid's column layout is loaded, bound and saved. The same key is passed to
// the field-show dialog.
const QString kGridKey = QStringLiteral("Contact1");

// autoDefault is off so no button claims the Enter key; Enter in the two line edits runs the
// search through returnPressed instead. The Expanding vertical policy lets the buttons stretch to
// the height of the criteria box.
QPushButton *barButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return b;
}

// When the form is hosted in an MDI sub-window, the frame is closed so the MDI area drops it. A
// free-standing form closes itself.
void closeChildWindow(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

} // namespace

TFrm_S_hf::TFrm_S_hf(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("回访信息查询"));

    Edit_name = new QLineEdit(this);
    Edit_lianxiren = new QLineEdit(this);
    Combo_sf = new DictComboBox(DictionaryLists::Staff, this);
    Combo_hy = new QComboBox(this);
    // The combo is editable with NoInsert, so typed text is used as the state filter but never
    // added to the list. An empty edit text leaves the state out of the search.
    Combo_hy->setEditable(true);
    Combo_hy->setInsertPolicy(QComboBox::NoInsert);
    Combo_hy->addItems({QStringLiteral("已回访"), QStringLiteral("未回访")});
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    // The pickers show the first of the current month through today, but start unchecked, so no
    // date condition applies until the user ticks one.
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    for (CheckedDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setChecked(false);
        d->setMinimumWidth(130);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_name, Edit_lianxiren, Combo_sf, Combo_hy})
        w->setMinimumWidth(150);

    auto *criteria = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(criteria);
    grid->setHorizontalSpacing(6);
    auto label = [criteria](const QString &text) {
        auto *l = new QLabel(text, criteria);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("用户名称")), 0, 0);
    grid->addWidget(Edit_name, 0, 1);
    grid->addWidget(label(QStringLiteral("用户电话")), 0, 2);
    grid->addWidget(Edit_lianxiren, 0, 3);
    grid->addWidget(label(QStringLiteral("回访人员")), 0, 4);
    grid->addWidget(Combo_sf, 0, 5);
    grid->addWidget(label(QStringLiteral("回访状态")), 1, 0);
    grid->addWidget(Combo_hy, 1, 1);
    grid->addWidget(label(QStringLiteral("回访日期")), 1, 2);
    grid->addWidget(DateTimePicker1, 1, 3);
    grid->addWidget(label(QStringLiteral("~")), 1, 4);
    grid->addWidget(DateTimePicker2, 1, 5);

    Btn_Search = barButton(this, QStringLiteral("查询&F"), QStyle::SP_FileDialogContentsView);
    Btn_Clear = barButton(this, QStringLiteral("清空&D"), QStyle::SP_DialogResetButton);
    Btn_Excel = barButton(this, QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    Btn_Print = barButton(this, QStringLiteral("打印&P"), QStyle::SP_FileIcon);
    Btn_Exit = barButton(this, QStringLiteral("退出&Q"), QStyle::SP_DialogCloseButton);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    for (QPushButton *b : {Btn_Search, Btn_Clear, Btn_Excel, Btn_Print, Btn_Exit})
        buttons->addWidget(b);

    auto *top = new QHBoxLayout;
    top->addWidget(criteria);
    top->addLayout(buttons);
    top->addStretch();

    // The dataset is parented to the form and bound to the grid, so every reopen or refresh of
    // Qry_hf updates Grid_hf.
    Qry_hf = new Dataset(QStringLiteral("Qry_hf"), this);
    Qry_hf->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    Grid_hf = new DataGrid(this);
    Grid_hf->setDataset(Qry_hf);
    Grid_hf->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(Grid_hf, 1);

    // The grid's context menu offers: edit column visibility for kGridKey, save the current column
    // properties, and refresh the list.
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [this] {
        TFrm_FieldShow dlg(kGridKey, this);
        dlg.exec();
    });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid_hf, kGridKey, true); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &TFrm_S_hf::refreshList);
    Grid_hf->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_hf->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid_hf->view()->viewport()->mapToGlobal(p)); });
    // Clicking a header changes the sort markers, and ApplyGridSort turns them into an ordering of
    // Qry_hf.
    connect(Grid_hf, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_hf, Qry_hf); });
    connect(Grid_hf, &DataGrid::rowDoubleClicked, this, &TFrm_S_hf::openVisit);

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_S_hf::Btn_SearchClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_S_hf::Btn_ClearClick);
    connect(Btn_Excel, &QPushButton::clicked, this, &TFrm_S_hf::Btn_ExcelClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_S_hf::Btn_PrintClick);
    connect(Btn_Exit, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    for (QLineEdit *e : {Edit_name, Edit_lianxiren})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_hf::Btn_SearchClick);
}

TFrm_S_hf::~TFrm_S_hf() = default;

void TFrm_S_hf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes the maximize and the initial load happen once. Later show events, such as
    // restoring the window, keep the current results.
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void TFrm_S_hf::FormShow()
{
    Btn_ClearClick();
    // The opening list shows every visit of every operator; only the
    // searches of an operator without the see-all right are restricted.
    Qry_hf->clearParams();
    if (!Qry_hf->open(QStringLiteral("select * from V_hf"))) {
        Messages::error(Qry_hf->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_hf, Qry_hf, kGridKey);
}

// A snapshot of the widgets as they stand. Texts are not trimmed, so a lone space counts as a
// filled input.
VisitSearchInput TFrm_S_hf::input() const
{
    VisitSearchInput in;
    in.company = Edit_name->text();
    in.tel = Edit_lianxiren->text();
    in.visitor = Combo_sf->currentText();
    in.state = Combo_hy->currentText();
    in.fromChecked = DateTimePicker1->isChecked();
    in.from = DateTimePicker1->date();
    in.toChecked = DateTimePicker2->isChecked();
    in.to = DateTimePicker2->date();
    return in;
}

void TFrm_S_hf::Btn_SearchClick()
{
    const SearchStatement s = VisitSearchStatement(input(), CurrentOperator());
    // isEmpty() is checked before touching Qry_hf, so with nothing to search the previous results
    // stay on screen.
    if (s.isEmpty()) {
        Messages::plain(QStringLiteral("没有查询项目!"), this);
        return;
    }
    // The dataset is closed and its parameters cleared first, so bindings from the previous
    // statement cannot carry over into the new one.
    Qry_hf->close();
    Qry_hf->clearParams();
    const bool ok = Qry_hf->open(s.sql(), s.params());
    if (!ok)
        Messages::error(Qry_hf->lastError(), this);
    // Status slot 2 shows the row count, or 0 when the open failed; this is skipped when no main
    // window exists.
    if (TFrm_Main *main = Frm_Main())
        main->setStatusText(2, QStringLiteral("当前共有 ") + QString::number(ok ? Qry_hf->recordCount() : 0)
                                   + QStringLiteral(" 条记录"));
    if (ok)
        BindGridColumnsOrReport(Grid_hf, Qry_hf, kGridKey);
}

// Only the texts are reset. The date pickers keep their dates and their checked state.
void TFrm_S_hf::Btn_ClearClick()
{
    Edit_name->clear();
    Edit_lianxiren->clear();
    Combo_sf->setEditText(QString());
    Combo_hy->setEditText(QString());
}

void TFrm_S_hf::Btn_ExcelClick()
{
    ExportGridToXls(Qry_hf, Grid_hf);
}

void TFrm_S_hf::Btn_PrintClick()
{
    Grid_hf->printPreview(QStringLiteral("回访记录统计表"));
}

void TFrm_S_hf::refreshList()
{
    if (!Qry_hf->isOpen())
        return;
    // The sort markers are taken before the refresh because rebinding the columns below can
    // replace them.
    const QList<DataGrid::SortMarker> markers = Grid_hf->sortMarkers();
    if (!Qry_hf->refresh()) {
        Messages::error(Qry_hf->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_hf, Qry_hf, kGridKey);
    // A saved marker is kept only if a column with the same field name still exists, compared
    // case-insensitively. For example, a marker on "company" survives a column named "Company".
    // When nothing survives, the grid keeps whatever sorting the binding gave it.
    QList<DataGrid::SortMarker> kept;
    for (const DataGrid::SortMarker &m : markers)
        for (const DataGrid::Column &c : Grid_hf->columns())
            if (c.field.compare(m.field, Qt::CaseInsensitive) == 0)
                kept << m;
    if (!kept.isEmpty())
        Grid_hf->setSortMarkers(kept);
}

void TFrm_S_hf::openVisit(int row)
{
    // moveTo(row) makes the clicked row current, which fieldText then reads. An empty ContactID
    // opens nothing.
    if (!Qry_hf->isOpen() || Qry_hf->isEmpty() || !Qry_hf->moveTo(row))
        return;
    const QString id = Qry_hf->fieldText(QStringLiteral("ContactID"));
    if (id.isEmpty())
        return;
    // exec() runs a nested event loop in which this form could be destroyed, for example by
    // closing its MDI window. The guard checks that the form still exists before Qry_hf is used
    // afterwards.
    QPointer<TFrm_S_hf> self(this);
    {
        // The editor sits in its own scope, so the dialog is destroyed before the refresh. A
        // rejected edit returns without reloading.
        TFrm_AddContact editor(this);
        editor.IsAdd = false;
        editor.IsLocate = true;
        editor.LocateId = id;
        if (editor.exec() != QDialog::Accepted)
            return;
    }
    // The saved visit shows with its new values, on the same row.
    if (self && Qry_hf->refresh())
        Qry_hf->locate(QStringLiteral("ContactID"), id);
}
