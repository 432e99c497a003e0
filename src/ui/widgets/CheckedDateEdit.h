#pragma once
#include <QDate>
#include <QDateEdit>
#include <QWidget>

class QCheckBox;

// A date field a clerk can type into: "yyyy-MM-dd", "yyyy/M/d" or
// "yyyyMMdd" typed over the selected text replaces the whole date. A field
// that may be blank (a minimum date shown as a blank special text) is
// blanked by Delete and takes a date typed into it; its calendar opens on
// today. A typed text that is not a date is refused with a message naming
// the field; the field keeps its date before the typing and the focus.
class TypedDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget *parent = nullptr);

    // The field's caption, named in the message for an unreadable date.
    void setFieldName(const QString &name) { m_fieldName = name; }
    QString fieldName() const { return m_fieldName; }
    // True unless the text typed is not a date.
    bool isTextReadable() const;
    // The date of a typed text in one of the accepted forms; invalid when
    // it is none.
    static QDate parseTyped(const QString &text);
    // The text box, for tests and for selecting its text.
    using QDateEdit::lineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;

private:
    bool isBlank() const;
    bool isBlankText(const QString &text) const;
    QString m_fieldName;
};

// A date picker with a tick box in front of it: the date counts only while
// the box is ticked (search ranges, reminder dates). The date stays editable
// either way, so ticking the box later keeps what was picked.
class CheckedDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CheckedDateEdit(QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool checked);
    QDate date() const;
    void setDate(const QDate &date);
    void setFieldName(const QString &name) { m_edit->setFieldName(name); }

    QCheckBox *checkBox() const { return m_box; }
    TypedDateEdit *dateEdit() const { return m_edit; }

signals:
    void toggled(bool checked);
    void dateChanged(const QDate &date);

private:
    QCheckBox *m_box;
    TypedDateEdit *m_edit;
};
