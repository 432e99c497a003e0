/*
 * Caps a line edit at the text size of its table column. limitToColumn installs a validator whose
 * limit comes from ColumnSizes::textSize. Input longer than that is refused outright, and a
 * warning naming the caption and the limit appears once the edit has finished its check.
 */
#include "ui/widgets/LimitedInput.h"
#include "core/db/ColumnSizes.h"
#include "ui/widgets/Messages.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

class LengthValidator : public QValidator
{
public:
    LengthValidator(QLineEdit *edit, int characters, const QString &caption)
        : QValidator(edit), m_edit(edit), m_characters(characters), m_caption(caption)
    {
    }

    State validate(QString &input, int &) const override
    {
        // Counts QString characters, and text at exactly the limit is accepted; with a limit of
        // 10, an 11th character is refused.
        if (input.size() <= m_characters)
            return Acceptable;
        tellOnce();
        return Invalid;
    }

private:
    // The refusal is said once the input has finished refusing the text,
    // not from inside its check.
    void tellOnce() const
    {
        if (m_telling)
            return;
        m_telling = true;
        // Queued with m_edit as the context, so it is dropped if the edit is destroyed first.
        // m_telling lets at most one warning be queued until that warning has been closed, even
        // when many refusals come quickly.
        QTimer::singleShot(0, m_edit, [this] {
            Messages::dialog(QStringLiteral("“%1”最多 %2 个字，输入的文字太长，没有接受。").arg(m_caption).arg(m_characters),
                             Messages::Icon::Warning, Messages::Ok, m_edit);
            m_telling = false;
        });
    }

    QPointer<QLineEdit> m_edit;
    int m_characters;
    QString m_caption;
    mutable bool m_telling = false;
};

} // namespace

void limitToColumn(QLineEdit *edit, const QString &table, const QString &column, const QString &caption)
{
    // The validator's parent is the edit, so it lives exactly as long as the edit.
    edit->setValidator(new LengthValidator(edit, ColumnSizes::textSize(table, column), caption));
}
