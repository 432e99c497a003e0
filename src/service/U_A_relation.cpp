/*
 * Searches repair records in S_SaleDetail. FormShow opens every record into m_result, which the
 * grid shows with a footer. A search collects the filled-in inputs into a SearchStatement with
 * kSearchOrder as its ordering part and reopens m_result through TFrm_Data::OpenSql; refresh
 * reruns whatever m_result last held. The column layout is bound, saved and edited under GridKey,
 * and sort marks set on the grid are applied to m_result. The customer-name list is read from the
 * database each time it drops down, so customers added meanwhile appear in it.
 */
#include "U_A_relation.h"
#include "CheckedDateEdit.h"
#include "DataGrid.h"
#include "Dataset.h"
#include "DictionaryLists.h"
#include "GridColumns.h"
#include "GridExport.h"
#include "Messages.h"
#include "U_Data.h"
#include "U_FieldShow.h"
#include "U_S_hf.h"

#include <QApplication>
#include <QComboBox>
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

const QString kEveryRepair = QStringLiteral("select * from S_SaleDetail");
const QString kSearchBase = QStringLiteral("select * from S_SaleDetail where ");
const QString kSearchOrder = QStringLiteral("  ORDER BY ScheduleID");

// The customers' names, read afresh each time the list drops down.
class CustomerNameCombo : public QComboBox
{
public:
    explicit CustomerNameCombo(QWidget *parent) : QComboBox(parent)
    {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }
    // The names are reloaded on every drop-down. The text the user typed is saved first and put
    // back afterwards, because clear() wipes it.
    void showPopup() override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString typed = currentText();
        clear();
        QSqlQuery q(Frm_Data()->ADOConnection1());
        // If the query fails the list stays empty, but the drop-down still opens.
        if (q.exec(QStringLiteral("select Company from Custom order by custid")))
            while (q.next())
                addItem(q.value(0).toString().trimmed());
        // With no item selected, the typed text (even an empty one) is what currentText returns
        // and what the search uses.
        setCurrentIndex(-1);
        setEditText(typed);
        // The wait cursor is restored before the popup opens, also when the query failed.
        QApplication::restoreOverrideCursor();
        QComboBox::showPopup();
    }
};

// The combo is editable without insertion, so a value typed outside the fixed items is used but
// not added. Index -1 starts it blank, which means no condition.
QComboBox *fixedCombo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

