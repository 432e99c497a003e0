/*
 * The sales bill editor's form: it lays out the bill header, a line grid over the shared line
 * dataset Qry_BillDetail and a button row, then wires keys, buttons and the context menu to the
 * methods that add, fill, delete and save lines. FormShow prepares either a new bill (a fresh
 * number, no navigator, lines detached from the sales list) or a stored one (header read from
 * Qry_xs, lines linked to it as master, navigator moving through it). Btn_OKClick saves by
 * removing empty typed lines, letting the clerk confirm doubtful lines, then calling
 * Bills::saveNew or saveEdited, which write header and lines together. done drops unsaved line
 * changes and relinks the lines to Qry_xs, so the list and the bill print see the current stored
 * bill again.
 */
#include "ui/sales/U_Addxs.h"
#include "core/base/Money.h"
#include "core/base/Session.h"
#include "core/base/SoftInfo.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "core/db/U_Data.h"
#include "core/sales/BillNumbers.h"
#include "core/sales/Bills.h"
#include "ui/sales/SalesCommands.h"
#include "ui/sales/U_SelectGoods.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Key under which this grid's column layout is bound and saved, shared by the context menu and
// done.
const QString GridKey = QStringLiteral("BillDetail");

// Finds a field's grid column by comparing it case-insensitively with the model's column names, so
// "goodscode" matches "GoodsCode"; returns -1 when no column matches, which callers treat as "not
// in this column" or clamp to 0.
int gridColumnOf(const DataGrid *grid, const QString &field)
{
    const QStringList cols = grid->model()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Only the first ten characters are parsed as an ISO date, so a stored value with a time after the
// date still reads; an unparsable or empty value gives today rather than an invalid date in the
// picker.
QDate storedDate(const QVariant &value)
{
    const QDate d = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return d.isValid() ? d : QDate::currentDate();
}
} // namespace

using namespace EditorParts;

