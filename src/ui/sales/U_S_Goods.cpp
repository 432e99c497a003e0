/*
 * A search dialog that reopens the shared goods query Frm_Data()->Qry_Goods after each key release
 * in its three boxes. The open goods list, found through TFrm_Goods::instance(), is refreshed each
 * time, so it filters while the user types. The search button runs the search once more, then
 * closes the dialog only when all three boxes are empty.
 */
#include "ui/sales/U_S_Goods.h"
#include "ui/widgets/LimitedInput.h"
#include "core/db/U_Data.h"
#include "core/sales/Goods.h"
#include "ui/sales/U_Goods.h"
#include "ui/widgets/Messages.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_S_Goods::TFrm_S_Goods(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("查找商品"));
    Edit_Code = new QLineEdit(this);
    Edit_Name = new QLineEdit(this);
    Edit_Unit = new QLineEdit(this);
    limitToColumn(Edit_Code, QStringLiteral("T_Goods"), QStringLiteral("GoodsCode"), QStringLiteral("商品编码"));
    limitToColumn(Edit_Name, QStringLiteral("T_Goods"), QStringLiteral("GoodsName"), QStringLiteral("品名"));
    limitToColumn(Edit_Unit, QStringLiteral("T_Goods"), QStringLiteral("GoodsUnit"), QStringLiteral("款式号"));
    Btn_OK = new QPushButton(QStringLiteral("查找(&S)"), this);
    Btn_Exit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    // With auto-default off, Enter in a box does not press either button.
    Btn_OK->setAutoDefault(false);
    Btn_Exit->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("商品编码"), Edit_Code);
    form->addRow(QStringLiteral("品名"), Edit_Name);
    form->addRow(QStringLiteral("款式号"), Edit_Unit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Exit);
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    setMinimumWidth(320);

    for (QLineEdit *e : {Edit_Code, Edit_Name, Edit_Unit})
        e->installEventFilter(this);
    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_S_Goods::Btn_OKClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrm_S_Goods::eventFilter(QObject *watched, QEvent *event)
{
    // Every key release triggers a search and a reopen of the query, including keys that do not
    // change the text, such as arrows. The base result is returned, so the event still reaches the
    // box.
    if (event->type() == QEvent::KeyRelease)
        search();
    return QDialog::eventFilter(watched, event);
}

void TFrm_S_Goods::search()
{
    QVariantMap params;
    const QString sql = Goods::searchStatement(Edit_Code->text(), Edit_Name->text(), Edit_Unit->text(), &params);
    const bool ok = Frm_Data()->OpenSql(Frm_Data()->Qry_Goods, sql, params);
    // Without an open list the query is still reopened, but nothing is shown; with one, the list
    // is refreshed before any error box.
    if (TFrm_Goods *list = TFrm_Goods::instance())
        list->showList();
    if (!ok)
        Messages::error(Frm_Data()->lastError(), this);
}

void TFrm_S_Goods::Btn_OKClick()
{
    search();
    // When any box has text, the dialog stays open after searching; only with all three empty does
    // it search and then accept.
    if (Edit_Code->text().isEmpty() && Edit_Name->text().isEmpty() && Edit_Unit->text().isEmpty())
        accept();
}
