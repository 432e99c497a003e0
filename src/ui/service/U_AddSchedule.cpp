/*
 * Repair editor dialog over T_Schedule rows, all written through the shared Qry_Schedule dataset
 * for the current customer of Qry_Cust. In add mode, FormShow blanks the controls, proposes the
 * next repair number for the report date, and puts the current operator in both repairer combos;
 * leaving the bar code field looks the piece up and fills blank fields from its history.
 * Btn_OKClick checks the product name, the charge and, when adding, a repeated bar code. It then
 * appends through RepairNumbers::postNew, which may store a different number than shown, clears,
 * and proposes the next number. In edit mode the navigator walks the rows, LoadFields shows each
 * one, and saving posts the edit and closes.
 */
#include "ui/service/U_AddSchedule.h"
#include "ui/widgets/Shell.h"
#include "core/sales/PieceHistory.h"
#include "core/base/StoredDate.h"
#include "core/db/DatabaseError.h"
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Messages.h"
#include "core/base/Money.h"
#include "core/service/RepairNumbers.h"
#include "core/base/InputText.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Opens Qry_Schedule on the current customer's repairs when an add finds it closed.
const QString kRepairsOfCustomer = QStringLiteral("select * from T_Schedule where CustCode=:CustCode");

// The largest charge a currency column holds, in whole units.
constexpr double kMaxCharge = 922337203685477.0;

// A stored repair date, or today when there is none.
QDate storedDate(const QVariant &value)
{
    const QDate d = StoredDate::parse(value);
    return d.isValid() ? d : QDate::currentDate();
}

// A charge as the editor shows it: no trailing zeros ("12.5", "0").
QString chargeText(const QVariant &value)
{
    // Prints four decimals, then chops zeros and a dangling point while a point remains. For
    // example, 12.5 gives "12.5000" then "12.5", and 0 gives "0.0000" then "0". 100 stops at
    // "100", because the point is gone before its own zeros are reached.
    QString text = QString::number(Money::fromVariant(value).toDouble(), 'f', 4);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text;
}

// The typed charge, when it reads as a number a currency column can hold.
bool readCharge(const QString &typed, double *value)
{
    bool ok = false;
    // Surrounding blanks are ignored. Text that is not a number, infinity, NaN, or a magnitude
    // above kMaxCharge is refused, and value is written only on success. For example, " 12.5 "
    // gives 12.5, while "abc" and "1e20" are refused.
    const double v = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxCharge)
        return false;
    *value = v;
    return true;
}

void clearText(QComboBox *c)
{
    // Sets index -1 first, so no list item stays selected behind the blank text.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

void setText(QComboBox *c, const QString &text)
{
    // findText gives -1 for a value not in the list, so no item is selected, yet setEditText still
    // shows the stored value. A repairer no longer in the dictionary list therefore still appears.
    c->setCurrentIndex(c->findText(text));
    c->setEditText(text);
}

} // namespace

using namespace EditorParts;

