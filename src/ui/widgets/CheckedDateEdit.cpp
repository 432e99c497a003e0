#include "ui/widgets/CheckedDateEdit.h"
#include "ui/widgets/Messages.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

TypedDateEdit::TypedDateEdit(QWidget *parent) : QDateEdit(QDate::currentDate(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(kFormat);
    // The typed text becomes the date when the field is left, not while it
    // is half typed.
    setKeyboardTracking(false);
}

QDate TypedDateEdit::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = dashed.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool TypedDateEdit::isBlank() const
{
    return !specialValueText().isEmpty() && date() == minimumDate();
}

bool TypedDateEdit::isBlankText(const QString &text) const
{
    return !specialValueText().isEmpty() && text.trimmed().isEmpty();
}

bool TypedDateEdit::isTextReadable() const
{
    const QString text = lineEdit()->text();
    if (isBlankText(text))
        return true;
    const QDate d = parseTyped(text);
    return d.isValid() && d >= minimumDate() && d <= maximumDate();
}

QValidator::State TypedDateEdit::validate(QString &input, int &) const
{
    if (isBlankText(input))
        return QValidator::Acceptable;
    const QDate d = parseTyped(input);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate())
        return QValidator::Acceptable;
    // Anything that may still become a date while it is typed.
    static const QRegularExpression partial(QStringLiteral("^[0-9\\-/. ]{0,10}$"));
    return partial.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void TypedDateEdit::fixup(QString &) const
{
    // An unreadable text is left as typed: it is refused, never turned into
    // another date.
}

QDateTime TypedDateEdit::dateTimeFromText(const QString &text) const
{
    if (isBlankText(text))
        return QDateTime(minimumDate(), QTime(0, 0));
    const QDate d = parseTyped(text);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : dateTime();
}

void TypedDateEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool editing = !event->text().isEmpty() && event->text().at(0).isPrint()
                         && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (key == Qt::Key_Delete && !specialValueText().isEmpty() && lineEdit()->hasSelectedText()
        && lineEdit()->selectedText() == lineEdit()->text()) {
        setDate(minimumDate());   // blank
        lineEdit()->selectAll();
        return;
    }
    if (editing || key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Typed as in a plain text box: a selection is replaced, a blank
        // field starts empty. The text is read when the field is left.
        if (editing && isBlank() && isBlankText(lineEdit()->text()))
            lineEdit()->clear();
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isTextReadable()) {
        QTimer::singleShot(0, this, [this] { focusOutEvent(nullptr); });
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void TypedDateEdit::focusOutEvent(QFocusEvent *event)
{
    if (!isTextReadable()) {
        const QString typed = lineEdit()->text();
        // Named by the field's caption: set, or the label that is its buddy.
        QString name = m_fieldName;
        for (const QLabel *label : window()->findChildren<QLabel *>())
            if (name.isEmpty() && (label->buddy() == this || label->buddy() == parentWidget()))
                name = label->text().remove(u'&').remove(u':').remove(u'：').trimmed();
        Messages::error((name.isEmpty() ? QString() : QStringLiteral("“%1”").arg(name))
                            + QStringLiteral("不是有效的日期: %1\n请按 年-月-日 输入，如 2020-10-01、2020/10/1 或 20201001。")
                                  .arg(typed),
                        this);
        // Back to the field, which shows its date before the typing again.
        QTimer::singleShot(0, this, [this] {
            if (!hasFocus())
                setFocus();
            lineEdit()->selectAll();
        });
        return;
    }
    if (event)
        QDateEdit::focusOutEvent(event);
}

void TypedDateEdit::mousePressEvent(QMouseEvent *event)
{
    // The calendar of a blank date opens on today, not on the blank date.
    if (isBlank())
        calendarWidget()->setSelectedDate(QDate::currentDate());
    QDateEdit::mousePressEvent(event);
    if (isBlank())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}

CheckedDateEdit::CheckedDateEdit(QWidget *parent) : QWidget(parent)
{
    m_box = new QCheckBox(this);
    m_edit = new TypedDateEdit(this);
    setFocusProxy(m_edit);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_box);
    layout->addWidget(m_edit, 1);

    connect(m_box, &QCheckBox::toggled, this, &CheckedDateEdit::toggled);
    connect(m_edit, &QDateEdit::dateChanged, this, &CheckedDateEdit::dateChanged);
}

bool CheckedDateEdit::isChecked() const
{
    return m_box->isChecked();
}

void CheckedDateEdit::setChecked(bool checked)
{
    m_box->setChecked(checked);
}

QDate CheckedDateEdit::date() const
{
    return m_edit->date();
}

void CheckedDateEdit::setDate(const QDate &date)
{
    m_edit->setDate(date);
}