TFrm_Addxs::TFrm_Addxs(QWidget *parent) : RecordEditor(parent)
{
    // Flags the bill editor as open on the shared data module for the whole life of the form; the
    // destructor clears the flag.
    Frm_Data()->setBillEditorOpen(true);
    setWindowTitle(QStringLiteral("新增销售单"));
    // Disabled because the customer is not chosen here: FormShow fills it with the current row of
    // Qry_Cust.
    Combo_Cust = new QComboBox(this);
    Combo_Cust->setEnabled(false);
    DateTimePicker1 = dateEdit(this);
    // The bill number is only set by NewBillNo or LoadHeader, so the field takes neither typing
    // nor focus.
    Edit_Bill = new QLineEdit(this);
    Edit_Bill->setReadOnly(true);
    Edit_Bill->setFrame(false);
    Edit_Bill->setStyleSheet(QStringLiteral("QLineEdit { background: #c0f0c0; }"));
    Edit_Bill->setFocusPolicy(Qt::NoFocus);
    Edit_User = new QLineEdit(this);
    Edit_User->setReadOnly(true);
    Edit_oldbill = new QLineEdit(this);
    Memo1 = memo(this, 1);

    auto *head = new QGridLayout;
    head->addWidget(caption(this, QStringLiteral("客户名称")), 0, 0);
    head->addWidget(Combo_Cust, 0, 1);
    head->addWidget(caption(this, QStringLiteral("开单日期")), 0, 2);
    head->addWidget(DateTimePicker1, 0, 3);
    head->addWidget(caption(this, QStringLiteral("单据编号")), 0, 4);
    head->addWidget(Edit_Bill, 0, 5);
    head->addWidget(caption(this, QStringLiteral("会员号")), 1, 0);
    head->addWidget(Edit_oldbill, 1, 1);
    head->addWidget(caption(this, QStringLiteral("制单人")), 1, 2);
    head->addWidget(Edit_User, 1, 3);
    head->addWidget(caption(this, QStringLiteral("备注")), 2, 0);
    head->addWidget(Memo1, 2, 1, 1, 5);
    head->setColumnStretch(1, 1);
    head->setColumnStretch(5, 1);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("增行"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(QStringLiteral("删行"));
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(SpeedButton1);
    lineButtons->addWidget(SpeedButton2);
    lineButtons->addStretch();

    // The grid edits Qry_BillDetail in place; changes stay in that dataset's cache until a save
    // writes them or a cancel drops them.
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setDataset(Frm_Data()->Qry_BillDetail);
    DBGridEh1->setReadOnly(false);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->view()->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addLayout(lineButtons);
    top->addWidget(DBGridEh1, 1);
    QHBoxLayout *row = makeButtonRow(QStringLiteral("保存&S"), QStringLiteral("取消&Q"));
    // BitBtn1 is just another name for the exit button created by makeButtonRow.
    BitBtn1 = Btn_Exit;
    Btn_Print = new QPushButton(QStringLiteral("打印&P"), this);
    Btn_Export = new QPushButton(QStringLiteral("导出&E"), this);
    Btn_Print->setAutoDefault(false);
    Btn_Export->setAutoDefault(false);
    Btn_Export->hide();
    // Inserting at count() - 2 puts print and export ahead of the last two items that
    // makeButtonRow placed in the row.
    row->insertWidget(row->count() - 2, Btn_Print);
    row->insertWidget(row->count() - 2, Btn_Export);
    top->addLayout(row);
    resize(960, 560);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrm_Addxs::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrm_Addxs::SpeedButton2Click);
    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_Addxs::Btn_OKClick);
    connect(Btn_Print, &QPushButton::clicked, this, &TFrm_Addxs::Btn_PrintClick);
    // Before the navigator moves to another bill it asks whether to drop unsaved changes; after a
    // Yes, LoadHeader runs for the new bill and cancels the pending line changes.
    DBNavigator1->setLeaveCheck([this] {
        return !hasUnsavedChanges()
               || Messages::box(this, QStringLiteral("本单的修改尚未保存，要放弃这些修改吗？"), QStringLiteral("提示"),
                                Messages::Icon::Question, Messages::Yes | Messages::No)
                      == Messages::Yes;
    });
    connect(Btn_Export, &QPushButton::clicked, this,
            [this] { ExportGridToXls(Frm_Data()->Qry_BillDetail, DBGridEh1); });
    // Enter posts and possibly fills the line; Insert always appends an empty line, and Down
    // appends only on the last row or an empty list. Other Down presses stay unhandled, so the
    // grid moves the cursor as usual.
    connect(DBGridEh1, &DataGrid::keyPressed, this, [this](QKeyEvent *e, bool *handled) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            GridEnter();
            *handled = true;
        } else if (e->key() == Qt::Key_Down || e->key() == Qt::Key_Insert) {
            Dataset *lines = Frm_Data()->Qry_BillDetail;
            if (e->key() == Qt::Key_Insert || lines->isEmpty() || lines->currentRow() == lines->fetchedCount() - 1) {
                appendEmptyLine();
                *handled = true;
            }
        }
    });
    // Enter that closes the cell editor of a typed code works as Enter in the grid.
    connect(DBGridEh1->view()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    GridEnter();
            });
    // The menu offers the column dialog, saving the column layout and rebinding the columns; all
    // three use GridKey.
    connect(DBGridEh1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(SalesCommands::columnDialogAction(GridKey, this, [this] {
            BindGridColumnsOrReport(DBGridEh1, Frm_Data()->Qry_BillDetail, GridKey);
        }));
        menu.addAction(QStringLiteral("保存列属性"), this, [this] { SaveGridColumns(DBGridEh1, GridKey, true); });
        menu.addAction(QStringLiteral("刷新"), this,
                       [this] { BindGridColumnsOrReport(DBGridEh1, Frm_Data()->Qry_BillDetail, GridKey); });
        menu.exec(DBGridEh1->view()->viewport()->mapToGlobal(at));
    });
}

TFrm_Addxs::~TFrm_Addxs()
{
    Frm_Data()->setBillEditorOpen(false);
}