TFrm_AddSchedule::TFrm_AddSchedule(QWidget *parent) : RecordEditor(parent)
{
    setWindowTitle(QStringLiteral("添加维修记录"));
    GroupBox1 = new QGroupBox(QStringLiteral("维修信息"), this);

    // Created in reading order, which is also the order Enter walks through.
    Edit_danhao = new QLineEdit(GroupBox1);
    // The repair number is read-only and cannot take focus, so Enter never stops on it. Its value
    // comes from NextRepairNo or from the stored row.
    Edit_danhao->setReadOnly(true);
    Edit_danhao->setFrame(false);
    Edit_danhao->setStyleSheet(QStringLiteral("QLineEdit { background: #c0f0c0; }"));
    Edit_danhao->setFocusPolicy(Qt::NoFocus);
    DateTimePicker1 = dateEdit(GroupBox1);
    Combo_xz = fixedCombo(GroupBox1, {QStringLiteral("保内"), QStringLiteral("保外")});
    Edit_tm = new QLineEdit(GroupBox1);
    Combo_type = new DictComboBox(DictionaryLists::ProductName, GroupBox1);
    Combo_fw = new DictComboBox(DictionaryLists::RepairMode, GroupBox1);
    Combo_fw->addItems({QStringLiteral("电话"), QStringLiteral("上门"), QStringLiteral("返修")});
    ComboBox1 = fixedCombo(GroupBox1, {QStringLiteral("待修复"), QStringLiteral("已修复")});
    // The repair status starts on the second fixed choice, 已修复. ClearFields never resets it, so
    // later adds keep the last status used.
    ComboBox1->setCurrentIndex(1);
    memo2 = new DictComboBox(DictionaryLists::PurchasePlace, GroupBox1);
    DateTimePicker2 = dateEdit(GroupBox1);
    Combo_engineer = new DictComboBox(DictionaryLists::Repairer, GroupBox1);
    Combo_wx = new DictComboBox(DictionaryLists::Repairer, GroupBox1);
    Combo_yuanyin = new DictComboBox(DictionaryLists::FaultCategory, GroupBox1);
    // The fault-list button takes no focus, so Enter goes from the fault combo straight to the
    // first part combo.
    Btn_yuanyin = listButton(GroupBox1, QString());
    Btn_yuanyin->setFocusPolicy(Qt::NoFocus);
    Combo_depart = new DictComboBox(DictionaryLists::ReplacedPart, GroupBox1);
    Combo_depart1 = new DictComboBox(DictionaryLists::ReplacedPart, GroupBox1);
    Combo_depart2 = new DictComboBox(DictionaryLists::ReplacedPart, GroupBox1);
    // The charge starts at 0, which readCharge accepts, so the charge can be left untouched.
    Edit_money = new QLineEdit(QStringLiteral("0"), GroupBox1);
    combo_bx = new QLineEdit(GroupBox1);
    DateTimePicker3 = dateEdit(GroupBox1);
    edit_code = new QPlainTextEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    // Tab leaves these memos instead of inserting a tab character, and both keep a fixed height of
    // 62 pixels.
    for (QPlainTextEdit *memo : {edit_code, Memo1}) {
        memo->setTabChangesFocus(true);
        memo->setFixedHeight(62);
    }

    // Edit_ks sits in a hidden box: it is loaded, filled by the piece lookup and saved as field
    // ks, but never shown.
    GroupBox_hidden = new QGroupBox(this);
    Edit_ks = new QLineEdit(GroupBox_hidden);
    (new QHBoxLayout(GroupBox_hidden))->addWidget(Edit_ks);
    GroupBox_hidden->hide();

    auto *grid = new QGridLayout(GroupBox1);
    grid->setHorizontalSpacing(8);
    // Pair col takes grid column col*2 for the caption and col*2+1 for the control or, when given,
    // the layout holding it. The caption's buddy is w even when a layout is placed.
    auto place = [grid](int row, int col, const QString &caption, QWidget *w, QLayout *l = nullptr) {
        auto *label = new QLabel(caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, col * 2);
        if (l)
            grid->addLayout(l, row, col * 2 + 1);
        else
            grid->addWidget(w, row, col * 2 + 1);
        if (w)
            label->setBuddy(w);
    };
    place(0, 0, QStringLiteral("维修单号"), Edit_danhao);
    place(0, 1, QStringLiteral("报修日期"), DateTimePicker1);
    place(0, 2, QStringLiteral("保修情况"), Combo_xz);
    place(1, 0, QStringLiteral("条码号"), Edit_tm);
    place(1, 1, QStringLiteral("品名"), Combo_type);
    place(1, 2, QStringLiteral("维修方式"), Combo_fw);
    place(2, 0, QStringLiteral("维修状态"), ComboBox1);
    place(2, 1, QStringLiteral("购买地点"), memo2);
    place(2, 2, QStringLiteral("维修日期"), DateTimePicker2);
    place(3, 0, QStringLiteral("维修人1"), Combo_engineer);
    place(3, 1, QStringLiteral("维修人2"), Combo_wx);
    // The fault combo goes in together with its list button through the layout form of place.
    place(3, 2, QStringLiteral("故障类别"), Combo_yuanyin, withButton(Combo_yuanyin, Btn_yuanyin));
    place(4, 0, QStringLiteral("更换备件1"), Combo_depart);
    place(4, 1, QStringLiteral("更换备件2"), Combo_depart1);
    place(4, 2, QStringLiteral("更换备件3"), Combo_depart2);
    place(5, 0, QStringLiteral("维修收费"), Edit_money);
    place(5, 1, QStringLiteral("报 修 人"), combo_bx);
    place(5, 2, QStringLiteral("修复日期 "), DateTimePicker3);
    // The two memos span the five columns right of their captions, and Label_Piece takes the row
    // below them, where fillFromPiece writes its result.
    auto *codeLabel = new QLabel(QStringLiteral("故障描述"));
    codeLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(codeLabel, 6, 0);
    grid->addWidget(edit_code, 6, 1, 1, 5);
    auto *memoLabel = new QLabel(QStringLiteral("处理结果"));
    memoLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoLabel, 7, 0);
    grid->addWidget(Memo1, 7, 1, 1, 5);
    Label_Piece = new QLabel(GroupBox1);
    grid->addWidget(Label_Piece, 8, 1, 1, 5);
    // Columns 1, 3 and 5 hold the controls and share the spare width, each keeping at least 150
    // pixels.
    for (int c : {1, 3, 5}) {
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 150);
    }

    // The navigator steps through the repairs of the customer.
    QHBoxLayout *buttons = makeButtonRow(QStringLiteral("新增(&A)"), QStringLiteral("退出(&Q)"));
    // Aliases of the navigator's own buttons under this form's names.
    Nav_First = DBNavigator1->Nav_First;
    Nav_Prior = DBNavigator1->Nav_Prior;
    Nav_Next = DBNavigator1->Nav_Next;
    Nav_Last = DBNavigator1->Nav_Last;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox_hidden);
    layout->addLayout(buttons);

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_AddSchedule::Btn_OKClick);
    // Leaving the bar code field runs the piece lookup; Enter in it causes this too, since the
    // filter moves the focus on.
    connect(Edit_tm, &QLineEdit::editingFinished, this, &TFrm_AddSchedule::fillFromPiece);
    // The piece's whole story, beside its bar code.
    QAction *story = Edit_tm->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), QLineEdit::TrailingPosition);
    story->setToolTip(QStringLiteral("货品档案"));
    // The piece command gets the first line of the bar code, trimmed, and nothing happens when no
    // Shell instance exists.
    connect(story, &QAction::triggered, this, [this] {
        if (Shell *shell = Shell::instance())
            shell->run(Command::M_Piece, InputText::firstLine(Edit_tm->text()).trimmed());
    });
    connect(DBNavigator1, &RecordNavigator::moved, this, &TFrm_AddSchedule::LoadFields);
    connect(Btn_yuanyin, &QToolButton::clicked, this,
            [this] { DictionaryLists::openAt(DictionaryLists::FaultCategory); });

    // Only widgets that exist at this point get the filter; any created later keep the default
    // Enter handling.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

