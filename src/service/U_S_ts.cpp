/*
 * Builds the complaint search form over T_Bill, using the same layout and flow as the return-visit
 * search and its ServiceSearch helpers for the operator scope and the date range. On first show
 * the form lists the whole table. A search turns the widgets into a ComplaintSearchInput, then
 * into a SearchStatement through ComplaintSearchStatement, and reopens Qry_ts with its SQL and
 * parameters. Grid_ts displays Qry_ts, so sorting, export, printing and the bill editor opened by
 * a double click all act on those rows.
 */
#include "U_S_ts.h"
#include "CheckedDateEdit.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DictionaryLists.h"
#include "GridColumns.h"
#include "GridExport.h"
#include "Messages.h"
#include "Session.h"
#include "U_AddBill.h"
#include "U_Data.h"
#include "U_FieldShow.h"
#include "U_Main.h"
#include "U_S_hf.h"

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

// Condition order: operator scope, contains-matches on customer name, F_User and people, the
// BillDate range, and the complaint level as an exact match last. A date bound applies only while
// its picker is checked.
SearchStatement ComplaintSearchStatement(const ComplaintSearchInput &in, const TCurrentOperator &op)
{
    SearchStatement s(QStringLiteral("select * from T_Bill where "));
    ServiceSearch::scopeToOperator(s, op);
    if (!in.customer.isEmpty())
        s.addContains(QStringLiteral("CustName"), in.customer);
    if (!in.operatorName.isEmpty())
        s.addContains(QStringLiteral("F_User"), in.operatorName);
    if (!in.receiver.isEmpty())
        s.addContains(QStringLiteral("people"), in.receiver);
    if (in.fromChecked)
        ServiceSearch::addDateFrom(s, QStringLiteral("BillDate"), in.from);
    if (in.toChecked)
        ServiceSearch::addDateTo(s, QStringLiteral("BillDate"), in.to);
    if (!in.level.isEmpty())
        s.add(QStringLiteral("(level =?)"), {in.level});
    return s;
}

namespace {

// Grid key passed when binding columns after the first load and after a search.
const QString kGridKey = QStringLiteral("bill");

// Same button setup as in the visit search: Enter is left to the line edits, and the buttons grow
// to the criteria box height.
QPushButton *barButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return b;
}

} // namespace

TFrm_S_ts::TFrm_S_ts(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("回访信息查询"));

    Edit_name = new QLineEdit(this);
    Edit_lianxiren = new QLineEdit(this);
    Combo_sf = new DictComboBox(DictionaryLists::Staff, this);
    Combo_zw = new DictComboBox(DictionaryLists::ComplaintLevel, this);
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    // The default range is the first of this month through today, but both pickers start
    // unchecked, so the range is ignored until ticked.
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    for (CheckedDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setChecked(false);
        d->setMinimumWidth(130);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_name, Edit_lianxiren, Combo_sf, Combo_zw})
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
    grid->addWidget(label(QStringLiteral("操作员")), 0, 2);
    grid->addWidget(Edit_lianxiren, 0, 3);
    grid->addWidget(label(QStringLiteral("接受人 ")), 0, 4);
    grid->addWidget(Combo_sf, 0, 5);
    grid->addWidget(label(QStringLiteral("投诉日期")), 1, 0);
    grid->addWidget(DateTimePicker1, 1, 1);
    grid->addWidget(label(QStringLiteral("~")), 1, 2);
    grid->addWidget(DateTimePicker2, 1, 3);
    grid->addWidget(label(QStringLiteral("投诉级别")), 1, 4);
    grid->addWidget(Combo_zw, 1, 5);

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

    // Qry_ts feeds Grid_ts, so reopening or refreshing the dataset redraws the grid.
    Qry_ts = new Dataset(QStringLiteral("Qry_ts"), this);
    Qry_ts->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));
    Grid_ts = new DataGrid(this);
    Grid_ts->setDataset(Qry_ts);
    Grid_ts->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(Grid_ts, 1);

    // Context menu actions: column visibility and saving column properties, both under the key
    // "Bill", plus a refresh of the current result.
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [this] {
        TFrm_FieldShow dlg(QStringLiteral("Bill"), this);
        dlg.exec();
    });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid_ts, QStringLiteral("Bill"), true); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &TFrm_S_ts::refreshList);
    Grid_ts->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_ts->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid_ts->view()->viewport()->mapToGlobal(p)); });
    connect(Grid_ts, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_ts, Qry_ts); });
    connect(Grid_ts, &DataGrid::rowDoubleClicked, this, &TFrm_S_ts::openComplaint);

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_S_ts::Btn_SearchClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_S_ts::Btn_ClearClick);
    connect(Btn_Excel, &QPushButton::clicked, this, &TFrm_S_ts::Btn_ExcelClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_S_ts::Btn_PrintClick);
    // Closes the MDI frame when hosted in one, otherwise the form itself.
    connect(Btn_Exit, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    for (QLineEdit *e : {Edit_name, Edit_lianxiren})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_ts::Btn_SearchClick);
}

