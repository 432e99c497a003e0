/*
 * Lists rows of the custom table and narrows them with a search built from the window's criteria.
 * On first show FormShow opens every row into Qry_S_Cust. A search turns the filled-in texts and
 * checked date bounds into a SearchStatement, reopens Qry_S_Cust with its SQL and bound values,
 * and rebinds the grid's columns. The grid and Qry_S_Cust stay linked: sort marks set on the grid
 * are applied to the query, and the column layout is bound, saved and edited under kGridKey. Excel
 * export and printing work on the current grid and query.
 */
#include "U_S_Cust.h"
#include "CheckedDateEdit.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "GridColumns.h"
#include "GridExport.h"
#include "Messages.h"
#include "Session.h"
#include "U_Data.h"
#include "U_FieldShow.h"
#include "U_Main.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key under which this grid's column settings are bound, saved and edited in the column
// dialog.
const QString kGridKey = QStringLiteral("custom");

// The format is zero-padded, so stored texts compare as strings in the same order as the dates
// they hold: month 9 is written 09 and sorts before 10.
QString isoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A date range bound of a stored "yyyy-MM-dd" text column. Both bounds are
// included: the upper one compares below the following day, so a stored
// date with a time of day on the last day counts too; an empty stored date
// is no date and never falls inside a range.
void addFrom(SearchStatement &s, const QString &column, const QDate &from)
{
    s.add(QStringLiteral("(%1>=?)").arg(column), {isoDate(from)});
}
// The extra <>'' term is needed because the upper bound is a less-than on text, and an empty
// string would otherwise pass it.
void addTo(SearchStatement &s, const QString &column, const QDate &to)
{
    s.add(QStringLiteral("(%1<? and %1<>'')").arg(column), {isoDate(to.addDays(1))});
}

// Every button gets a standard style icon and a 72-pixel minimum width. Auto-default is off, so
// none of them becomes the button that Enter presses.
QPushButton *toolButton(QWidget *parent, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setAutoDefault(false);
    b->setMinimumWidth(72);
    return b;
}

} // namespace