TFrm_AddSchedule::~TFrm_AddSchedule() = default;

// Enter moves on to the next control instead of pressing the default
// button; on a button it presses that button.
bool TFrm_AddSchedule::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter on a non-button widget of this window are considered; keys in other
    // windows and on buttons pass through to QDialog. A combo is found either as the widget itself
    // or as the parent of the line edit inside an editable combo. When that combo's list is open,
    // the key goes on so the combo picks the highlighted item; otherwise focus moves on and the
    // key is consumed.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && w && w->window() == this
            && !qobject_cast<QAbstractButton *>(w)) {
            auto *combo = qobject_cast<QComboBox *>(w);
            if (!combo && w->parentWidget())
                combo = qobject_cast<QComboBox *>(w->parentWidget());
            if (!(combo && combo->view() && combo->view()->isVisible())) {
                focusNextChild();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_AddSchedule::FormShow()
{
    // ClearFields runs first because it sets the report date to today, which NextRepairNo then
    // uses for the proposed number.
    if (IsAdd) {
        ClearFields();
        NextRepairNo();
        setWindowTitle(QStringLiteral("添加维修记录"));
        Btn_OK->setText(QStringLiteral("新增(&A)"));
        // Both repairers default to the logged-in operator's name, and either can be changed
        // before saving.
        const QString me = CurrentOperator().UserName;
        Combo_engineer->setEditText(me);
        Combo_wx->setEditText(me);
    } else {
        setWindowTitle(QStringLiteral("编辑维修记录"));
        Btn_OK->setText(QStringLiteral("保存(&S)"));
        LoadFields();
    }
    // Adding walks no records.
    DBNavigator1->setEnabled(!IsAdd);
    // Editing walks Qry_Schedule; adding gives the navigator no dataset.
    DBNavigator1->setDataset(IsAdd ? nullptr : Frm_Data()->Qry_Schedule);
    Combo_type->setFocus();
}

void TFrm_AddSchedule::ClearFields()
{
    // These six lose only their text and selection; the four in the next loop also lose their list
    // items. ComboBox1, the status, keeps its value from the previous repair.
    for (QComboBox *c : {static_cast<QComboBox *>(Combo_type), static_cast<QComboBox *>(Combo_yuanyin),
                         static_cast<QComboBox *>(Combo_engineer), static_cast<QComboBox *>(Combo_depart), Combo_xz,
                         static_cast<QComboBox *>(Combo_fw)})
        clearText(c);
    edit_code->clear();
    Memo1->clear();
    Edit_danhao->clear();
    Edit_tm->clear();
    Edit_ks->clear();
    for (QComboBox *c : {Combo_wx, Combo_depart1, Combo_depart2, memo2}) {
        c->clear();
        clearText(c);
    }
    const QDate today = QDate::currentDate();
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2, DateTimePicker3})
        d->setDate(today);
    // The reporter defaults to the current customer's Company.
    combo_bx->setText(Frm_Data()->Qry_Cust->fieldText(QStringLiteral("Company")));
}