void TFrm_Addxs::FormShow()
{
    TFrm_Data *d = Frm_Data();
    // The customer comes from the current row of Qry_Cust only when it is open and has rows;
    // otherwise the combo and m_custCode keep what they held before.
    if (d->Qry_Cust->isOpen() && !d->Qry_Cust->isEmpty()) {
        m_custCode = d->Qry_Cust->fieldText(QStringLiteral("CustCode"));
        Combo_Cust->clear();
        Combo_Cust->addItem(d->Qry_Cust->fieldText(QStringLiteral("Company")));
    }
    Dataset *lines = d->Qry_BillDetail;
    QVariantMap params;
    if (IsAdd) {
        DateTimePicker1->setDate(QDate::currentDate());
        Edit_User->setText(CurrentOperator().UserName);
        Memo1->clear();
        Edit_oldbill->setText(d->Qry_Cust->isOpen() ? d->Qry_Cust->fieldText(QStringLiteral("mobile")) : QString());
        // A new bill's lines must not follow the sales list, so the master link is removed and the
        // query opens with an empty BillCode.
        lines->clearMaster();
        NewBillNo();
        setWindowTitle(QStringLiteral("新增销售单"));
        // A new bill has no place among the stored ones to move through.
        DBNavigator1->setDataset(nullptr);
        DBNavigator1->setEnabled(false);
        params.insert(QStringLiteral("BillCode"), QString());
    } else {
        // A stored bill: the header is read from the current Qry_xs row and the lines follow that
        // row's BillCode.
        LoadHeader();
        lines->setMaster(d->Qry_xs, QStringLiteral("BillCode"));
        setWindowTitle(QStringLiteral("保存销售单"));
        DBNavigator1->setDataset(d->Qry_xs);
        // Each navigator move reloads the header, which also refreshes the m_asRead baseline for
        // the bill moved to.
        connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_Addxs::LoadHeader);
        params.insert(QStringLiteral("BillCode"), d->Qry_xs->fieldText(QStringLiteral("BillCode")));
    }
    // A failed open is reported, but the form stays open with whatever the grid shows.
    if (!lines->open(Bills::linesStatement(), params))
        Messages::error(lines->lastError(), this);
    BindGridColumnsOrReport(DBGridEh1, lines, GridKey);
    // The print shows the current bill of the sales list: a stored one.
    Btn_Print->setVisible(readSoftInfo(d->ADOConnection1()).printing);
    QAction *print = SalesCommands::action(Command::PrintBill);
    Btn_Print->setEnabled(!IsAdd && print && print->isEnabled());
    if (IsAdd)
        Btn_Print->setToolTip(QStringLiteral("单据保存后才能打印"));
}

// BillNumbers::next gives the day's next number, or an empty string with an error; the empty
// number then makes Btn_OKClick refuse to save.
void TFrm_Addxs::NewBillNo()
{
    QString error;
    const QString number = BillNumbers::next(Frm_Data()->ADOConnection1(), QDate::currentDate(), &error);
    if (number.isEmpty())
        Messages::error(error, this);
    Edit_Bill->setText(number);
}

// Returns without change when there is no current bill. The fields read are copied into m_asRead,
// the baseline that hasUnsavedChanges compares with and saveEdited hands to Bills to detect
// changes made elsewhere.
void TFrm_Addxs::LoadHeader()
{
    Dataset *bills = Frm_Data()->Qry_xs;
    if (!bills->isOpen() || bills->currentRow() < 0)
        return;
    DateTimePicker1->setDate(storedDate(bills->fieldValue(QStringLiteral("BillDate"))));
    Edit_Bill->setText(bills->fieldText(QStringLiteral("BillCode")));
    Edit_User->setText(bills->fieldText(QStringLiteral("F_User")));
    Memo1->setPlainText(bills->fieldText(QStringLiteral("memo")));
    Edit_oldbill->setText(bills->fieldText(QStringLiteral("oldbill")));
    m_asRead.billCode = Edit_Bill->text();
    m_asRead.billDate = DateTimePicker1->date();
    m_asRead.memo = Memo1->toPlainText();
    m_asRead.oldbill = Edit_oldbill->text();
    // Moving on drops the line changes of the bill left (the clerk agreed).
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    // Pending line edits belong to the bill left behind, so they are cancelled rather than carried
    // over.
    if (lines->isOpen() && (lines->isEditing() || lines->hasPendingUpdates()))
        lines->cancelUpdates();
}

