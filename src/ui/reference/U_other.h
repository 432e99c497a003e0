#pragma once
#include "ui/widgets/DictComboBox.h"

#include <QDialog>
#include <QList>

class DataGrid;
class QPushButton;
class QTabWidget;

// The reference lists (colours, staff, product names, counters ...), one
// page each, all on the data module's shared query Qry_Other: the query
// always holds the rows of the current page. Names are typed into the grid
// and stored when the row is left; a pending row is stored before another
// list is loaded and when the dialog closes.
//
// Open modally: TFrm_Other dlg(parent); dlg.exec();   (the colour list)
// or at one list: TFrm_Other dlg(parent, page), or the M_Other command with the page.
class TFrm_Other : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Other(QWidget *parent = nullptr);
    // Turned to one list from the start; the caption stays "其它管理".
    TFrm_Other(QWidget *parent, DictionaryLists::Page page);
    ~TFrm_Other() override;

    QTabWidget *Tab_Lists = nullptr;
    QList<DataGrid *> Grids;   // one per page, in page order
    QPushButton *Btn_Add = nullptr, *Btn_Del = nullptr, *Btn_Exit = nullptr;

    DictionaryLists::Page currentPage() const { return m_page; }
    DataGrid *currentGrid() const { return Grids.value(m_page); }

    // A new empty name on the current list, stored at once.
    void Btn_AddClick();
    // Deletes the current name after a Yes to the question.
    void Btn_DelClick();
    // The user picked another list.
    void Tab_ListsChange(int index);
    // Stores the row being typed into, if any; reports a failure.
    bool postPending();

    void done(int result) override;

private:
    void build();
    bool loadPage(DictionaryLists::Page page);
    DictionaryLists::Page m_page = DictionaryLists::Colour;
    bool m_switching = false;
};
