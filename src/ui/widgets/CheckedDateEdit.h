#pragma once
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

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

    QCheckBox *checkBox() const { return m_box; }
    QDateEdit *dateEdit() const { return m_edit; }

signals:
    void toggled(bool checked);
    void dateChanged(const QDate &date);

private:
    QCheckBox *m_box;
    QDateEdit *m_edit;
};
