/*
 * An add and edit form for one goods item on the shared Qry_Goods, built on RecordEditor. FormShow
 * sets the form up by IsAdd: in add mode it clears the form and proposes the code kept in the
 * config under Other/GoodsCode; in edit mode it loads the current Qry_Goods row and follows the
 * record navigator. Btn_OKClick checks the code, name and price, builds a Goods::Record and calls
 * Goods::add or Goods::update, handling duplicate codes and write conflicts. With the 自动 switch
 * on, a successful add proposes the next code, and closing an add form stores the code then shown.
 */
#include "ui/sales/U_AddGoods.h"
#include "ui/widgets/Shell.h"
#include "core/db/U_Data.h"
#include "core/sales/GoodsCodes.h"
#include "core/sales/Goods.h"
#include "ui/sales/SalesCommands.h"
#include "ui/sales/U_Goods.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Messages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// The cleared form puts these texts into the stone-weight and total-weight edits, with the carat
// and gram units already in place.
const QString StoneDefault = QStringLiteral("  ct");
const QString WeightDefault = QStringLiteral("  g");

// Selects the matching item, or none (-1) when the text is not listed, and then sets the edit text
// anyway, so a value outside the list still shows.
void setComboText(QComboBox *c, const QString &text)
{
    c->setCurrentIndex(c->findText(text));
    c->setEditText(text);
}

// Looks up the category's name by its code. A failed query or an unknown code gives an empty
// string, which leaves the category edit blank. The name is trimmed.
QString categoryName(const QString &code)
{
    QSqlQuery q(Frm_Data()->ADOConnection1());
    q.prepare(QStringLiteral("select name from Goods_Category where code=?"));
    q.addBindValue(code);
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

QLabel *star(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    return l;
}

} // namespace

using namespace EditorParts;