bool TFrm_Addxs::hasUnsavedChanges() const
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    if (lines->isOpen() && (lines->isEditing() || lines->hasPendingUpdates()))
        return true;
    return !IsAdd
           && (DateTimePicker1->date() != m_asRead.billDate || Memo1->toPlainText() != m_asRead.memo
               || Edit_oldbill->text() != m_asRead.oldbill);
}

void TFrm_Addxs::Btn_PrintClick()
{
    // Yes saves through Btn_OKClick, which closes the form with accept on success. The print then
    // runs only when result() is Accepted, so a refused or declined save prints nothing, while No
    // prints the stored bill as it is.
    if (hasUnsavedChanges()) {
        const int answer = Messages::box(this, QStringLiteral("单据已修改，打印前要先保存吗？\n否：打印已保存的单据。"),
                                         QStringLiteral("提示"), Messages::Icon::Question,
                                         Messages::Yes | Messages::No | Messages::Cancel);
        if (answer == Messages::Cancel)
            return;
        if (answer == Messages::Yes) {
            Btn_OKClick();
            if (result() != QDialog::Accepted)
                return;
        }
    }
    SalesCommands::run(Command::PrintBill);
}

void TFrm_Addxs::SpeedButton1Click()
{
    // The picker calls addPickedGoods for each item picked; a false return means that item was not
    // added.
    TFrm_SelectGoods picker(TFrm_SelectGoods::AddLines, this);
    picker.setPicked([this](const Goods::Record &goods) { return addPickedGoods(goods); });
    picker.exec();
}

bool TFrm_Addxs::addPickedGoods(const Goods::Record &goods)
{
    const QString bill = Edit_Bill->text();
    QString error;
    // A negative count means the lookup failed; a positive one means this goods code is already
    // recorded for the bill number, and the clerk decides whether to add it again.
    const int stored = Bills::lineStored(Frm_Data()->ADOConnection1(), bill, goods.code, &error);
    if (stored < 0) {
        Messages::error(error, this);
        return false;
    }
    if (stored > 0
        && Messages::box(this, goods.code + QStringLiteral("已经添加，还要添加吗？"), QStringLiteral("询问"),
                         Messages::Icon::Question, Messages::Yes | Messages::No)
               != Messages::Yes)
        return false;
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    // An open edit is posted first so the new line does not abandon it; if the post fails, nothing
    // is appended.
    if (lines->isEditing() && !lines->post()) {
        Messages::error(lines->lastError(), this);
        return false;
    }
    if (!Bills::appendPickedLine(lines, goods, bill)) {
        Messages::error(lines->lastError(), this);
        return false;
    }
    return true;
}

void TFrm_Addxs::SpeedButton2Click()
{
    // Deletes the current line from the cache at once, without asking; nothing happens when there
    // is no current row.
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    if (lines->isOpen() && lines->currentRow() >= 0)
        lines->deleteCurrent();
}

void TFrm_Addxs::appendEmptyLine()
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    // If an open edit cannot be posted, nothing is appended and no message is shown.
    if (lines->isEditing() && !lines->post())
        return;
    if (lines->append()) {
        // The new line carries the shown bill number and is posted empty. The cursor goes to the
        // GoodsCode column, or to column 0 when the grid has none, ready for a code followed by
        // Enter.
        lines->setFieldValue(QStringLiteral("BillCode"), Edit_Bill->text());
        lines->post();
        const int col = std::max(0, gridColumnOf(DBGridEh1, QStringLiteral("GoodsCode")));
        DBGridEh1->view()->setCurrentIndex(DBGridEh1->model()->index(lines->currentRow(), col));
    }
}

