/*
 * Builds the combined repair search window: twelve criteria inputs in a three-row grid above the
 * inherited result grid, whose footer is turned on. On show, the date range is set up, the whole
 * detail list opens ordered by ScheduleID, and the inputs are cleared. The Find button turns the
 * current inputs into a SearchStatement and hands it to runSearch. The Clear button empties every
 * text input and combo but leaves the two date pickers and their checks alone. The customer-name
 * combo reloads its items from the Custom table each time its list drops down.
 */
#include "ui/service/U_A_relation.h"
#include "ui/widgets/LimitedInput.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "ui/widgets/DictComboBox.h"
#include "core/db/U_Data.h"
#include "ui/service/U_S_hf.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace {

// The unfiltered list FormShow opens before any condition has been chosen.
const QString kEveryRepair = QStringLiteral("select * from S_SaleDetail ORDER BY ScheduleID");
// The where-prefix and the ordering that statement() hands to SearchStatement, which adds the
// chosen conditions to them.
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
    // The typed text is saved before clear() and written back afterwards with no item selected, so
    // reloading the list never replaces what the user has typed. Names come back trimmed and in
    // custid order. If the query fails, the list simply drops down empty. The wait cursor covers
    // only the reload, not the open popup.
    void showPopup() override
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString typed = currentText();
        clear();
        QSqlQuery q(Frm_Data()->ADOConnection1());
        if (q.exec(QStringLiteral("select Company from Custom order by custid")))
            while (q.next())
                addItem(q.value(0).toString().trimmed());
        setCurrentIndex(-1);
        setEditText(typed);
        QApplication::restoreOverrideCursor();
        QComboBox::showPopup();
    }
};

// Makes an editable combo over a fixed list that starts with no item selected and blank, so an
// untouched combo adds no condition. NoInsert keeps typed text out of the list.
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

// Grid and Btn_Find are aliases of the inherited grid and search button, so the rest of the class
// and its users can reach them under these names.
TFrm_A_relation::TFrm_A_relation(QWidget *parent)
    : SearchWindow({QStringLiteral("维修信息统计列表"), QStringLiteral("Qry_wx"), QString::fromLatin1(GridKey),
                    QStringLiteral("维修信息统计表"), false},
                   parent)
{
    Grid = grid();
    Btn_Find = Btn_Search;
    Grid->setFooterVisible(true);

    Edit_tel = new QLineEdit(this);
    Edit_mobile = new QLineEdit(this);
    // The repair-mode dictionary combo also gets three fixed choices added to its list.
    Combo_fw = new DictComboBox(DictionaryLists::RepairMode, this);
    Combo_fw->addItems({QStringLiteral("电话"), QStringLiteral("上门"), QStringLiteral("返修")});
    Combo_company = new CustomerNameCombo(this);
    Combo_people = new DictComboBox(DictionaryLists::Repairer, this);
    Combo_depart = fixedCombo(this, {QStringLiteral("保内"), QStringLiteral("保外")});
    Edit_address = new QLineEdit(this);
    Combo_yuanyin = new DictComboBox(DictionaryLists::FaultCategory, this);
    Edit_tel1 = new QLineEdit(this);
    // Each of the four free-text inputs is given a T_Schedule column and its caption through
    // limitToColumn.
    limitToColumn(Edit_tel, QStringLiteral("T_Schedule"), QStringLiteral("tm"), QStringLiteral("条码号"));
    limitToColumn(Edit_mobile, QStringLiteral("T_Schedule"), QStringLiteral("money"), QStringLiteral("维修收费"));
    limitToColumn(Edit_address, QStringLiteral("T_Schedule"), QStringLiteral("memo"), QStringLiteral("处理结果"));
    limitToColumn(Edit_tel1, QStringLiteral("T_Schedule"), QStringLiteral("tel"), QStringLiteral("电话"));
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    ComboBox1 = fixedCombo(this, {QStringLiteral("待修复"), QStringLiteral("已修复")});

    auto *criteria = new QWidget(this);
    auto *inputs = new QGridLayout(criteria);
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setHorizontalSpacing(6);
    // Forwards row, pair index, caption and widget to placeCriterion; four pairs per row fill the
    // three rows below.
    auto place = [inputs](int row, int pair, const QString &caption, QWidget *w) {
        placeCriterion(inputs, row, pair, caption, w);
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
    place(2, 2, QStringLiteral("~"), DateTimePicker2);
    place(2, 3, QStringLiteral("维修状态"), ComboBox1);
    // Columns 1, 3, 5 and 7 share the spare width, and each keeps at least 130 pixels.
    for (int c : {1, 3, 5, 7}) {
        inputs->setColumnStretch(c, 1);
        inputs->setColumnMinimumWidth(c, 130);
    }

    setCriteria(criteria, 3);

    connect(Btn_Find, &QToolButton::clicked, this, &TFrm_A_relation::Btn_FindClick);
    connect(Btn_Clear, &QToolButton::clicked, this, &TFrm_A_relation::Btn_ClearClick);
}

TFrm_A_relation::~TFrm_A_relation() = default;

// The date range is set before the full list opens, and the inputs are cleared last.
// Btn_ClearClick never touches the pickers, so their dates and checks stay as startDateRange left
// them.
void TFrm_A_relation::FormShow()
{
    startDateRange(DateTimePicker1, DateTimePicker2);
    openList(kEveryRepair);
    Btn_ClearClick();
}

// Each non-empty input adds one condition, in the order below, and empty ones add nothing. With
// every input blank and both dates unchecked, the statement carries no condition at all.
SearchStatement TFrm_A_relation::statement() const
{
    // Every operator's repairs: this search is not limited to own records.
    SearchStatement s(kSearchBase, kSearchOrder);
    // Adds a contains-condition only when typed is non-empty. The text is passed untrimmed, so a
    // lone blank still becomes a condition.
    auto contains = [&s](const char *column, const QString &typed) {
        if (!typed.isEmpty())
            s.addContains(QString::fromLatin1(column), typed);
    };
    contains("tm", Edit_tel->text());
    // The charge is a number; the contains-condition compares its text.
    contains("money", Edit_mobile->text());
    // Combo texts are used as shown, whether they were picked from the list or typed.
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
        s.addDateFrom(QStringLiteral("repairdate"), DateTimePicker1->date());
    if (DateTimePicker2->isChecked())
        s.addDateTo(QStringLiteral("repairdate"), DateTimePicker2->date());
    // Status is matched exactly through a bound parameter, not by containment, so choosing one of
    // the two fixed states lists only repairs in that state.
    if (!ComboBox1->currentText().isEmpty())
        s.add(QStringLiteral("(zt=?)"), {ComboBox1->currentText()});
    return s;
}

void TFrm_A_relation::Btn_FindClick()
{
    runSearch(statement());
}

// Dates are not reset here, so their checks survive a clear.
void TFrm_A_relation::Btn_ClearClick()
{
    for (QLineEdit *e : {Edit_tel, Edit_mobile, Edit_address, Edit_tel1})
        e->clear();
    // The casts give the initializer list a single element type, since three of these are
    // DictComboBox pointers. Index -1 followed by an empty edit text leaves each combo blank,
    // which statement() reads as no condition.
    for (QComboBox *c : {static_cast<QComboBox *>(Combo_fw), Combo_company, static_cast<QComboBox *>(Combo_people),
                         Combo_depart, static_cast<QComboBox *>(Combo_yuanyin), ComboBox1}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}
