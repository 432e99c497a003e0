/*
 * A sales-analysis child window. Its criteria widgets are gathered into a SalesQuery::Input, and
 * the SQL and bound parameters that SalesQuery::statement returns are opened on the shared
 * Qry_Count. The result is shown in the read-only Grid_Sale with a summed footer. Columns are
 * bound and saved under the grid key R_SaleDetail, both from the context menu and silently on
 * close. refreshList reopens the last statement and keeps the sort markers, and sort marks set on
 * the grid are applied to Qry_Count through ApplyGridSort. Because Qry_Count is shared,
 * refreshList first checks that the grid is still on it.
 */
#include "ui/sales/U_A_Sale.h"
#include "ui/widgets/LimitedInput.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/sales/SalesQuery.h"
#include "ui/sales/SalesCommands.h"
#include "ui/sales/U_SelectGoods.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString GridKey = QStringLiteral("R_SaleDetail");

// A drop-down of every customer's name, read afresh each time it opens.
class CustomerCombo : public QComboBox
{
public:
    // The combo is editable without insertion, so a typed name that is not in the list stays as
    // plain text and is used as it is for filtering.
    explicit CustomerCombo(QWidget *parent) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }
    void showPopup() override
    {
        // The typed text is saved first because clear() also wipes the edit text. It is put back
        // after the reload, so opening the list never loses what was typed.
        const QString typed = currentText();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        clear();
        QSqlQuery q(Frm_Data()->ADOConnection1());
        q.setForwardOnly(true);
        // If the query fails, the list is simply empty and no error is shown. Names are trimmed
        // before they are added.
        if (q.exec(QStringLiteral("select Company from custom")))
            while (q.next())
                addItem(q.value(0).toString().trimmed());
        QApplication::restoreOverrideCursor();
        // findText gives -1 for a name that is not listed, which leaves no item selected;
        // setEditText then restores the typed text.
        setCurrentIndex(findText(typed));
        setEditText(typed);
        QComboBox::showPopup();
    }
};

// A period's end: picked from the calendar or typed ("2024-03-01", "20240301").
QDateEdit *dateBox(QWidget *parent, const QDate &date, const QString &name)
{
    // The field name is handed to the date edit along with its starting date.
    auto *d = new TypedDateEdit(parent);
    d->setDate(date);
    d->setFieldName(name);
    return d;
}

} // namespace

TFrm_A_Sale::TFrm_A_Sale(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("销售分析"));
    const QDate today = QDate::currentDate();
    Combo_User = new QLineEdit(this);
    // The period defaults to the first of the current month through today; on 15 March, for
    // example, it runs from 1 March to 15 March.
    DateTimePicker1 = dateBox(this, QDate(today.year(), today.month(), 1), QStringLiteral("起始日期"));
    DateTimePicker2 = dateBox(this, today, QStringLiteral("截止日期"));
    Combo_Cust = new CustomerCombo(this);
    Edit_GoodsCode = new QLineEdit(this);
    QAction *pick = Edit_GoodsCode->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                              QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("选择商品"));
    connect(pick, &QAction::triggered, this, &TFrm_A_Sale::Edit_GoodsCodeButtonClick);
    Edit_Goodsname = new DictComboBox(DictionaryLists::ProductName, this);
    Edit_tm = new QLineEdit(this);
    // limitToColumn ties each filter edit to a column: the member number to T_SALE.oldbill, and
    // the goods code and barcode to T_SALEDetail. It also passes the caption shown beside the
    // edit.
    limitToColumn(Combo_User, QStringLiteral("T_SALE"), QStringLiteral("oldbill"), QStringLiteral("会员号"));
    limitToColumn(Edit_GoodsCode, QStringLiteral("T_SALEDetail"), QStringLiteral("GoodsCode"), QStringLiteral("商品编码"));
    limitToColumn(Edit_tm, QStringLiteral("T_SALEDetail"), QStringLiteral("tm"), QStringLiteral("条码"));

    BitBtn1 = new QPushButton(QStringLiteral("显示&F"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("Excel"), this);
    Btn_Print = new QPushButton(QStringLiteral("打印&P"), this);
    BitBtn5 = new QPushButton(QStringLiteral("退出&Q"), this);

    auto *criteria = new QGridLayout;
    // Captions go in the even layout columns and widgets in the odd ones after them, so criteria
    // column 2 uses layout columns 4 and 5. Only the widget columns 1, 3 and 5 stretch.
    auto place = [&](int row, int col, const QString &text, QWidget *w) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        criteria->addWidget(l, row, col * 2);
        criteria->addWidget(w, row, col * 2 + 1);
    };
    auto *dates = new QWidget(this);
    auto *datesLayout = new QHBoxLayout(dates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    datesLayout->addWidget(DateTimePicker1);
    datesLayout->addWidget(new QLabel(QStringLiteral("~"), this));
    datesLayout->addWidget(DateTimePicker2);
    place(0, 0, QStringLiteral("会员号"), Combo_User);
    place(0, 1, QStringLiteral("销售日期"), dates);
    place(0, 2, QStringLiteral("客户名称"), Combo_Cust);
    place(1, 0, QStringLiteral("商品编码"), Edit_GoodsCode);
    place(1, 1, QStringLiteral("品名"), Edit_Goodsname);
    place(1, 2, QStringLiteral("条码"), Edit_tm);
    for (int c : {1, 3, 5})
        criteria->setColumnStretch(c, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, SpeedButton1, Btn_Print, BitBtn5})
        buttons->addWidget(b);
    auto *head = new QHBoxLayout;
    head->addLayout(criteria, 1);
    head->addLayout(buttons);

    Grid_Sale = new DataGrid(this);
    Grid_Sale->setReadOnly(true);
    Grid_Sale->setFooterVisible(true);
    // The yellow footer shows the sums of SalesQuery::summedColumns, and it is printed on each
    // page.
    Grid_Sale->setFooterColor(Qt::yellow);
    Grid_Sale->setPrintPageFooter(true);
    QTableView *view = Grid_Sale->view();
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setAlternatingRowColors(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(255, 251, 240));
    pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    view->setPalette(pal);
    view->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addWidget(Grid_Sale, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrm_A_Sale::BitBtn1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrm_A_Sale::SpeedButton1Click);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_A_Sale::Btn_PrintClick);
    // Inside a QMdiSubWindow the frame itself is closed, so no empty frame remains. Otherwise the
    // widget closes itself.
    connect(BitBtn5, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Changing the sort marks reorders the shared Qry_Count directly.
    connect(Grid_Sale, &DataGrid::sortMarkingChanged, this,
            [this] { ApplyGridSort(Grid_Sale, Frm_Data()->Qry_Count); });
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("刷新"), this, &TFrm_A_Sale::refreshList);
        // The column dialog's callback reloads the list, so the new column choice shows at once.
        menu.addAction(SalesCommands::columnDialogAction(GridKey, this, [this] { refreshList(); }));
        // Saving from the menu passes true; the save on close passes false.
        menu.addAction(QStringLiteral("保存列属性"), this, [this] { SaveGridColumns(Grid_Sale, GridKey, true); });
        menu.exec(Grid_Sale->view()->viewport()->mapToGlobal(at));
    });
}

