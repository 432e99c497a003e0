#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/Shell.h"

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

namespace DictionaryLists {

void openAt(Page page)
{
    // The dictionary dialog is the reference lists' window: reached through
    // its command, which opens it over the active editor.
    if (Shell *shell = Shell::instance())
        shell->run(Command::M_Other, int(page));
}

} // namespace DictionaryLists
