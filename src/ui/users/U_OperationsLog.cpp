/*
 * Shows the operation log read-only in a dialog. The constructor builds the criteria row, fills
 * the operator list from the names already logged and runs a first search. Each search turns the
 * criteria into an OperationsLog::Filter, gets a statement and its parameters from
 * OperationsLog::statement, and opens them into Qry_Log. Once the open succeeds, it relabels the
 * columns and updates the count. Export writes what Qry_Log currently holds, using the grid's
 * columns.
 */
#include "ui/users/U_OperationsLog.h"
#include "core/db/AuditLog.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "core/users/OperationsLog.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// This is item 0 of both combos, and the search treats index 0 as "no restriction". A logged
// operator whose name is this same text still filters normally, because it sits at a later index.
const QString kEvery = QStringLiteral("（全部）");

TypedDateEdit *dateField(QWidget *parent, const QString &name, const QDate &date)
{
    auto *edit = new TypedDateEdit(parent);
    edit->setFieldName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setDate(date);
    return edit;
}

} // namespace

TFrm_OperationsLog::TFrm_OperationsLog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("操作日志"));
    Qry_Log = new Dataset(QStringLiteral("Qry_Log"), this);
    Qry_Log->setConnectionName(Frm_Data()->ADOConnection1().connectionName());

    const QDate today = QDate::currentDate();
    // The first search covers the 30 days before today through today.
    Date_From = dateField(this, QStringLiteral("开始日期"), today.addDays(-30));
    Date_To = dateField(this, QStringLiteral("结束日期"), today);
    Combo_User = new QComboBox(this);
    Combo_User->setMinimumContentsLength(8);
    Combo_Action = new QComboBox(this);
    Combo_Action->setMinimumContentsLength(6);
    Combo_Action->addItem(kEvery);
    Combo_Action->addItems(AuditLog::actions());
    Edit_Text = new QLineEdit(this);
    Edit_Text->setMaxLength(100);
    Edit_Text->setPlaceholderText(QStringLiteral("编号、姓名或修改的内容"));
    Btn_Search = new QPushButton(QStringLiteral("查询&F"), this);
    Btn_Export = new QPushButton(QStringLiteral("导出&E"), this);
    Btn_Close = new QPushButton(QStringLiteral("关闭&Q"), this);
    Btn_Search->setDefault(true);
    Grid_Log = new DataGrid(this);
    Grid_Log->setReadOnly(true);
    Grid_Log->setDataset(Qry_Log);
    QList<DataGrid::Column> columns;
    const QStringList fields = OperationsLog::fields(), headings = OperationsLog::headings();
    // widths[i] is read for every field, so fields() must have at most seven entries, and
    // headings() must be at least as long as fields().
    const int widths[] = {140, 80, 100, 70, 90, 80, 520};
    for (int i = 0; i < fields.size(); ++i)
        columns.append({fields[i], headings[i], widths[i]});
    Grid_Log->setColumns(columns);
    Label_Count = new QLabel(this);

    auto *criteria = new QHBoxLayout;
    // This order is the left-to-right order of the label and input pairs in the criteria row.
    const std::pair<const char *, QWidget *> labelled[] = {
            {"从", Date_From}, {"到", Date_To}, {"操作员", Combo_User}, {"操作", Combo_Action}, {"内容", Edit_Text}};
    for (const auto &[text, input] : labelled) {
        criteria->addWidget(new QLabel(QString::fromUtf8(text), this));
        criteria->addWidget(input);
    }
    for (QPushButton *b : {Btn_Search, Btn_Export, Btn_Close})
        criteria->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(Grid_Log, 1);
    layout->addWidget(Label_Count);
    resize(1100, 600);

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_OperationsLog::Btn_SearchClick);
    connect(Btn_Export, &QPushButton::clicked, this, &TFrm_OperationsLog::Btn_ExportClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the text box runs the same search, just as the default button does.
    connect(Edit_Text, &QLineEdit::returnPressed, this, &TFrm_OperationsLog::Btn_SearchClick);
    // The operators are filled before the first search, so the user combo already holds the "all"
    // item at index 0 when the search reads it.
    fillOperators();
    Btn_SearchClick();
}

void TFrm_OperationsLog::fillOperators()
{
    Combo_User->addItem(kEvery);
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // Blank names are left out. If the query fails, the combo keeps only the "all" item and no
    // message is shown.
    if (q.exec(QStringLiteral("select distinct UserName from T_Log where UserName <> '' order by UserName")))
        while (q.next())
            Combo_User->addItem(q.value(0).toString());
}

void TFrm_OperationsLog::Btn_SearchClick()
{
    // Equal dates are accepted. Only a start date after the end date stops the search, before any
    // query runs.
    if (Date_From->date() > Date_To->date()) {
        Messages::dialog(QStringLiteral("开始日期不能晚于结束日期！"), Messages::Icon::Warning, Messages::Ok, this);
        return;
    }
    OperationsLog::Filter filter;
    filter.from = Date_From->date();
    filter.to = Date_To->date();
    // Index 0 passes an empty QString instead of the visible "all" text.
    filter.user = Combo_User->currentIndex() > 0 ? Combo_User->currentText() : QString();
    filter.action = Combo_Action->currentIndex() > 0 ? Combo_Action->currentText() : QString();
    filter.text = Edit_Text->text();
    QVariantMap params;
    // statement() writes the values it needs into params, and OpenSql receives both together.
    const QString sql = OperationsLog::statement(filter, &params);
    // On failure the label and column titles are left as they were and only the error is shown.
    if (!Frm_Data()->OpenSql(Qry_Log, sql, params)) {
        Messages::error(Frm_Data()->lastError(), this);
        return;
    }
    // The titles are the Chinese headings, not the stored names.
    const QStringList fields = OperationsLog::fields(), headings = OperationsLog::headings();
    // The labels are set again after every open, and the header is reset so the grid shows them.
    for (int i = 0; i < fields.size(); ++i)
        Qry_Log->setDisplayLabel(fields[i], headings[i]);
    Grid_Log->view()->horizontalHeader()->reset();
    Label_Count->setText(QStringLiteral("共 %1 条记录").arg(Qry_Log->recordCount()));
}

void TFrm_OperationsLog::Btn_ExportClick()
{
    ExportGridToXls(Qry_Log, Grid_Log, {QStringLiteral("操作日志"), false});
}