TFrm_AddGoods::TFrm_AddGoods(QWidget *parent) : RecordEditor(parent)
{
    setWindowTitle(QStringLiteral("添加商品"));
    Edit_Category = new QLineEdit(this);
    Edit_Category->setReadOnly(true);
    // The category edit is read-only, so this picker button is the only way to set it, and it
    // fills both the name and the code.
    QAction *pick = Edit_Category->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("选择商品类别"));
    connect(pick, &QAction::triggered, this, &TFrm_AddGoods::Edit_CategoryButtonClick);
    Edit_GoodsCode = new QLineEdit(this);
    Edit_GoodsCode->setToolTip(QStringLiteral("商品编码不能为空，且商品编码不能重复"));
    cb_Auto = new QCheckBox(QStringLiteral("自动"), this);
    cb_Auto->setChecked(true);
    Edit_GoodsName = new DictComboBox(DictionaryLists::ProductName, this);
    Edit_GoodsUnit = new QLineEdit(this);
    Combo_Units = new QLineEdit(this);
    Edit_SalePrice = new QLineEdit(this);
    Edit_InPrice = new QLineEdit(this);
    Edit_CostPrice = new DictComboBox(DictionaryLists::Clarity, this);
    Combo_ys = new DictComboBox(DictionaryLists::Colour, this);
    Edit_sc = new DictComboBox(DictionaryLists::RingSize, this);
    Edit_jg = new QLineEdit(this);
    Edit_tm = new QLineEdit(this);
    // The piece's whole story, beside its bar code.
    QAction *story = Edit_tm->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), QLineEdit::TrailingPosition);
    story->setToolTip(QStringLiteral("货品档案"));
    // Runs the piece-history command with the trimmed barcode. Nothing happens for an empty code
    // or when there is no main window.
    connect(story, &QAction::triggered, this, [this] {
        const QString code = Edit_tm->text().trimmed();
        if (Shell *shell = Shell::instance(); shell && !code.isEmpty())
            shell->run(Command::M_Piece, code);
    });
    Memo1 = new QPlainTextEdit(this);
    Memo1->setTabChangesFocus(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedHeight(70);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Each form column takes three layout columns: caption, field, and an optional marker such as
    // the red star of a required field. The second column's fields therefore land in layout column
    // 4, which stretches together with column 1, and layout column 2 holds the stars with a
    // 12-pixel minimum width.
    auto place = [&](int row, int col, const QString &text, QWidget *w, QWidget *after = nullptr) {
        grid->addWidget(caption(this, text), row, col * 3);
        grid->addWidget(w, row, col * 3 + 1);
        if (after)
            grid->addWidget(after, row, col * 3 + 2);
    };
    place(0, 0, QStringLiteral("商品类别"), Edit_Category);
    auto *codeRow = new QWidget(this);
    auto *codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(Edit_GoodsCode, 1);
    codeLayout->addWidget(cb_Auto);
    place(0, 1, QStringLiteral("商品编码"), codeRow, star(this));
    place(1, 0, QStringLiteral("品名"), Edit_GoodsName, star(this));
    place(1, 1, QStringLiteral("款式号"), Edit_GoodsUnit);
    place(2, 0, QStringLiteral("证书号"), Combo_Units);
    place(2, 1, QStringLiteral("主石重"), Edit_SalePrice);
    place(3, 0, QStringLiteral("总重量"), Edit_InPrice);
    place(3, 1, QStringLiteral("净度"), Edit_CostPrice);
    place(4, 0, QStringLiteral("颜色"), Combo_ys);
    place(4, 1, QStringLiteral("手寸"), Edit_sc);
    place(5, 0, QStringLiteral("价格"), Edit_jg);
    place(5, 1, QStringLiteral("条码"), Edit_tm);
    grid->addWidget(caption(this, QStringLiteral("备注信息")), 6, 0, Qt::AlignRight | Qt::AlignTop);
    // The memo spans layout columns 1 through 4, across both field columns.
    grid->addWidget(Memo1, 6, 1, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 12);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(makeButtonRow(QStringLiteral("新增(&A)"), QStringLiteral("关闭(&Q)")));
    // Bit_Exit refers to the same button as RecordEditor's Btn_Exit.
    Bit_Exit = Btn_Exit;
    setMinimumWidth(640);

    // Enter and Tab go from the code straight to the name, as a clerk types
    // an item; the 自动 switch comes after the fields.
    setTabOrder(Memo1, cb_Auto);
    // The filter goes on every child that is not a button, including inner widgets such as the
    // combos' line edits. Enter moves focus on from the fields, while on a button it still presses
    // it.
    for (QWidget *w : findChildren<QWidget *>())
        if (!qobject_cast<QAbstractButton *>(w))
            w->installEventFilter(this);
    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddGoods::Btn_OKClick);
}

TFrm_AddGoods::~TFrm_AddGoods() = default;

void TFrm_AddGoods::FormShow()
{
    // Every show turns the switch back on and writes that state to the database through
    // setAutoCodeSwitch, whatever was chosen last time.
    cb_Auto->setChecked(true);
    m_auto = true;
    Goods::setAutoCodeSwitch(Frm_Data()->ADOConnection1(), true);
    if (!IsAdd) {
        setWindowTitle(QStringLiteral("编辑商品"));
        Btn_OK->setText(QStringLiteral("保存(&S)"));
        DBNavigator1->setDataset(Frm_Data()->Qry_Goods);
        // In edit mode, moving with the navigator reloads the fields from the new current row.
        connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddGoods::LoadFields);
        LoadFields();
    } else {
        setWindowTitle(QStringLiteral("添加商品"));
        Btn_OK->setText(QStringLiteral("新增(&A)"));
        DBNavigator1->setDataset(nullptr);
        ClearFields();
        // The add form starts with the code remembered by done after the last add made with 自动 on,
        // so the numbering carries on across sessions.
        Edit_GoodsCode->setText(Frm_Data()->config().readString(QStringLiteral("Other"), QStringLiteral("GoodsCode")));
    }
    Edit_GoodsCode->setFocus();
}

