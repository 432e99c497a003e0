/*
 * A widget that looks up one piece by a typed or scanned code and shows its goods details, its
 * warranty, and tables of its sales and repairs. Btn_SearchClick does all the work. It trims the
 * code, calls PieceHistory::find with the main connection and today's date, then refills both
 * labels and rebuilds both tables from the returned History. showPiece runs the same lookup for
 * other code. A double click on a sale row passes that row's customer code to the Shell's ShowHome
 * command.
 */
#include "ui/sales/U_PieceHistory.h"
#include "core/db/U_Data.h"
#include "core/sales/PieceHistory.h"
#include "ui/widgets/LimitedInput.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The column count is taken from the headings, e.g. six headings give six columns. The table opens
// with no rows, cells cannot be edited and a click selects the whole row.
QTableWidget *table(QWidget *parent, const QStringList &headings)
{
    auto *t = new QTableWidget(0, int(headings.size()), parent);
    t->setHorizontalHeaderLabels(headings);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    return t;
}

// Column c gets cells[c], and the table takes ownership of each new item.
void fillRow(QTableWidget *t, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Dates are shown as year-month-day, e.g. 2024-03-05.
QString day(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString goodsText(const PieceHistory::History &h)
{
    // A piece with no goods record still reaches this point when it has sales or repairs, so the
    // label says that it is not in the goods data instead of leaving the text blank.
    if (!h.goods)
        return QStringLiteral("商品资料中没有这件货品");
    const PieceHistory::Goods &g = *h.goods;
    // The first arg call fills %1 to %9. The second call then fills %10 and %11, which have become
    // the lowest placeholders left. The price keeps two decimals, e.g. 1234.5 is shown as 1234.50.
    return QStringLiteral("商品编码 %1　品名 %2　款式号 %3　证书号 %4　条码 %5\n总重量 %6　主石重 %7　净度 %8　颜色 %9　手寸 %10　价格 %11")
            .arg(g.code, g.name, g.style, g.certificate, g.barcode, g.weight, g.stone, g.clarity, g.colour)
            .arg(g.size, QString::number(g.price, 'f', 2));
}

} // namespace

TFrm_PieceHistory::TFrm_PieceHistory(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("货品档案"));
    Edit_Code = new QLineEdit(this);
    Edit_Code->setPlaceholderText(QStringLiteral("条码、证书号或商品编码"));
    // The box is tied to column tm of T_Goods through limitToColumn.
    limitToColumn(Edit_Code, QStringLiteral("T_Goods"), QStringLiteral("tm"), QStringLiteral("条码"));
    Btn_Search = new QPushButton(QStringLiteral("查询&F"), this);
    Label_Goods = new QLabel(this);
    // Making the details selectable lets the user copy a code out of them.
    Label_Goods->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label_Warranty = new QLabel(this);
    QFont bold = Label_Warranty->font();
    bold.setBold(true);
    Label_Warranty->setFont(bold);
    Grid_Sales = table(this, {QStringLiteral("销售单号"), QStringLiteral("日期"), QStringLiteral("客户编号"),
                              QStringLiteral("客户姓名"), QStringLiteral("品名"), QStringLiteral("金额")});
    Grid_Repairs = table(this, {QStringLiteral("维修单号"), QStringLiteral("报修日期"), QStringLiteral("故障描述"),
                                QStringLiteral("处理结果"), QStringLiteral("维修收费"), QStringLiteral("状态")});

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("条码/证书号"), this));
    top->addWidget(Edit_Code, 1);
    top->addWidget(Btn_Search);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label_Goods);
    layout->addWidget(Label_Warranty);
    layout->addWidget(new QLabel(QStringLiteral("销售记录（双击打开客户）"), this));
    layout->addWidget(Grid_Sales, 1);
    layout->addWidget(new QLabel(QStringLiteral("维修记录"), this));
    // The repairs table gets twice the extra height that the sales table gets.
    layout->addWidget(Grid_Repairs, 2);
    resize(900, 560);

    connect(Btn_Search, &QPushButton::clicked, this, &TFrm_PieceHistory::Btn_SearchClick);
    // Enter runs the same lookup, so a scanner that ends its code with Enter searches at once.
    connect(Edit_Code, &QLineEdit::returnPressed, this, &TFrm_PieceHistory::Btn_SearchClick);
    // Only the row is used; the customer code is always read from column 2.
    connect(Grid_Sales, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openCustomer(row); });
}

void TFrm_PieceHistory::showPiece(const QString &code)
{
    // Setting the text first means the passed code goes through the same trimming and empty check
    // as a typed one.
    Edit_Code->setText(code);
    Btn_SearchClick();
}

void TFrm_PieceHistory::Btn_SearchClick()
{
    const QString code = Edit_Code->text().trimmed();
    if (code.isEmpty()) {
        Messages::dialog(QStringLiteral("请输入条码、证书号或商品编码！"), Messages::Icon::Warning, Messages::Ok, this);
        return;
    }
    PieceHistory::History h;
    QString error;
    // When find fails, the error is shown and both tables keep the previous piece, because they
    // are cleared only after a successful find.
    if (!PieceHistory::find(Frm_Data()->ADOConnection1(), code, QDate::currentDate(), &h, &error)) {
        Messages::error(error, this);
        return;
    }
    // Both tables are cleared before the found check, so a miss does not leave rows from the
    // previous piece.
    Grid_Sales->setRowCount(0);
    Grid_Repairs->setRowCount(0);
    if (!h.found()) {
        Label_Goods->setText(QStringLiteral("没有找到 %1 的商品、销售或维修记录").arg(code));
        Label_Warranty->clear();
        return;
    }
    Label_Goods->setText(goodsText(h));
    // The repair count is the number of rows returned, e.g. three repairs show 共维修 3 次.
    Label_Warranty->setText(QStringLiteral("保修: %1（%2 个月）　共维修 %3 次").arg(h.warranty).arg(h.warrantyMonths).arg(h.repairs.size()));
    // The rows must exist before fillRow can put items into them.
    Grid_Sales->setRowCount(int(h.sales.size()));
    for (int i = 0; i < h.sales.size(); ++i) {
        const PieceHistory::Sale &s = h.sales[i];
        fillRow(Grid_Sales, i, {s.billCode, day(s.billDate), s.custCode, s.custName, s.goodsName, QString::number(s.money, 'f', 2)});
    }
    Grid_Repairs->setRowCount(int(h.repairs.size()));
    for (int i = 0; i < h.repairs.size(); ++i) {
        const PieceHistory::Repair &r = h.repairs[i];
        fillRow(Grid_Repairs, i, {r.number, day(r.date), r.fault, r.result, QString::number(r.charge, 'f', 2), r.status});
    }
    // Selecting the code lets the next scan or keystroke replace it.
    Edit_Code->selectAll();
}

void TFrm_PieceHistory::openCustomer(int row)
{
    // Column 2 holds the customer code, in the order that Btn_SearchClick fills each sale row.
    const QTableWidgetItem *code = Grid_Sales->item(row, 2);
    // A missing or empty cell, or the absence of a Shell, makes the double click do nothing.
    if (code && !code->text().isEmpty() && Shell::instance())
        Shell::instance()->run(Command::ShowHome, code->text());
}
