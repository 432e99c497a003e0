#pragma once
#include "core/reference/DictionaryLists.h"

#include <QComboBox>

namespace DictionaryLists {
// Opens the dictionary dialog already turned to one list (modal), over the
// active editor.
void openAt(Page page);

} // namespace DictionaryLists

// A drop-down fed from a reference list: read afresh each time it drops
// down, with the busy cursor shown; free text stays allowed.
class DictComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DictComboBox(DictionaryLists::Page page, QWidget *parent = nullptr);
    DictionaryLists::Page page() const { return m_page; }
    void refill();
    void showPopup() override;

private:
    DictionaryLists::Page m_page;
};
