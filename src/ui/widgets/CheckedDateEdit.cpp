/*
 * Pairs a check box with a calendar-popup date edit that starts at today and re-emits both
 * widgets' change signals as its own; the accessors read and write the two children directly.
 */
#include "ui/widgets/CheckedDateEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

CheckedDateEdit::CheckedDateEdit(QWidget *parent) : QWidget(parent)
{
    m_box = new QCheckBox(this);
    m_edit = new QDateEdit(QDate::currentDate(), this);
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Focus given to the composite, by tabbing or a label buddy, lands in the date edit.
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
