/*
 * Builds the customer search window on top of SearchWindow, which supplies the grid, the result
 * dataset, the Search and Clear buttons and the running of a statement. The constructor adds three
 * text criteria and two checked date ranges in a criteria group and wires the buttons and the
 * Enter key to the search. On first show the texts are emptied and the full customer list is
 * opened. Each search builds a fresh SearchStatement from whatever is filled at that moment and
 * hands it to runSearch.
 */
#include "ui/customers/U_S_Cust.h"
#include "ui/widgets/LimitedInput.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "core/db/Dataset.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFrm_S_Cust::TFrm_S_Cust(QWidget *parent)
    : SearchWindow({QStringLiteral("安装信息统计列表"), QStringLiteral("Qry_S_Cust"), QStringLiteral("custom"),
                    QStringLiteral("维修信息统计表")},
                   parent)
{
    // Grid_Cust and Qry_S_Cust are only other names for the base window's grid and result dataset,
    // so code that uses them reaches the same objects the searches fill.
    Grid_Cust = grid();
    Qry_S_Cust = result();

    Edit_Company = new QLineEdit(this);
    Edit_Mobile = new QLineEdit(this);
    Edit_tm = new QLineEdit(this);
    // Each text is tied by name to a column of the Custom table, with its caption passed
    // alongside.
    limitToColumn(Edit_Company, QStringLiteral("Custom"), QStringLiteral("Company"), QStringLiteral("客户姓名"));
    limitToColumn(Edit_Mobile, QStringLiteral("Custom"), QStringLiteral("Mobile"), QStringLiteral("会员号"));
    limitToColumn(Edit_tm, QStringLiteral("Custom"), QStringLiteral("tm"), QStringLiteral("客户手机"));
    Date_gm1 = new CheckedDateEdit(this);
    Date_gm2 = new CheckedDateEdit(this);
    Date_sr1 = new CheckedDateEdit(this);
    Date_sr2 = new CheckedDateEdit(this);
    // The purchase-date pair and the birthday pair are each passed as one range, from-editor
    // first.
    startDateRange(Date_gm1, Date_gm2);
    startDateRange(Date_sr1, Date_sr2);
    for (QLineEdit *e : {Edit_Company, Edit_Mobile, Edit_tm})
        e->setMinimumWidth(160);

    // Criteria: name and member number; birthday range and mobile phone;
    // purchase-date range.
    auto *criteria = new QGroupBox(QStringLiteral("查询条件"), this);
    auto *grid = new QGridLayout(criteria);
    grid->setHorizontalSpacing(6);
    // The label lambda captures the group box, so every label it makes is parented to the criteria
    // box.
    auto label = [criteria](const QString &text) { return criteriaLabel(criteria, text); };
    // A fresh "~" label is made on each call, because one widget can occupy only one layout cell
    // and two ranges need one each.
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
    // Column 6 lies past the last field, so any extra width goes there and the fields keep their
    // size.
    grid->setColumnStretch(6, 1);

    setCriteria(criteria);

    // Btn_Search and Btn_Clear are inherited from SearchWindow.
    connect(Btn_Search, &QToolButton::clicked, this, &TFrm_S_Cust::Btn_SearchClick);
    connect(Btn_Clear, &QToolButton::clicked, this, &TFrm_S_Cust::Btn_ClearClick);
    // Pressing Enter in any of the three texts runs the same search as the button.
    for (QLineEdit *e : {Edit_Company, Edit_Mobile, Edit_tm})
        connect(e, &QLineEdit::returnPressed, this, &TFrm_S_Cust::Btn_SearchClick);
}

TFrm_S_Cust::~TFrm_S_Cust() = default;

void TFrm_S_Cust::FormShow()
{
    Btn_ClearClick();
    // The opening list holds every customer, for every operator; only the
    // searches are kept to the operator's own customers.
    openList(QStringLiteral("select * from custom order by custid"));
}

SearchStatement TFrm_S_Cust::statement() const
{
    // In the order the customers were entered, on either engine.
    SearchStatement s(QStringLiteral("select * from custom where "), QStringLiteral(" order by custid"));
    // The operator scope is applied before any criterion, so it holds whichever criteria follow.
    s.scopeTo(CurrentOperator());
    // Texts count as typed, blanks included.
    if (!Edit_Company->text().isEmpty())
        s.addContains(QStringLiteral("company"), Edit_Company->text());
    if (!Edit_Mobile->text().isEmpty())
        s.addContains(QStringLiteral("mobile"), Edit_Mobile->text());
    // No sales-amount range here: fixed at 0 to 0 and not to be changed, it
    // made every search return only the customers whose retail is 0.
    if (!Edit_tm->text().isEmpty())
        s.addContains(QStringLiteral("tm"), Edit_tm->text());
    // Each date bound counts only while its box is ticked, so either end of a range can stay open;
    // for example, ticking only Date_gm1 finds purchases from that date onward.
    if (Date_gm1->isChecked())
        s.addDateFrom(QStringLiteral("gm"), Date_gm1->date());
    if (Date_gm2->isChecked())
        s.addDateTo(QStringLiteral("gm"), Date_gm2->date());
    if (Date_sr1->isChecked())
        s.addDateFrom(QStringLiteral("installdate"), Date_sr1->date());
    if (Date_sr2->isChecked())
        s.addDateTo(QStringLiteral("installdate"), Date_sr2->date());
    return s;
}

void TFrm_S_Cust::Btn_SearchClick()
{
    runSearch(statement());
}

void TFrm_S_Cust::Btn_ClearClick()
{
    Edit_Company->clear();
    Edit_Mobile->clear();
    Edit_tm->clear();
}