TFrm_A_Sale::~TFrm_A_Sale() = default;

void TFrm_A_Sale::BitBtn1Click()
{
    SalesQuery::Input in;
    in.from = DateTimePicker1->date();
    in.to = DateTimePicker2->date();
    in.member = Combo_User->text();
    in.barcode = Edit_tm->text();
    in.customer = Combo_Cust->currentText();
    in.goodsCode = Edit_GoodsCode->text();
    in.goodsName = Edit_Goodsname->currentText();
    QVariantMap params;
    const QString sql = SalesQuery::statement(in, &params);
    Dataset *result = Frm_Data()->Qry_Count;
    // The footer's sums are read with the count, in one pass.
    result->setSummedFields(SalesQuery::summedColumns());
    // The grid is pointed at Qry_Count before the open, which is what lets refreshList recognise
    // Qry_Count as this window's data.
    Grid_Sale->setDataset(result);
    // On failure the error text is copied first. The query is then closed and the columns cleared,
    // so no rows from an earlier search stay on show.
    if (!Frm_Data()->OpenSql(result, sql, params)) {
        const QString error = Frm_Data()->lastError();
        result->close();
        Grid_Sale->clearColumns();
        Messages::error(error, this);
        return;
    }
    BindGridColumnsOrReport(Grid_Sale, result, GridKey);
}

void TFrm_A_Sale::refreshList()
{
    Dataset *result = Frm_Data()->Qry_Count;
    // Does nothing before the first search, while the query's SQL is still empty, or when the grid
    // is not on Qry_Count.
    if (Grid_Sale->dataset() != result || result->sql().isEmpty())
        return;
    // The markers are taken before the reopen and restored after the columns are bound again, so
    // the sort shown survives the refresh.
    const auto markers = Grid_Sale->sortMarkers();
    // A failed reopen is reported, but the columns are bound all the same.
    if (!result->open())
        Messages::error(result->lastError(), this);
    BindGridColumnsOrReport(Grid_Sale, result, GridKey);
    Grid_Sale->restoreSortMarkers(markers);
}

void TFrm_A_Sale::SpeedButton1Click()
{
    // Export and print do nothing before the first search has given the grid a dataset.
    if (Grid_Sale->dataset())
        ExportGridToXls(Grid_Sale->dataset(), Grid_Sale);
}

void TFrm_A_Sale::Btn_PrintClick()
{
    if (Grid_Sale->dataset())
        Grid_Sale->printPreview(QStringLiteral("销售分析"));
}

void TFrm_A_Sale::Edit_GoodsCodeButtonClick()
{
    TFrm_SelectGoods picker(TFrm_SelectGoods::PickCode, this);
    // Only an accepted pick replaces the code; cancelling keeps what was typed.
    if (picker.exec() == QDialog::Accepted)
        Edit_GoodsCode->setText(picker.PickedCode);
}

void TFrm_A_Sale::closeEvent(QCloseEvent *event)
{
    // m_closing makes the column save run once, even if close events arrive more than once. The
    // columns are saved only when the grid has some, that is, after a search.
    if (!m_closing) {
        m_closing = true;
        if (Grid_Sale->columnCount() > 0)
            SaveGridColumns(Grid_Sale, GridKey, false);
    }
    QWidget::closeEvent(event);
}