void TFrm_AddSchedule::LoadFields()
{
    // Reads the current row of Qry_Schedule, which is the row the navigator stands on.
    Dataset *q = Frm_Data()->Qry_Schedule;
    auto text = [q](const char *field) { return q->fieldText(QString::fromLatin1(field)); };
    edit_code->setPlainText(text("code"));
    setText(Combo_type, text("Type"));
    setText(Combo_yuanyin, text("reason"));
    setText(Combo_engineer, text("engineer"));
    setText(Combo_depart, text("depart"));
    combo_bx->setText(text("wxg"));
    // A record without a charge shows 0, so saving it again stays possible.
    const QVariant money = q->fieldValue(QStringLiteral("money"));
    // A stored 12.50 shows as "12.5" through chargeText.
    Edit_money->setText(money.isNull() || money.toString().isEmpty() ? QStringLiteral("0") : chargeText(money));
    Memo1->setPlainText(text("Memo"));
    Edit_danhao->setText(text("danhao"));
    setText(Combo_fw, text("Contact"));
    setText(Combo_xz, text("Subject"));
    setText(Combo_wx, text("engineer1"));
    setText(Combo_depart1, text("depart1"));
    setText(Combo_depart2, text("depart2"));
    setText(memo2, text("jieguo"));
    Edit_tm->setText(text("tm"));
    Edit_ks->setText(text("ks"));
    setText(ComboBox1, text("zt"));
    // Missing or unreadable dates show today.
    DateTimePicker1->setDate(storedDate(q->fieldValue(QStringLiteral("repairdate"))));
    DateTimePicker2->setDate(storedDate(q->fieldValue(QStringLiteral("finishdate"))));
    DateTimePicker3->setDate(storedDate(q->fieldValue(QStringLiteral("AwokeDate"))));
}