TFrm_S_Cust::TFrm_S_Cust(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("安装信息统计列表"));

    Edit_Company = new QLineEdit(this);
    Edit_Mobile = new QLineEdit(this);
    Edit_tm = new QLineEdit(this);
    Date_gm1 = new CheckedDateEdit(this);
    Date_gm2 = new CheckedDateEdit(this);
    Date_sr1 = new CheckedDateEdit(this);
    Date_sr2 = new CheckedDateEdit(this);
    // Both ranges start at the first of the current month and end today, but they stay unchecked.
    // They add no condition until the user ticks one. Ticking only the lower bound gives an
    // open-ended range.
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    for (CheckedDateEdit *from : {Date_gm1, Date_sr1})
        from->setDate(monthStart);
    for (CheckedDateEdit *to : {Date_gm2, Date_sr2})
        to->setDate(today);
    for (CheckedDateEdit *d : {Date_gm1, Date_gm2, Date_sr1, Date_sr2}) {
        d->setChecked(false);
        d->setMinimumWidth(130);
    }
    for (QLineEdit *e : {Edit_Company, Edit_Mobile, Edit_tm})
        e->setMinimumWidth(160);

    // Criteria: name and member number; birthday range and mobile phone;
    // purchase-date range.
    auto *criteria = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(criteria);
    grid->setHorizontalSpacing(6);
    auto label = [criteria](const QString &text) {
        auto *l = new QLabel(text, criteria);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto tilde = [criteria] {
        auto *l = new QLabel(QStringLiteral("~"), criteria);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("客户姓名")), 0, 0);
    grid->addWidget(Edit_Company, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("会员号")), 0, 4);
    grid->addWidget(Edit_Mobile, 0, 5);
    grid->addWidget(label(QStringLiteral("客户生日")), 1, 0);
    grid->addWidget(Date_sr1, 1, 1);
    grid->addWidget(tilde(), 1, 2);
    grid->addWidget(Date_sr2, 1, 3);
    grid->addWidget(label(QStringLiteral("手机号码")), 1, 4);
    grid->addWidget(Edit_tm, 1, 5);
    grid->addWidget(label(QStringLiteral("购买日期")), 2, 0);
    grid->addWidget(Date_gm1, 2, 1);
    grid->addWidget(tilde(), 2, 2);
    grid->addWidget(Date_gm2, 2, 3);
    // Column 6 is the only stretching column, so spare width goes to the right of the fields
    // instead of widening them.
    grid->setColumnStretch(6, 1);

    Btn_Search = toolButton(this, QStringLiteral("查询&F"), QStyle::SP_FileDialogContentsView);
    Btn_Clear = toolButton(this, QStringLiteral("清空&D"), QStyle::SP_DialogResetButton);
    Btn_Excel = toolButton(this, QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    Btn_Print = toolButton(this, QStringLiteral("打印&P"), QStyle::SP_FileIcon);
    Btn_Exit = toolButton(this, QStringLiteral("退出&Q"), QStyle::SP_DialogCloseButton);
    auto *buttons = new QGridLayout;
    buttons->setSpacing(4);
    int i = 0;
    for (QPushButton *b : {Btn_Search, Btn_Clear, Btn_Excel, Btn_Print, Btn_Exit}) {
        // Vertical expansion lets the single row of buttons grow to the height of the criteria box
        // beside it.
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        buttons->addWidget(b, 0, i++);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(criteria);
    top->addLayout(buttons);
    top->addStretch();

    Qry_S_Cust = new Dataset(QStringLiteral("Qry_S_Cust"), this);
    // The query runs on the named connection that TFrm_Data declares.
    Qry_S_Cust->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));

    Grid_Cust = new DataGrid(this);
    Grid_Cust->setDataset(Qry_S_Cust);
    Grid_Cust->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(Grid_Cust, 1);

    // The grid's popup menu.
    auto *menu = new QMenu(this);
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, [this] {
        TFrm_FieldShow dlg(kGridKey, this);
        dlg.exec();
    });
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid_Cust, kGridKey, true); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &TFrm_S_Cust::refreshList);
    // The menu opens on a right-click anywhere in the grid view. The click position is mapped from
    // the viewport to the screen before the menu pops up.
    Grid_Cust->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid_Cust->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid_Cust->view()->viewport()->mapToGlobal(p)); });
    // Each change of the grid's sort marks is passed to ApplyGridSort together with Qry_S_Cust.
    connect(Grid_Cust, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid_Cust, Qry_S_Cust); });

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_S_Cust::Btn_SearchClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_S_Cust::Btn_ClearClick);
    connect(Btn_Excel, &QPushButton::clicked, this, &TFrm_S_Cust::Btn_ExcelClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_S_Cust::Btn_PrintClick);
    // Inside an MDI area this form is the subwindow's content, so the subwindow is closed. Closing
    // only this widget would leave the subwindow's frame behind.
    connect(Btn_Exit, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Enter in any of the three text fields runs the same search as the button.
    for (QLineEdit *e : {Edit_Company, Edit_Mobile, Edit_tm})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_Cust::Btn_SearchClick);
}

TFrm_S_Cust::~TFrm_S_Cust() = default;