void TFrm_AddGoods::setCategory(const QString &name, const QString &code)
{
    Edit_Category->setText(name);
    // Only the trimmed code goes into the record; the name is only shown.
    m_categoryCode = code.trimmed();
}

void TFrm_AddGoods::ClearFields()
{
    Edit_GoodsCode->clear();
    setComboText(Edit_GoodsName, QString());
    Edit_GoodsUnit->clear();
    Combo_Units->clear();
    Edit_SalePrice->setText(StoneDefault);
    Edit_InPrice->setText(WeightDefault);
    setComboText(Edit_CostPrice, QString());
    setComboText(Combo_ys, QString());
    setComboText(Edit_sc, QString());
    Edit_jg->setText(QStringLiteral("0"));
    Edit_tm->clear();
    Memo1->clear();
}

void TFrm_AddGoods::LoadFields()
{
    Dataset *g = Frm_Data()->Qry_Goods;
    // Without an open query or a current row, the fields keep what they already hold.
    if (!g->isOpen() || g->currentRow() < 0)
        return;
    const Goods::Record r = Goods::fromCurrent(*g);
    setCategory(categoryName(r.category), r.category);
    Edit_GoodsCode->setText(r.code);
    setComboText(Edit_GoodsName, r.name);
    Edit_GoodsUnit->setText(r.unit);
    Combo_Units->setText(r.units);
    Edit_SalePrice->setText(r.salePrice);
    Edit_InPrice->setText(r.inPrice);
    setComboText(Edit_CostPrice, r.costPrice);
    setComboText(Combo_ys, r.ys);
    setComboText(Edit_sc, r.sc);
    // Formatted as 'g' with 15 significant digits, so 1280.5 shows as "1280.5" and 1200 as "1200",
    // without trailing zeros.
    Edit_jg->setText(QString::number(r.price, 'g', 15));
    Edit_tm->setText(r.tm);
    Memo1->setPlainText(r.memo);
    // Remembers the code as loaded, so saving can tell a renamed item from an unchanged one.
    m_loadedCode = r.code;
}

void TFrm_AddGoods::Edit_CategoryButtonClick()
{
    // The category tree in its goods-picking mode calls setCategory.
    SalesCommands::run(Command::Goods_Category, QVariant::fromValue<QObject *>(this));
}