void TFrm_AddSchedule::NextRepairNo()
{
    // The prefix for the report date is shown and remembered first, so a failed lookup leaves the
    // bare prefix and that date as the proposal. A successful lookup replaces both the text and
    // the proposal. m_proposedNo and m_proposedDate are passed to postNew when saving.
    Edit_danhao->setText(RepairNumbers::prefix(DateTimePicker1->date()));
    m_proposedNo = Edit_danhao->text();
    m_proposedDate = DateTimePicker1->date();
    QString error;
    const QString number = RepairNumbers::NextRepairNo(Frm_Data()->ADOConnection1(), DateTimePicker1->date(), &error);
    if (number.isEmpty()) {
        Messages::error(error, this);
        return;
    }
    Edit_danhao->setText(number);
    m_proposedNo = number;
}

void TFrm_AddSchedule::fillFromPiece()
{
    // Only the first line of the bar code counts, trimmed. In edit mode, or with nothing typed,
    // the label is cleared and nothing is filled.
    const QString code = InputText::firstLine(Edit_tm->text()).trimmed();
    if (!IsAdd || code.isEmpty()) {
        Label_Piece->clear();
        return;
    }
    PieceHistory::History h;
    QString error;
    // A lookup failure shows its error in the label instead of a message box, and no field is
    // filled.
    if (!PieceHistory::find(Frm_Data()->ADOConnection1(), code, DateTimePicker1->date(), &h, &error)) {
        Label_Piece->setText(error);
        return;
    }
    if (!h.found()) {
        Label_Piece->setText(QStringLiteral("本店没有这件货品的记录"));
        return;
    }
    // The name comes from the goods record when there is one, otherwise from the last sale,
    // otherwise it is empty.
    const QString name = h.goods ? h.goods->name : h.sales.isEmpty() ? QString() : h.sales.last().goodsName;
    // The lookup fills only blank fields, so anything the clerk typed is kept. The warranty combo
    // is the exception: it is set whenever sales exist.
    if (Combo_type->currentText().trimmed().isEmpty() && !name.isEmpty())
        Combo_type->setCurrentText(name);
    if (Edit_ks->text().trimmed().isEmpty() && h.goods)
        Edit_ks->setText(h.goods->style);
    if (!h.sales.isEmpty()) {
        // A piece with sales defaults a blank purchase place to 本店.
        if (memo2->currentText().trimmed().isEmpty())
            memo2->setCurrentText(QStringLiteral("本店"));
        Combo_xz->setCurrentText(h.underWarranty ? QStringLiteral("保内") : QStringLiteral("保外"));
    }
    // The label shows h.warranty followed by the count of earlier repairs found.
    Label_Piece->setText(QStringLiteral("%1；以前维修 %2 次").arg(h.warranty).arg(h.repairs.size()));
}