// Posting always happens; the lookup runs only when the cursor is in the GoodsCode column and the
// code is not blank.
void TFrm_Addxs::GridEnter()
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    if (lines->isEditing() && !lines->post()) {
        Messages::error(lines->lastError(), this);
        return;
    }
    if (lines->currentRow() < 0)
        return;
    const QString code = lines->fieldText(QStringLiteral("GoodsCode"));
    const QModelIndex at = DBGridEh1->view()->currentIndex();
    if (code.trimmed().isEmpty() || at.column() != gridColumnOf(DBGridEh1, QStringLiteral("GoodsCode")))
        return;
    QString error;
    const std::optional<Goods::Record> goods = Goods::find(Frm_Data()->ADOConnection1(), code, &error);
    // An empty error with no record means the code is unknown, not that the query failed. Either
    // way the cursor goes back to column 0 of the same row.
    if (!goods) {
        if (!error.isEmpty())
            Messages::error(error, this);
        else
            Messages::plain(QStringLiteral("商品\"") + code + QStringLiteral("\"不存在，请检查输入!"), this);
        DBGridEh1->view()->setCurrentIndex(DBGridEh1->model()->index(at.row(), 0));
        return;
    }
    // Bills::fillTypedLine fills the current line from the goods record found and the shown bill
    // number.
    if (!Bills::fillTypedLine(lines, *goods, Edit_Bill->text()))
        Messages::error(lines->lastError(), this);
}

// An open edit is posted first so the blank-code test sees the latest values.
void TFrm_Addxs::removeEmptyLines()
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    if (lines->isEditing())
        lines->post();
    // Only lines added in this editor: a stored line without a goods code
    // (older data) is the bill's, kept as stored.
    for (int i = lines->fetchedCount() - 1; i >= 0; --i)
        if (lines->value(i, QStringLiteral("GoodsCode")).toString().trimmed().isEmpty()
            && lines->value(i, lines->keyField()).isNull() && lines->moveTo(i))
            lines->deleteCurrent();
}

// A line is listed when its quantity is exactly 0 or its amount from Money::lineAmount has zero
// units; each entry reads "code name". A bill with no lines gets its own question, and a question
// is asked only when one of these cases holds.
bool TFrm_Addxs::confirmLines()
{
    Dataset *lines = Frm_Data()->Qry_BillDetail;
    QStringList naught;
    for (int i = 0; i < lines->fetchedCount(); ++i)
        if (lines->value(i, QStringLiteral("Number")).toDouble() == 0.0
            || Money::lineAmount(lines->value(i, QStringLiteral("SalePrice")).toDouble(),
                                 lines->value(i, QStringLiteral("Number")).toDouble(),
                                 lines->value(i, QStringLiteral("Discount")).toDouble())
                   .units()
                   == 0)
            naught << lines->value(i, QStringLiteral("GoodsCode")).toString() + u' '
                          + lines->value(i, QStringLiteral("GoodsName")).toString();
    QString question;
    if (lines->fetchedCount() == 0)
        question = QStringLiteral("本单没有商品明细，确定要保存吗？");
    else if (!naught.isEmpty())
        question = QStringLiteral("以下商品的数量或金额为0：\n%1\n确定要保存吗？").arg(naught.join(u'\n'));
    return question.isEmpty()
           || Messages::box(this, question, QStringLiteral("提示"), Messages::Icon::Question, Messages::Yes | Messages::No)
                  == Messages::Yes;
}

// Qry_xs is refreshed and moved back to the bill by the code read earlier. LoadHeader then shows
// the stored header and takes a new baseline, and any line changes still pending are cancelled.
void TFrm_Addxs::rereadBill()
{
    TFrm_Data *d = Frm_Data();
    d->Qry_xs->refresh();
    d->Qry_xs->locate(QStringLiteral("BillCode"), m_asRead.billCode);
    LoadHeader();
    d->Qry_BillDetail->cancelUpdates();
}

Bills::Header TFrm_Addxs::shownHeader() const
{
    Bills::Header h;
    h.billCode = Edit_Bill->text().trimmed();
    h.billDate = DateTimePicker1->date();
    h.custCode = m_custCode;
    h.custName = Combo_Cust->currentText();
    h.memo = Memo1->toPlainText();
    h.user = Edit_User->text();
    h.oldbill = Edit_oldbill->text();
    return h;
}

