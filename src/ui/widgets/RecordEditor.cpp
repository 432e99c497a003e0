/*
 * Holds what the record editor dialogs share. RecordNavigator steps a Dataset's current row,
 * dropping any pending edit first, and emits moved() so the editor can show the new row.
 * RecordEditor builds the bottom button row, turns Enter into moving between fields, and writes a
 * form through postRecord. postRecord hands the post to PostOrAsk, which sends a write conflict to
 * AskAboutWriteConflict and, through it, to AskAboutChangeElsewhere; any other failure cancels the
 * row and is reported. EditorParts are small factories for the widgets the forms are built from.
 */
#include "ui/widgets/RecordEditor.h"
#include "ui/widgets/FirstShow.h"
#include "core/db/Dataset.h"
#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/Messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// ---------------------------------------------------------------- navigator

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Nav_First = new QPushButton(QStringLiteral("第一条"), this);
    Nav_Prior = new QPushButton(QStringLiteral("前一条"), this);
    Nav_Next = new QPushButton(QStringLiteral("后一条"), this);
    Nav_Last = new QPushButton(QStringLiteral("末一条"), this);
    // how is the button's index, captured by value so each lambda keeps its own: 0 first, 1 prior,
    // 2 next, 3 last.
    int how = 0;
    for (QPushButton *b : {Nav_First, Nav_Prior, Nav_Next, Nav_Last}) {
        // With autoDefault off, Enter never presses a navigator button by default; keyPressEvent
        // decides what Enter does.
        b->setAutoDefault(false);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, how] { move(how); });
        ++how;
    }
}

void RecordNavigator::setDataset(Dataset *dataset)
{
    m_ds = dataset;
    updateButtons();
}

void RecordNavigator::move(int how)
{
    // The leave check runs before anything changes, so a refusal keeps the pending edit and the
    // current row.
    if (!m_ds || !m_ds->isOpen() || (m_mayLeave && !m_mayLeave()))
        return;
    // A pending edit is dropped only after the leave check has let it go.
    if (m_ds->isEditing())
        m_ds->cancel();
    switch (how) {
    case 0: m_ds->first(); break;
    case 1: m_ds->prior(); break;
    case 2: m_ds->next(); break;
    // Any value above 2 counts as last.
    default: m_ds->last(); break;
    }
    updateButtons();
    emit moved();
}

void RecordNavigator::updateButtons()
{
    const bool open = m_ds && m_ds->isOpen();
    // -1 for no dataset or a closed one, which disables all four buttons.
    const int row = open ? m_ds->currentRow() : -1;
    // Next and Last stay enabled while rows remain after the current one, fetched or still
    // fetchable. Example: row 4 with 5 fetched and none left to fetch gives 5 < 5, so both are
    // disabled.
    const bool more = open && (row + 1 < m_ds->fetchedCount() || m_ds->canFetchMore());
    Nav_First->setEnabled(row > 0);
    Nav_Prior->setEnabled(row > 0);
    Nav_Next->setEnabled(more);
    Nav_Last->setEnabled(more);
}

// ---------------------------------------------------------------- editor

RecordEditor::RecordEditor(QWidget *parent) : QDialog(parent)
{
    // FormShow is pure virtual and the derived part is not yet constructed here, so it is deferred
    // to the first show.
    new FirstShow(this, [this] { FormShow(); });
}

QHBoxLayout *RecordEditor::makeButtonRow(const QString &okText, const QString &exitText)
{
    DBNavigator1 = new RecordNavigator(this);
    Btn_OK = new QPushButton(okText, this);
    Btn_OK->setAutoDefault(false);
    Btn_Exit = new QPushButton(exitText, this);
    Btn_Exit->setAutoDefault(false);
    // Only Exit is connected here; each editor wires OK itself.
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(DBNavigator1);
    row->addStretch();
    row->addWidget(Btn_OK);
    row->addWidget(Btn_Exit);
    return row;
}

void RecordEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with any modifier other than the keypad's, such as Shift+Enter, gets the dialog's
    // default handling. Keypad Enter counts as plain Enter.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    QWidget *focus = focusWidget();
    // Both button kinds derive from QAbstractButton, so the cast holds for either.
    if (qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus))
        static_cast<QAbstractButton *>(focus)->click();
    else
        focusNextChild();
}

