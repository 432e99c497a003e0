/*
 * Builds the return-visit search. VisitSearchStatement turns a VisitSearchInput into a query over
 * V_hf, scoped to the operator, with one condition per filled input. The window reads its widgets
 * into that input when Search is clicked or Enter is pressed in either text box, and passes the
 * statement to SearchWindow's runSearch. FormShow clears the inputs and lists every visit. A
 * double click opens the row's visit in TFrm_AddContact; after a save the result is re-queried and
 * the cursor returns to the same ContactID.
 */
#include "ui/service/U_S_hf.h"
#include "ui/widgets/LimitedInput.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "ui/widgets/DictComboBox.h"
#include "core/base/Session.h"
#include "ui/service/U_AddContact.h"
#include "core/db/U_Data.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

// Example: with only 用户电话 "139" filled and the from-date ticked, the statement gets the operator
// scope, then a contains condition on tel with "139", then a from-date condition on Birthday, in
// that order.
SearchStatement VisitSearchStatement(const VisitSearchInput &in, const TCurrentOperator &op)
{
    // In the order the visits were entered, on either engine.
    SearchStatement s(QStringLiteral("select * from V_hf where "), QStringLiteral(" order by ContactID"));
    // The operator's scope goes in before any typed condition.
    s.scopeTo(op);
    if (!in.company.isEmpty())
        s.addContains(QStringLiteral("Company"), in.company);
    if (!in.tel.isEmpty())
        s.addContains(QStringLiteral("tel"), in.tel);
    if (!in.visitor.isEmpty())
        s.addContains(QStringLiteral("Name"), in.visitor);
    // The state is an exact, bound match, unlike the three texts above, which only need to be
    // contained.
    if (!in.state.isEmpty())
        s.add(QStringLiteral("(zt =?)"), {in.state});
    // A picker's date counts only while its tick is set; otherwise its value is ignored.
    if (in.fromChecked)
        s.addDateFrom(QStringLiteral("Birthday"), in.from);
    if (in.toChecked)
        s.addDateTo(QStringLiteral("Birthday"), in.to);
    return s;
}

TFrm_S_hf::TFrm_S_hf(QWidget *parent)
    : SearchWindow({QStringLiteral("回访信息查询"), QStringLiteral("Qry_hf"), QStringLiteral("Contact1"),
                    QStringLiteral("回访记录统计表")},
                   parent)
{
    // Keeps the base window's grid and result dataset under the names this window uses.
    Grid_hf = grid();
    Qry_hf = result();

    Edit_name = new QLineEdit(this);
    Edit_lianxiren = new QLineEdit(this);
    // Ties each text box to the Contact column it searches, with the label given for that field.
    limitToColumn(Edit_name, QStringLiteral("Contact"), QStringLiteral("Company"), QStringLiteral("用户名称"));
    limitToColumn(Edit_lianxiren, QStringLiteral("Contact"), QStringLiteral("tel"), QStringLiteral("用户电话"));
    Combo_sf = new DictComboBox(DictionaryLists::Staff, this);
    Combo_hy = new QComboBox(this);
    Combo_hy->setEditable(true);
    // The state can be typed freely, but typed text is never added to the list; whatever is typed
    // is matched exactly.
    Combo_hy->setInsertPolicy(QComboBox::NoInsert);
    Combo_hy->addItems({QStringLiteral("已回访"), QStringLiteral("未回访")});
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    startDateRange(DateTimePicker1, DateTimePicker2);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_name, Edit_lianxiren, Combo_sf, Combo_hy})
        w->setMinimumWidth(150);

    auto *criteria = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(criteria);
    grid->setHorizontalSpacing(6);
    placeCriterion(grid, 0, 0, QStringLiteral("用户名称"), Edit_name);
    placeCriterion(grid, 0, 1, QStringLiteral("用户电话"), Edit_lianxiren);
    placeCriterion(grid, 0, 2, QStringLiteral("回访人员"), Combo_sf);
    placeCriterion(grid, 1, 0, QStringLiteral("回访状态"), Combo_hy);
    placeCriterion(grid, 1, 1, QStringLiteral("回访日期"), DateTimePicker1);
    placeCriterion(grid, 1, 2, QStringLiteral("~"), DateTimePicker2);
    setCriteria(criteria);

    connect(Grid_hf, &DataGrid::rowDoubleClicked, this, &TFrm_S_hf::openVisit);
    connect(Btn_Search, &QToolButton::clicked, this, &TFrm_S_hf::Btn_SearchClick);
    connect(Btn_Clear, &QToolButton::clicked, this, &TFrm_S_hf::Btn_ClearClick);
    // Enter in either text box searches, the same as the button.
    for (QLineEdit *e : {Edit_name, Edit_lianxiren})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_hf::Btn_SearchClick);
}

TFrm_S_hf::~TFrm_S_hf() = default;

void TFrm_S_hf::FormShow()
{
    // Clearing resets the four text inputs only; the two date pickers keep their ticks and dates.
    Btn_ClearClick();
    // The opening list: every visit of every operator; only the searches of
    // an operator without the see-all right are kept to his own visits.
    openList(QStringLiteral("select * from V_hf order by ContactID"));
}

VisitSearchInput TFrm_S_hf::input() const
{
    VisitSearchInput in;
    in.company = Edit_name->text();
    in.tel = Edit_lianxiren->text();
    // currentText gives what is shown or typed, so a blank entry still counts as filled.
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
    runSearch(VisitSearchStatement(input(), CurrentOperator()));
}

void TFrm_S_hf::Btn_ClearClick()
{
    Edit_name->clear();
    Edit_lianxiren->clear();
    Combo_sf->setEditText(QString());
    Combo_hy->setEditText(QString());
}

void TFrm_S_hf::openVisit(int row)
{
    // Nothing happens on a closed or empty result, or a row the dataset cannot move to.
    if (!Qry_hf->isOpen() || Qry_hf->isEmpty() || !Qry_hf->moveTo(row))
        return;
    const QString id = Qry_hf->fieldText(QStringLiteral("ContactID"));
    if (id.isEmpty())
        return;
    // exec runs a nested event loop, during which this window may be destroyed; self is checked
    // before the result is touched again.
    QPointer<TFrm_S_hf> self(this);
    {
        // The editor lives in this block, so it is destroyed before the refresh. A cancelled edit
        // returns without re-querying.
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