TFrm_S_ts::~TFrm_S_ts() = default;

void TFrm_S_ts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show only: maximize inside the MDI area and load the full list. Later shows keep
    // the results the user has.
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void TFrm_S_ts::FormShow()
{
    Btn_ClearClick();
    // The opening list shows every complaint of every operator; only the
    // searches of an operator without the see-all right are restricted.
    Qry_ts->clearParams();
    if (!Qry_ts->open(QStringLiteral("select * from T_Bill"))) {
        Messages::error(Qry_ts->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_ts, Qry_ts, kGridKey);
}

// Texts are read untrimmed, so whitespace alone counts as a filled input; the level comes from the
// combo's current text.
ComplaintSearchInput TFrm_S_ts::input() const
{
    ComplaintSearchInput in;
    in.customer = Edit_name->text();
    in.operatorName = Edit_lianxiren->text();
    in.receiver = Combo_sf->currentText();
    in.fromChecked = DateTimePicker1->isChecked();
    in.from = DateTimePicker1->date();
    in.toChecked = DateTimePicker2->isChecked();
    in.to = DateTimePicker2->date();
    in.level = Combo_zw->currentText();
    return in;
}

void TFrm_S_ts::Btn_SearchClick()
{
    const SearchStatement s = ComplaintSearchStatement(input(), CurrentOperator());
    // When no condition was built, a message is shown and the current grid contents stay as they
    // are.
    if (s.isEmpty()) {
        Messages::plain(QStringLiteral("没有查询项目!"), this);
        return;
    }
    // Close and clear the parameters before reopening, so no binding from an earlier search
    // remains on the dataset.
    Qry_ts->close();
    Qry_ts->clearParams();
    const bool ok = Qry_ts->open(s.sql(), s.params());
    if (!ok)
        Messages::error(Qry_ts->lastError(), this);
    // The record count goes to status slot 2; it is 0 when the open failed.
    if (TFrm_Main *main = Frm_Main())
        main->setStatusText(2, QStringLiteral("当前共有 ") + QString::number(ok ? Qry_ts->recordCount() : 0)
                                   + QStringLiteral(" 条记录"));
    if (ok)
        BindGridColumnsOrReport(Grid_ts, Qry_ts, kGridKey);
}

// Resets the text filters and the level only; the date pickers keep their values and check marks.
void TFrm_S_ts::Btn_ClearClick()
{
    Edit_name->clear();
    Edit_lianxiren->clear();
    Combo_sf->setEditText(QString());
    Combo_zw->setEditText(QString());
}

void TFrm_S_ts::Btn_ExcelClick()
{
    ExportGridToXls(Qry_ts, Grid_ts);
}

void TFrm_S_ts::Btn_PrintClick()
{
    Grid_ts->printPreview(QStringLiteral("回访记录统计表"));
}

void TFrm_S_ts::refreshList()
{
    if (!Qry_ts->isOpen())
        return;
    // The markers are captured before the refresh and rebinding, which may reset the grid's
    // sorting.
    const QList<DataGrid::SortMarker> markers = Grid_ts->sortMarkers();
    if (!Qry_ts->refresh()) {
        Messages::error(Qry_ts->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_ts, Qry_ts, QStringLiteral("Bill"));
    // Only markers whose field still names a column, ignoring case, are reapplied; if none match,
    // the sorting from the rebind stays.
    QList<DataGrid::SortMarker> kept;
    for (const DataGrid::SortMarker &m : markers)
        for (const DataGrid::Column &c : Grid_ts->columns())
            if (c.field.compare(m.field, Qt::CaseInsensitive) == 0)
                kept << m;
    if (!kept.isEmpty())
        Grid_ts->setSortMarkers(kept);
}

void TFrm_S_ts::openComplaint(int row)
{
    // Moves Qry_ts to the clicked row so fieldText reads that row's lD; with no open data, an
    // invalid row or an empty id, nothing opens.
    if (!Qry_ts->isOpen() || Qry_ts->isEmpty() || !Qry_ts->moveTo(row))
        return;
    const QString id = Qry_ts->fieldText(QStringLiteral("lD"));
    if (id.isEmpty())
        return;
    // The modal editor's event loop may destroy this form, so the QPointer is checked before the
    // dataset is used again.
    QPointer<TFrm_S_ts> self(this);
    {
        // The editor is scoped so it is destroyed before the reload. Only an accepted edit
        // refreshes and moves back to the same lD.
        TFrm_AddBill editor(this);
        editor.IsAdd = false;
        editor.IsLocate = true;
        editor.LocateId = id;
        if (editor.exec() != QDialog::Accepted)
            return;
    }
    if (self && Qry_ts->refresh())
        Qry_ts->locate(QStringLiteral("lD"), id);
}