void TFrm_AddGoods::Btn_OKClick()
{
    // An empty code stops the save before anything is written and returns focus to the code field.
    const QString code = Edit_GoodsCode->text();
    if (code.isEmpty()) {
        Messages::box(this, QStringLiteral("商品编码不能为空!"), QStringLiteral("警告"), Messages::Icon::Information);
        Edit_GoodsCode->setFocus();
        return;
    }
    if (Edit_GoodsName->currentText().isEmpty()) {
        Messages::box(this, QStringLiteral("品名不能为空!"), QStringLiteral("警告"), Messages::Icon::Information);
        Edit_GoodsName->setFocus();
        return;
    }
    // parsePrice gives no value for text it cannot read as a number. The price text is then
    // selected, ready for retyping.
    const std::optional<double> price = Goods::parsePrice(Edit_jg->text());
    if (!price) {
        Messages::box(this, QStringLiteral("价格必须是数字，请重新输入价格!"), QStringLiteral("警告"),
                      Messages::Icon::Information);
        Edit_jg->setFocus();
        Edit_jg->selectAll();
        return;
    }
    // The switch's state is written to the database at save time, not when it is clicked.
    m_auto = cb_Auto->isChecked();
    Goods::setAutoCodeSwitch(Frm_Data()->ADOConnection1(), m_auto);

    Goods::Record r;
    r.category = m_categoryCode;
    r.code = code;
    r.name = Edit_GoodsName->currentText();
    r.unit = Edit_GoodsUnit->text();
    r.units = Combo_Units->text();
    r.salePrice = Edit_SalePrice->text();
    r.inPrice = Edit_InPrice->text();
    r.costPrice = Edit_CostPrice->currentText();
    r.ys = Combo_ys->currentText();
    r.sc = Edit_sc->currentText();
    r.price = *price;
    r.tm = Edit_tm->text();
    r.memo = Memo1->toPlainText();

    auto duplicate = [this] {
        Messages::box(this, QStringLiteral("商品编码有重复，请您换一个商品编码!"), QStringLiteral("警告"),
                      Messages::Icon::Information);
        Edit_GoodsCode->setFocus();
    };

    Dataset *goods = Frm_Data()->Qry_Goods;
    if (IsAdd) {
        // This is checked only when adding with 自动 on, and GoodsCodes::next later works from this
        // code. With the switch off, any non-empty code is accepted.
        if (m_auto && !GoodsCodes::hasNumberTail(code)) {
            Messages::dialog(QStringLiteral("请保持编码最后四位为数字"), Messages::Icon::Information, Messages::Ok, this);
            Edit_GoodsCode->setFocus();
            return;
        }
        const Goods::Result res = Goods::add(goods, r);
        // A duplicate code keeps everything typed and puts focus back on the code.
        if (res.outcome == Goods::Outcome::Duplicate)
            return duplicate();
        if (res.outcome == Goods::Outcome::Failed) {
            Messages::error(res.error, this);
            return;
        }
        // After a successful add, the goods list (if open) is redrawn and the form cleared for the
        // next item; the dialog stays open. With 自动 on, the code field gets GoodsCodes::next of
        // the code just saved; otherwise it is left empty.
        if (TFrm_Goods *list = TFrm_Goods::instance())
            list->showList();
        ClearFields();
        Edit_GoodsCode->setText(m_auto ? GoodsCodes::next(code) : QString());
        Edit_GoodsCode->setFocus();
        return;
    }

    // Worked out before the update, from the code loaded by LoadFields.
    const bool renamed = code != m_loadedCode;
    Goods::Result res = Goods::update(goods, r);
    // Only a failure that the dataset reports as a write conflict brings up the question.
    // Overwrite retries with the force flag, Reread reloads the fields and keeps the form open,
    // Cancel keeps what was typed, and Deleted closes the form with reject.
    if (res.outcome == Goods::Outcome::Failed && goods->lastConflict() != Dataset::Conflict::None) {
        switch (AskAboutWriteConflict(goods, this)) {
        case WriteConflict::Overwrite:
            // The retry's outcome falls through to the checks below, so a duplicate or a second
            // failure is reported there.
            res = Goods::update(goods, r, true);
            break;
        case WriteConflict::Reread:
            LoadFields();
            return;
        case WriteConflict::Cancel:
            return;
        case WriteConflict::Deleted:
            reject();
            return;
        }
    }
    if (res.outcome == Goods::Outcome::Duplicate)
        return duplicate();
    if (res.outcome == Goods::Outcome::Failed) {
        // With the code unchanged, the dataset's error is shown and the form stays open. After a
        // code change, a plain failure notice is shown and the dialog still closes through accept.
        if (!renamed) {
            Messages::error(res.error, this);
            return;
        }
        Messages::box(this, QStringLiteral("保存数据失败!"), QStringLiteral("提醒"), Messages::Icon::Information);
    }
    accept();
}

void TFrm_AddGoods::done(int result)
{
    // Only in add mode with 自动 on, whatever the result: the code now in the field is kept in the
    // config for the next add. After a save, that is the code GoodsCodes::next proposed.
    if (IsAdd && m_auto)
        Frm_Data()->config().writeString(QStringLiteral("Other"), QStringLiteral("GoodsCode"), Edit_GoodsCode->text());
    RecordEditor::done(result);
}

bool TFrm_AddGoods::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter move focus to the next child and are consumed, so they never reach the
        // dialog's default button. Memo1 is filtered too, so Enter there moves on instead of
        // starting a new line.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return RecordEditor::eventFilter(watched, event);
}
