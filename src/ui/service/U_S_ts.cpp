/*
 * Builds the complaint search over T_Bill; it works the same way as the visit search.
 * ComplaintSearchStatement turns a ComplaintSearchInput into a statement scoped to the operator,
 * with one condition per filled input. The window fills that input from its widgets on Search, or
 * on Enter in either text box. FormShow clears the inputs and lists every complaint. A double
 * click opens the row's complaint in TFrm_AddBill by its lD; after a save the result is re-queried
 * and the cursor returns to that lD.
 */
#include "ui/service/U_S_ts.h"
#include "ui/widgets/LimitedInput.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "ui/widgets/DictComboBox.h"
#include "core/base/Session.h"
#include "ui/service/U_AddBill.h"
#include "core/db/U_Data.h"
#include "ui/service/U_S_hf.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

// Example: with 接受人 "Li" and 投诉级别 filled, the statement gets the operator scope, a contains
// condition on people, then an exact level match. A ticked date pair would come between those two.
SearchStatement ComplaintSearchStatement(const ComplaintSearchInput &in, const TCurrentOperator &op)
{
    // In the order the complaints were entered, on either engine.
    SearchStatement s(QStringLiteral("select * from T_Bill where "), QStringLiteral(" order by lD"));
    // The operator's scope goes in before any typed condition.
    s.scopeTo(op);
    if (!in.customer.isEmpty())
        s.addContains(QStringLiteral("CustName"), in.customer);
    if (!in.operatorName.isEmpty())
        s.addContains(QStringLiteral("F_User"), in.operatorName);
    if (!in.receiver.isEmpty())
        s.addContains(QStringLiteral("people"), in.receiver);
    // The complaint dates are filtered on BillDate, and only while each picker's tick is set.
    if (in.fromChecked)
        s.addDateFrom(QStringLiteral("BillDate"), in.from);
    if (in.toChecked)
        s.addDateTo(QStringLiteral("BillDate"), in.to);
    // The level is an exact, bound match, and it is the last condition added.
    if (!in.level.isEmpty())
        s.add(QStringLiteral("(level =?)"), {in.level});
    return s;
}

TFrm_S_ts::TFrm_S_ts(QWidget *parent)
    : SearchWindow({QStringLiteral("回访信息查询"), QStringLiteral("Qry_ts"), QStringLiteral("bill"),
                    QStringLiteral("回访记录统计表")},
                   parent)
{
    // Keeps the base window's grid and result dataset under the names this window uses.
    Grid_ts = grid();
    Qry_ts = result();

    Edit_name = new QLineEdit(this);
    Edit_lianxiren = new QLineEdit(this);
    // The two text boxes search the T_Bill columns CustName and F_User, despite the lianxiren name
    // of the second.
    limitToColumn(Edit_name, QStringLiteral("T_Bill"), QStringLiteral("CustName"), QStringLiteral("用户名称"));
    limitToColumn(Edit_lianxiren, QStringLiteral("T_Bill"), QStringLiteral("F_User"), QStringLiteral("操作员"));
    Combo_sf = new DictComboBox(DictionaryLists::Staff, this);
    Combo_zw = new DictComboBox(DictionaryLists::ComplaintLevel, this);
    DateTimePicker1 = new CheckedDateEdit(this);
    DateTimePicker2 = new CheckedDateEdit(this);
    startDateRange(DateTimePicker1, DateTimePicker2);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_name, Edit_lianxiren, Combo_sf, Combo_zw})
        w->setMinimumWidth(150);

    auto *criteria = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(criteria);
    grid->setHorizontalSpacing(6);
    placeCriterion(grid, 0, 0, QStringLiteral("用户名称"), Edit_name);
    placeCriterion(grid, 0, 1, QStringLiteral("操作员"), Edit_lianxiren);
    // The receiver list from the staff dictionary is matched against the people column.
    placeCriterion(grid, 0, 2, QStringLiteral("接受人 "), Combo_sf);
    placeCriterion(grid, 1, 0, QStringLiteral("投诉日期"), DateTimePicker1);
    placeCriterion(grid, 1, 1, QStringLiteral("~"), DateTimePicker2);
    placeCriterion(grid, 1, 2, QStringLiteral("投诉级别"), Combo_zw);
    setCriteria(criteria);

    connect(Grid_ts, &DataGrid::rowDoubleClicked, this, &TFrm_S_ts::openComplaint);
    connect(Btn_Search, &QToolButton::clicked, this, &TFrm_S_ts::Btn_SearchClick);
    connect(Btn_Clear, &QToolButton::clicked, this, &TFrm_S_ts::Btn_ClearClick);
    for (QLineEdit *e : {Edit_name, Edit_lianxiren})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_ts::Btn_SearchClick);
}

TFrm_S_ts::~TFrm_S_ts() = default;

void TFrm_S_ts::FormShow()
{
    // Clearing resets the four text inputs only; the date pickers keep their ticks and dates.
    Btn_ClearClick();
    // The opening list shows every complaint of every operator; only the
    // searches of an operator without the see-all right are restricted.
    openList(QStringLiteral("select * from T_Bill order by lD"));
}

ComplaintSearchInput TFrm_S_ts::input() const
{
    ComplaintSearchInput in;
    in.customer = Edit_name->text();
    in.operatorName = Edit_lianxiren->text();
    // currentText gives what is shown or typed, so a blank entry still counts as filled.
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
    runSearch(ComplaintSearchStatement(input(), CurrentOperator()));
}

void TFrm_S_ts::Btn_ClearClick()
{
    Edit_name->clear();
    Edit_lianxiren->clear();
    Combo_sf->setEditText(QString());
    Combo_zw->setEditText(QString());
}

void TFrm_S_ts::openComplaint(int row)
{
    // Nothing happens on a closed or empty result, or a row the dataset cannot move to.
    if (!Qry_ts->isOpen() || Qry_ts->isEmpty() || !Qry_ts->moveTo(row))
        return;
    const QString id = Qry_ts->fieldText(QStringLiteral("lD"));
    if (id.isEmpty())
        return;
    // exec runs a nested event loop, during which this window may be destroyed; self is checked
    // before the result is touched again.
    QPointer<TFrm_S_ts> self(this);
    {
        // The editor is destroyed at the end of this block, before the refresh. A cancelled edit
        // returns without re-querying.
        TFrm_AddBill editor(this);
        editor.IsAdd = false;
        editor.IsLocate = true;
        editor.LocateId = id;
        if (editor.exec() != QDialog::Accepted)
            return;
    }
    // After a successful refresh the cursor goes back to the saved complaint by its lD.
    if (self && Qry_ts->refresh())
        Qry_ts->locate(QStringLiteral("lD"), id);
}