TFrm_A_relation::TFrm_A_relation(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("维修信息统计列表"));
    m_result = new Dataset(QStringLiteral("Qry_wx"), this);
    m_result->setConnectionName(QString::fromLatin1(TFrm_Data::ConnectionName));

    Edit_tel = new QLineEdit(this);
    Edit_mobile = new QLineEdit(this);
    Combo_fw = new DictComboBox(DictionaryLists::RepairMode, this);
    Combo_fw->addItems({QStringLiteral("电话"), QStringLiteral("上门"), QStringLiteral("返修")});
    Combo_company = new CustomerNameCombo(this);
    Combo_people = new DictComboBox(DictionaryLists::Repairer, this);
    Combo_depart = fixedCombo(this, {QStringLiteral("保内"), QStringLiteral("保外")});
    Edit_address = new QLineEdit(this);
    Combo_yuanyin = new DictComboBox(DictionaryLists::FaultCategory, this);
    Edit_tel1 = new QLineEdit(this);
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    ComboBox1 = fixedCombo(this, {QStringLiteral("待修复"), QStringLiteral("已修复")});

    auto *inputs = new QGridLayout;
    inputs->setHorizontalSpacing(6);
    // Each logical column takes two grid columns: the label at col*2 and the input at col*2+1. The
    // inputs are therefore in columns 1, 3, 5 and 7, the ones stretched below. The buddy link lets
    // the label pass focus to its input.
    auto place = [this, inputs](int row, int col, const QString &caption, QWidget *w) {
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(w);
        inputs->addWidget(label, row, col * 2);
        inputs->addWidget(w, row, col * 2 + 1);
    };
    place(0, 0, QStringLiteral("条码号"), Edit_tel);
    place(0, 1, QStringLiteral("维修收费"), Edit_mobile);
    place(0, 2, QStringLiteral("维修方式"), Combo_fw);
    place(0, 3, QStringLiteral("用户名称"), Combo_company);
    place(1, 0, QStringLiteral("维修人1"), Combo_people);
    place(1, 1, QStringLiteral("保修情况"), Combo_depart);
    place(1, 2, QStringLiteral("处理结果"), Edit_address);
    place(1, 3, QStringLiteral("故障类别"), Combo_yuanyin);
    place(2, 0, QStringLiteral("用户手机"), Edit_tel1);
    place(2, 1, QStringLiteral("报修日期"), DateTimePicker1);
    // The second picker has "~" as its label in the next logical column, so the date range reads
    // across columns 1 and 2 of row 2.
    place(2, 2, QStringLiteral("~"), DateTimePicker2);
    place(2, 3, QStringLiteral("维修状态"), ComboBox1);
    for (int c : {1, 3, 5, 7}) {
        inputs->setColumnStretch(c, 1);
        inputs->setColumnMinimumWidth(c, 130);
    }

    Btn_Find = new QPushButton(QStringLiteral("查询&F"), this);
    Btn_Clear = new QPushButton(QStringLiteral("清空&D"), this);
    Btn_Excel = new QPushButton(QStringLiteral("Excel"), this);
    Btn_Print = new QPushButton(QStringLiteral("打印&P"), this);
    Btn_Exit = new QPushButton(QStringLiteral("退出&Q"), this);
    auto *buttons = new QVBoxLayout;
    auto *row1 = new QHBoxLayout;
    row1->addWidget(Btn_Find);
    row1->addWidget(Btn_Clear);
    row1->addWidget(Btn_Excel);
    auto *row2 = new QHBoxLayout;
    row2->addWidget(Btn_Print);
    row2->addWidget(Btn_Exit);
    row2->addStretch();
    buttons->addLayout(row1);
    buttons->addLayout(row2);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addLayout(inputs, 1);
    top->addSpacing(12);
    top->addLayout(buttons);

    Grid = new DataGrid(this);
    Grid->setReadOnly(true);
    Grid->setFooterVisible(true);
    Grid->setDataset(m_result);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);

    auto *menu = new QMenu(this);
    // The column dialog opens non-modal; see showColumnDialog.
    connect(menu->addAction(QStringLiteral("设置列显示")), &QAction::triggered, this, &TFrm_A_relation::showColumnDialog);
    connect(menu->addAction(QStringLiteral("保存列属性")), &QAction::triggered, this,
            [this] { SaveGridColumns(Grid, QString::fromLatin1(GridKey), true); });
    connect(menu->addAction(QStringLiteral("刷新")), &QAction::triggered, this, &TFrm_A_relation::refreshResult);
    Grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(Grid->view()->viewport()->mapToGlobal(p)); });
    // Each change of the grid's sort marks is passed to ApplyGridSort together with m_result.
    connect(Grid, &DataGrid::sortMarkingChanged, this, [this] { ApplyGridSort(Grid, m_result); });

    connect(Btn_Find, &QPushButton::clicked, this, &TFrm_A_relation::Btn_FindClick);
    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_A_relation::Btn_ClearClick);
    connect(Btn_Excel, &QPushButton::clicked, this, [this] { ExportGridToXls(m_result, Grid); });
    connect(Btn_Print, &QPushButton::clicked, this, [this] { Grid->printPreview(QStringLiteral("维修信息统计表")); });
    connect(Btn_Exit, &QPushButton::clicked, this, &QWidget::close);
}

TFrm_A_relation::~TFrm_A_relation()
{
    // The column dialog is a separate top-level window, so it is closed explicitly when this form
    // is destroyed.
    if (m_columnDialog)
        m_columnDialog->close();
}

void TFrm_A_relation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs once, on the first show. Later shows keep the last search and its inputs.
    // Inside an MDI area the subwindow is maximized first.
    if (!m_shown) {
        m_shown = true;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
        FormShow();
    }
}

void TFrm_A_relation::FormShow()
{
    const QDate today = QDate::currentDate();
    // The range starts at the first of this month and ends today, but both ends are unchecked, so
    // they add no condition until ticked.
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
    DateTimePicker1->setChecked(false);
    DateTimePicker2->setChecked(false);
    TFrm_Data *d = Frm_Data();
    // A failed opening is reported, but the columns are still bound and the criteria cleared, so
    // the form stays usable for a search.
    if (!d->OpenSql(m_result, kEveryRepair))
        Messages::error(d->lastError(), this);
    bindColumns();
    Btn_ClearClick();
}