void TFrm_AddSchedule::Btn_OKClick()
{
    // Checks run in order: product name, charge, then the repeated bar code. Each failure focuses
    // its field and saves nothing.
    TFrm_Data *d = Frm_Data();
    if (Combo_type->currentText().trimmed().isEmpty()) {
        Messages::box(this, QStringLiteral("品名不能为空!"), QStringLiteral("提醒"), Messages::Icon::Information);
        Combo_type->setFocus();
        return;
    }
    Dataset *cust = d->Qry_Cust;
    // Owner, phone and address come from the current row of Qry_Cust: its tm goes to tel and
    // lianxi1 to address.
    const QString custCode = cust->fieldText(QStringLiteral("CustCode"));
    const QString company = cust->fieldText(QStringLiteral("Company"));
    const QString mobile = cust->fieldText(QStringLiteral("tm"));
    const QString address = cust->fieldText(QStringLiteral("lianxi1"));

    double charge = 0;
    // A refused charge is fully selected so it can be retyped at once.
    if (!readCharge(Edit_money->text(), &charge)) {
        Messages::box(this, QStringLiteral("维修收费必须是数字!"), QStringLiteral("提醒"), Messages::Icon::Information);
        Edit_money->setFocus();
        Edit_money->selectAll();
        return;
    }

    // A typed bar code, blanks included, must not repeat a stored one; the
    // repeat is looked up without the surrounding blanks (blanks alone look
    // for an empty bar code). The code is stored as typed.
    const QString barCode = InputText::firstLine(Edit_tm->text());
    // Only the first line of the repair number is stored and compared.
    const QString danhao = InputText::firstLine(Edit_danhao->text());
    if (IsAdd && !barCode.isEmpty()) {
        QSqlQuery q(d->ADOConnection1());
        q.prepare(QStringLiteral("select ScheduleID from T_Schedule where tm=?"));
        q.addBindValue(barCode.trimmed());
        if (!q.exec()) {
            Messages::error(DatabaseError::userText(q.lastError()), this);
            return;
        }
        if (q.next()) {
            Messages::box(this, QStringLiteral("条码号有重复!"), QStringLiteral("提醒"), Messages::Icon::Information);
            Edit_tm->setFocus();
            return;
        }
    }

    Dataset *rep = d->Qry_Schedule;
    // Only an add opens the query, and only when it is closed.
    if (IsAdd && !rep->isOpen() && !d->OpenSql(rep, kRepairsOfCustomer)) {
        Messages::error(d->lastError(), this);
        return;
    }
    // A failed append or edit shows the error; nothing has been written at that point.
    if (!(IsAdd ? rep->append() : rep->edit())) {
        Messages::error(rep->lastError(), this);
        return;
    }
    // Dates go in as QDate values, and the charge passes through Money first. F_User is always the
    // current operator, so an edit takes it over too.
    const FieldValues values = {
        {"Company", company},
        {"CustCode", custCode},
        {"code", edit_code->toPlainText()},
        {"Type", Combo_type->currentText()},
        {"reason", Combo_yuanyin->currentText()},
        {"repairdate", DateTimePicker1->date()},
        {"engineer", Combo_engineer->currentText()},
        {"engineer1", Combo_wx->currentText()},
        {"finishdate", DateTimePicker2->date()},
        {"AwokeDate", DateTimePicker3->date()},
        {"money", Money::fromDouble(charge).toDouble()},
        {"depart", Combo_depart->currentText()},
        {"depart1", Combo_depart1->currentText()},
        {"depart2", Combo_depart2->currentText()},
        {"Memo", Memo1->toPlainText()},
        {"danhao", danhao},
        {"F_User", CurrentOperator().UserName},
        {"Subject", Combo_xz->currentText()},
        {"Contact", Combo_fw->currentText()},
        {"tel", mobile},
        {"address", address},
        {"zt", ComboBox1->currentText()},
        {"wxg", combo_bx->text()},
        {"jieguo", memo2->currentText()},
        {"tm", barCode},
        {"ks", Edit_ks->text()},
    };
    if (IsAdd) {
        // The number is taken in one write transaction with the row, so a
        // repair another copy saves meanwhile never gets the same one.
        QString error;
        bool ok = true;
        // Fields are set one by one, and the loop stops at the first refusal with ok false.
        for (const auto &[field, value] : values)
            if (!(ok = rep->setFieldValue(QLatin1String(field), value)))
                break;
        // postNew gets the proposed date, the number shown and the proposed number, and returns
        // the number stored, or an empty string on failure.
        const QString stored = ok ? RepairNumbers::postNew(rep, m_proposedDate, danhao, m_proposedNo, &error) : QString();
        if (stored.isEmpty()) {
            // When a field was refused, postNew never ran, so the dataset's own error is shown. In
            // either case cancel drops the appended row.
            if (!ok)
                error = rep->lastError();
            rep->cancel();
            Messages::error(error, this);
            return;
        }
        // Another workstation took the number shown meanwhile: the clerk
        // may already have written it on the ticket.
        if (!danhao.isEmpty() && stored != danhao)
            Messages::box(this, QStringLiteral("已保存为 %1").arg(stored), QStringLiteral("提示"),
                          Messages::Icon::Information);
    } else if (!postRecord(rep, values)) {
        // A failed edit post returns with the dialog still open and the controls as typed.
        return;
    }
    // A saved add leaves the dialog open with blank controls and a fresh number; a saved edit
    // closes it.
    if (IsAdd) {
        ClearFields();
        NextRepairNo();
        Combo_type->setFocus();
    } else {
        accept();
    }
}