bool RecordEditor::postRecord(Dataset *q, const FieldValues &values)
{
    bool ok = true;
    // Values are set in list order, and the first refusal stops the loop with the later fields
    // unset.
    for (const auto &[field, value] : values)
        if (!(ok = q->setFieldValue(QLatin1String(field), value)))
            break;
    if (ok)
        return PostOrAsk(q, this, [this] { reloadShown(); });
    // The error is read before cancel so the report describes the failed set.
    const QString error = q->lastError();
    q->cancel();
    Messages::error(error, this);
    return false;
}

bool PostOrAsk(Dataset *q, QWidget *owner, const std::function<void()> &reload)
{
    if (q->post())
        return true;
    // Only a conflict is asked about; every other failure falls through to the report below.
    if (q->lastConflict() != Dataset::Conflict::None) {
        const WriteConflict choice = AskAboutWriteConflict(q, owner);
        // reload runs after AskAboutWriteConflict has already refreshed q.
        if (choice == WriteConflict::Reread && reload)
            reload();
        // Traced: Overwrite whose forced post succeeds returns true; Reread, Cancel and Deleted
        // return false with no error box. Overwrite whose forced post fails falls through to the
        // report.
        if (choice != WriteConflict::Overwrite || q->postOverwriting())
            return choice == WriteConflict::Overwrite;
    }
    const QString error = q->lastError();
    q->cancel();
    Messages::error(error, owner);
    return false;
}

void RecordEditor::reloadShown()
{
    if (DBNavigator1) {
        DBNavigator1->updateButtons();
        // Emitting the navigator's signal reruns whatever the editor connected to moved().
        emit DBNavigator1->moved();
    }
}

WriteConflict AskAboutWriteConflict(Dataset *q, QWidget *owner)
{
    // A row deleted elsewhere gets no question, only a warning. The edit is cancelled and q read
    // again.
    if (q->lastConflict() == Dataset::Conflict::Deleted) {
        q->cancel();
        Messages::box(owner, QStringLiteral("该记录已被其他工作站删除"), QStringLiteral("提醒"), Messages::Icon::Warning);
        q->refresh();
        return WriteConflict::Deleted;
    }
    const WriteConflict choice = AskAboutChangeElsewhere(owner);
    // Overwrite leaves q in edit mode so the caller can force the post.
    if (choice == WriteConflict::Overwrite)
        return choice;
    q->cancel();
    // Cancel leaves q out of edit mode without reading it again.
    if (choice == WriteConflict::Reread)
        q->refresh();
    return choice;
}

WriteConflict AskAboutChangeElsewhere(QWidget *owner)
{
    const int answer = Messages::box(
        owner,
        QStringLiteral("该记录已被其他工作站修改\n重新读取：显示已保存的内容，放弃本次修改；"
                       "仍然保存：以本次修改覆盖；取消：继续编辑。"),
        QStringLiteral("提醒"), Messages::Icon::Warning, Messages::Reread | Messages::Overwrite | Messages::Cancel);
    if (answer == Messages::Overwrite)
        return WriteConflict::Overwrite;
    // Any answer but Overwrite and Reread counts as Cancel, including the box's own fallback.
    return answer == Messages::Reread ? WriteConflict::Reread : WriteConflict::Cancel;
}

// ---------------------------------------------------------------- parts

namespace EditorParts {

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QPlainTextEdit *memo(QWidget *parent, int lines)
{
    auto *m = new QPlainTextEdit(parent);
    m->setTabChangesFocus(true);
    // The height is lines times the line spacing plus a 12-pixel margin. Example: 3 lines at 17
    // pixels give 63.
    m->setFixedHeight(m->fontMetrics().lineSpacing() * lines + 12);
    return m;
}

QDateEdit *dateEdit(QWidget *parent)
{
    // Typed dates are taken as typed (see TypedDateEdit).
    return new TypedDateEdit(parent);
}

QComboBox *fixedCombo(QWidget *parent, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setEditable(true);
    // The combo stays editable so an item can be typed, but NoInsert keeps typed text out of the
    // list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    return c;
}

QToolButton *listButton(QWidget *parent, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    return b;
}

QHBoxLayout *withButton(QWidget *field, QWidget *button)
{
    auto *l = new QHBoxLayout;
    l->setSpacing(2);
    // Stretch 1 gives the field all spare width; the button keeps its size.
    l->addWidget(field, 1);
    l->addWidget(button);
    return l;
}

} // namespace EditorParts