void TFrm_A_relation::bindColumns()
{
    // Called after every open, failed open and refresh of m_result in this form, so the grid's
    // columns follow the dataset each time.
    BindGridColumnsOrReport(Grid, m_result, QString::fromLatin1(GridKey));
}

SearchStatement TFrm_A_relation::statement() const
{
    // Every operator's repairs: this search is not limited to own records.
    SearchStatement s(kSearchBase, kSearchOrder);
    // Empty inputs add nothing, so only filled-in fields narrow the search. A combo counts by its
    // current text, whether typed or chosen.
    auto contains = [&s](const char *column, const QString &typed) {
        if (!typed.isEmpty())
            s.addContains(QString::fromLatin1(column), typed);
    };
    contains("tm", Edit_tel->text());
    // The charge is a number; compared as its text, as typed.
    if (!Edit_mobile->text().isEmpty())
        s.add(QStringLiteral("(CAST(money AS TEXT) like ?)"), {u'%' + Edit_mobile->text() + u'%'});
    contains("Contact", Combo_fw->currentText());
    contains("Company", Combo_company->currentText());
    contains("engineer", Combo_people->currentText());
    contains("subject", Combo_depart->currentText());
    contains("memo", Edit_address->text());
    contains("reason", Combo_yuanyin->currentText());
    contains("tel", Edit_tel1->text());
    // Report dates compare as ISO dates, both bounds included; below the
    // day after the upper bound, so a stored time of day still counts.
    if (DateTimePicker1->isChecked())
        ServiceSearch::addDateFrom(s, QStringLiteral("repairdate"), DateTimePicker1->date());
    if (DateTimePicker2->isChecked())
        ServiceSearch::addDateTo(s, QStringLiteral("repairdate"), DateTimePicker2->date());
    // The status is the only criterion matched exactly; a typed value must equal the stored one.
    if (!ComboBox1->currentText().isEmpty())
        s.add(QStringLiteral("(zt=?)"), {ComboBox1->currentText()});
    return s;
}

void TFrm_A_relation::Btn_FindClick()
{
    const SearchStatement s = statement();
    // An empty statement is refused before the dataset is touched, and the previous result stays
    // shown.
    if (s.isEmpty()) {
        Messages::plain(QStringLiteral("没有查询项目!"), this);
        return;
    }
    TFrm_Data *d = Frm_Data();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = d->OpenSql(m_result, s.sql(), s.params());
    // The wait cursor is restored right after the open, before any error box appears.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // On failure the dataset is closed, so the grid no longer shows the previous result. The
        // columns are rebound either way.
        m_result->close();
        Messages::error(d->lastError(), this);
    }
    bindColumns();
}

void TFrm_A_relation::Btn_ClearClick()
{
    for (QLineEdit *e : {Edit_tel, Edit_mobile, Edit_address, Edit_tel1})
        e->clear();
    // The DictComboBox members are cast to their QComboBox base so that all six fit in one
    // initializer list.
    for (QComboBox *c : {static_cast<QComboBox *>(Combo_fw), Combo_company, static_cast<QComboBox *>(Combo_people),
                         Combo_depart, static_cast<QComboBox *>(Combo_yuanyin), ComboBox1}) {
        // Index -1 together with empty edit text leaves each combo blank, which statement() treats
        // as no condition.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void TFrm_A_relation::refreshResult()
{
    // Same statement and values as the last search.
    m_result->close();
    // A failed reopen leaves m_result closed after the error is reported.
    if (!m_result->open())
        Messages::error(m_result->lastError(), this);
    bindColumns();
}

void TFrm_A_relation::showColumnDialog()
{
    // While m_columnDialog is set, another request does nothing.
    if (m_columnDialog)
        return;
    m_columnDialog = new TFrm_FieldShow(QString::fromLatin1(GridKey), this);
    // The dialog deletes itself when closed. The Window flag makes it a separate top-level window
    // while it stays a child of this form, and show() leaves it non-modal.
    m_columnDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_columnDialog->setWindowFlag(Qt::Window);
    m_columnDialog->show();
}
