#include "ui/widgets/DictComboBox.h"

#include <QApplication>

DictComboBox::DictComboBox(DictionaryLists::Page page, QWidget *parent) : QComboBox(parent), m_page(page)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void DictComboBox::refill()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString typed = currentText();
    clear();
    addItems(DictionaryLists::names(m_page));
    setCurrentIndex(-1);
    setEditText(typed);
    QApplication::restoreOverrideCursor();
}

void DictComboBox::showPopup()
{
    refill();
    QComboBox::showPopup();
}