void TFrm_S_Cust::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show, so restoring or re-showing the window keeps the list
    // and criteria the user had.
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void TFrm_S_Cust::FormShow()
{
    // Only the texts are cleared before the first load; the date boxes keep the defaults set in
    // the constructor.
    Btn_ClearClick();
    // The opening list holds every customer, for every operator; only the
    // searches are kept to the operator's own customers.
    Qry_S_Cust->clearParams();
    // On failure the error is shown and the grid's columns are left unbound.
    if (!Qry_S_Cust->open(QStringLiteral("select * from custom"))) {
        Messages::error(Qry_S_Cust->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_Cust, Qry_S_Cust, kGridKey);
}

SearchStatement TFrm_S_Cust::statement() const
{
    SearchStatement s(QStringLiteral("select * from custom where "));
    // An operator without the SeeAll right gets the statement limited to his own user name before
    // any criterion is added.
    if (!CurrentOperator().right(RightPos::SeeAll))
        s.restrictToOperator(CurrentOperator().UserName);
    // Texts count as typed, blanks included.
    if (!Edit_Company->text().isEmpty())
        s.addContains(QStringLiteral("company"), Edit_Company->text());
    if (!Edit_Mobile->text().isEmpty())
        s.addContains(QStringLiteral("mobile"), Edit_Mobile->text());
    if (!Edit_tm->text().isEmpty())
        s.addContains(QStringLiteral("tm"), Edit_tm->text());
    // Each date bound is independent: either, both or neither may be checked. An unchecked box is
    // ignored even though it still shows a date.
    if (Date_gm1->isChecked())
        addFrom(s, QStringLiteral("gm"), Date_gm1->date());
    if (Date_gm2->isChecked())
        addTo(s, QStringLiteral("gm"), Date_gm2->date());
    if (Date_sr1->isChecked())
        addFrom(s, QStringLiteral("installdate"), Date_sr1->date());
    if (Date_sr2->isChecked())
        addTo(s, QStringLiteral("installdate"), Date_sr2->date());
    return s;
}

void TFrm_S_Cust::Btn_SearchClick()
{
    const SearchStatement s = statement();
    // An empty statement is refused with a message before the query is closed, so the list on
    // screen stays as it was.
    if (s.isEmpty()) {
        Messages::plain(QStringLiteral("没有查询项目!"), this);
        return;
    }
    // Values bound by an earlier search are cleared, so only this statement's values are bound.
    Qry_S_Cust->close();
    Qry_S_Cust->clearParams();
    if (!Qry_S_Cust->open(s.sql(), s.params())) {
        Messages::error(Qry_S_Cust->lastError(), this);
        return;
    }
    // The status-bar count is updated only after a successful search; the opening list does not
    // set it.
    showCount();
    BindGridColumnsOrReport(Grid_Cust, Qry_S_Cust, kGridKey);
}

void TFrm_S_Cust::showCount()
{
    // Status section 2 shows how many rows Qry_S_Cust now holds. Without a main window nothing is
    // shown.
    if (TFrm_Main *main = Frm_Main())
        main->setStatusText(2, QStringLiteral("当前共有 ") + QString::number(Qry_S_Cust->recordCount())
                                   + QStringLiteral(" 条记录"));
}

void TFrm_S_Cust::Btn_ClearClick()
{
    // Only the three text criteria are cleared; the date boxes keep their dates and their checked
    // state.
    Edit_Company->clear();
    Edit_Mobile->clear();
    Edit_tm->clear();
}

void TFrm_S_Cust::Btn_ExcelClick()
{
    ExportGridToXls(Qry_S_Cust, Grid_Cust);
}

void TFrm_S_Cust::Btn_PrintClick()
{
    Grid_Cust->printPreview(QStringLiteral("维修信息统计表"));
}

void TFrm_S_Cust::refreshList()
{
    if (!Qry_S_Cust->isOpen())
        return;
    // The marks are captured before the refresh and the rebinding, which lose them.
    const QList<DataGrid::SortMarker> markers = Grid_Cust->sortMarkers();
    // refresh reruns the query already open, with its statement and values, so a search result
    // stays a search result.
    if (!Qry_S_Cust->refresh()) {
        Messages::error(Qry_S_Cust->lastError(), this);
        return;
    }
    BindGridColumnsOrReport(Grid_Cust, Qry_S_Cust, QStringLiteral("Custom"));
    // Binding starts the columns afresh; the order the user chose stays on
    // the columns still shown.
    if (!markers.isEmpty()) {
        QList<DataGrid::SortMarker> kept;
        // Fields compare without regard to case, so a mark on a field written in other letters
        // still matches its column. Marks whose field is no longer a column are dropped.
        for (const DataGrid::SortMarker &m : markers)
            for (const DataGrid::Column &c : Grid_Cust->columns())
                if (c.field.compare(m.field, Qt::CaseInsensitive) == 0)
                    kept << m;
        Grid_Cust->setSortMarkers(kept);
    }
}
