/*
 * Item delegate for the grid. It paints a "…" button at the right of cells in buttonColumns, edits
 * every cell through a frameless QLineEdit, and reads typed text by the stored kind of its column
 * in the DatasetModel. setEditorData records the shown text on the editor, so setModelData can
 * skip text the user left unchanged. Number columns go through readNumber, which yields either a
 * value or a refusal; a refusal is shown in a warning box and the model is left untouched.
 */
#include "ui/widgets/GridDelegate.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr int kMaxDecimals = 4;
const char *const kShownText = "shownText";

// Models that are not a DatasetModel treat every column as text, so their cells take any text
// unchecked.
SqlDialect::StoredKind kindOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    return model ? model->storedKind(index.column()) : SqlDialect::StoredKind::Text;
}

QString caption(const QModelIndex &index)
{
    return index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
}

// The number typed into a number column, or why it is refused. Full-width
// digits and points (as a Chinese input method types them) count as digits.
struct Typed {
    QVariant value;
    QString refusal;
};

Typed readNumber(const QString &typed, SqlDialect::StoredKind kind, const QString &column)
{
    // NFKC turns full-width digits, signs and points into ASCII ones, so "１２．５" becomes "12.5".
    const QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    // Empty input is written as a null QVariant, clearing the cell rather than refusing it.
    if (text.isEmpty())
        return {QVariant(), {}};
    // Group 1 holds the integer digits and group 2 the decimals. Both are optional, so "+" and "."
    // match the pattern, and the digits check below refuses them; ".5" passes and is read as 0.5.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+)?(?:\\.(\\d*))?$"));
    const auto m = number.match(text);
    const bool digits = m.hasMatch() && (!m.captured(1).isEmpty() || !m.captured(2).isEmpty());
    if (!digits)
        return {{}, QStringLiteral("\"%1\"只能填写数字!").arg(column)};
    // An integer column refuses any decimal digits, for example "3.5".
    if (kind == SqlDialect::StoredKind::Integer && !m.captured(2).isEmpty())
        return {{}, QStringLiteral("\"%1\"只能填写整数!").arg(column)};
    // "1.23456" has five decimals, one more than the limit, and is refused.
    if (m.captured(2).size() > kMaxDecimals)
        return {{}, QStringLiteral("\"%1\"最多填写%2位小数!").arg(column).arg(kMaxDecimals)};
    if (kind == SqlDialect::StoredKind::Integer)
        return {text.toLongLong(), {}};
    // The C locale reads "." as the decimal point whatever the system locale is.
    return {QLocale::c().toDouble(text), {}};
}

} // namespace

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!buttonColumns.contains(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem text = option;
    // The button is at most 18 pixels wide and at most half the cell; a cell 30 wide gives w = 15.
    // The text area is narrowed by w so the text does not run under the button.
    const int w = qMin(18, option.rect.width() / 2);
    text.rect.setRight(option.rect.right() - w);
    QStyledItemDelegate::paint(painter, text, index);
    QStyleOptionButton button;
    // Inset by one pixel on each side inside the part kept for the button.
    button.rect = QRect(option.rect.right() - w + 1, option.rect.top() + 1, w - 2, option.rect.height() - 2);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Every kind other than text, that is each number kind, is right-aligned.
    if (kindOf(index) != SqlDialect::StoredKind::Text)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // Filled once: the row changing under an open editor does not wipe what
    // the clerk is typing.
    if (edit->property(kShownText).isValid())
        return;
    // The text shown is kept as a property of the editor, which setModelData compares against.
    const QString shown = DatasetModel::displayText(index.data(Qt::EditRole));
    edit->setProperty(kShownText, shown);
    edit->setText(shown);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Nothing is written when the text is unchanged, so a stored value is never replaced by its
    // displayed form.
    if (edit->text() == edit->property(kShownText).toString())
        return;
    const SqlDialect::StoredKind kind = kindOf(index);
    if (kind == SqlDialect::StoredKind::Text) {
        model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    const Typed typed = readNumber(edit->text(), kind, caption(index));
    // The warning names the column by its header caption, and the cell keeps its old value.
    if (!typed.refusal.isEmpty()) {
        Messages::box(edit->window(), typed.refusal, QStringLiteral("提示"), Messages::Icon::Warning);
        return;
    }
    model->setData(index, typed.value, Qt::EditRole);
}