// The edited bill: refused when another workstation deleted it; when it
// changed the header since it was read, the clerk chooses.
bool TFrm_Addxs::saveEdited()
{
    TFrm_Data *d = Frm_Data();
    const Bills::Header h = shownHeader();
    // The first attempt passes m_asRead so Bills can detect a header changed elsewhere. On
    // Changed, Reread reloads and stops, Overwrite saves again without a baseline, and any other
    // choice stops with the edits kept.
    Bills::SaveResult r = Bills::saveEdited(d->ADOConnection1(), h, d->Qry_BillDetail, d->Qry_xs, &m_asRead);
    if (r.outcome == Bills::Outcome::Changed) {
        const WriteConflict choice = AskAboutChangeElsewhere(this);
        if (choice == WriteConflict::Reread)
            rereadBill();
        if (choice != WriteConflict::Overwrite)
            return false;
        r = Bills::saveEdited(d->ADOConnection1(), h, d->Qry_BillDetail, d->Qry_xs);
    }
    if (r.outcome == Bills::Outcome::Deleted) {
        Messages::box(this, QStringLiteral("单据 %1 已被其他工作站删除，不能保存!").arg(h.billCode), QStringLiteral("提醒"),
                      Messages::Icon::Warning);
        // A bill deleted elsewhere cannot be saved, so the form closes with reject and the edits
        // are dropped in done.
        reject();
        return false;
    }
    if (r.outcome != Bills::Outcome::Saved) {
        // Any outcome other than Saved closes the form with reject, so nothing is left half-saved
        // on screen.
        Messages::dialog(QStringLiteral("数据出错,单据不能保存!"), Messages::Icon::Information, Messages::Ok, this);
        reject();
        return false;
    }
    return true;
}

void TFrm_Addxs::Btn_OKClick()
{
    // An empty number only arises when NewBillNo failed, so saving is refused until a number is
    // shown.
    if (Edit_Bill->text().isEmpty()) {
        Messages::box(this, QStringLiteral("单据编号不能为空"), QStringLiteral("警告"), Messages::Icon::Information);
        Edit_Bill->setFocus();
        return;
    }
    TFrm_Data *d = Frm_Data();
    // Empty typed lines are removed before the check, so they are neither counted nor listed as
    // lines with a zero amount.
    removeEmptyLines();
    if (!confirmLines())
        return;
    if (!IsAdd) {
        if (saveEdited())
            accept();
        return;
    }
    const Bills::SaveResult r = Bills::saveNew(d->ADOConnection1(), shownHeader(), d->Qry_BillDetail, d->Qry_xs);
    // The form stays open on a duplicate: a new number is drawn and the clerk must save again.
    if (r.outcome == Bills::Outcome::Duplicate) {
        Messages::box(this, QStringLiteral("单据编号有重复，程序将自动生成新的编号!"), QStringLiteral("提醒"),
                      Messages::Icon::Information);
        NewBillNo();
        return;
    }
    if (r.outcome != Bills::Outcome::Saved) {
        Messages::dialog(QStringLiteral("数据出错,单据不能保存!"), Messages::Icon::Information, Messages::Ok, this);
        reject();
        return;
    }
    accept();
}

void TFrm_Addxs::done(int result)
{
    // The grid's column layout is saved on every close, whether accepted or rejected.
    SaveGridColumns(DBGridEh1, GridKey, false);
    // Line changes not saved are dropped, so nothing shows or prints them,
    // and the line list follows the sales list again: it holds the lines of
    // the current bill (a bill just saved is the current one), which the bill
    // print reads.
    TFrm_Data *d = Frm_Data();
    Dataset *lines = d->Qry_BillDetail;
    if (lines->isOpen() && (lines->isEditing() || lines->hasPendingUpdates()))
        lines->cancelUpdates();
    // For a new bill, the lines are linked to Qry_xs again and reopened for its current bill, or
    // with an empty code when there is no current bill.
    if (IsAdd) {
        lines->setMaster(d->Qry_xs, QStringLiteral("BillCode"));
        const bool current = d->Qry_xs->isOpen() && d->Qry_xs->currentRow() >= 0;
        lines->open(Bills::linesStatement(),
                    {{QStringLiteral("BillCode"), current ? d->Qry_xs->fieldText(QStringLiteral("BillCode")) : QString()}});
    }
    RecordEditor::done(result);
}
