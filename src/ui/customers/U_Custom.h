#pragma once
#include "ui/widgets/Shell.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The customer browser, the home window: the customer list on the left, the
// selected customer's return visits, repairs, complaints and sales on the
// right, and a quick filter above. Its current customer (the current row of
// Qry_Cust) is the current customer everywhere.
class TFrm_Custom : public QWidget, public StatusCountWindow
{
    Q_OBJECT
public:
    explicit TFrm_Custom(QWidget *parent = nullptr);
    ~TFrm_Custom() override;

    // The open browser, or nullptr.
    static TFrm_Custom *instance();

    // Customer rows marked in the grid, in the order of marking (empty when
    // none is marked).
    QList<int> markedCustomerRows() const;

    // The quick filter ("查询(&S)"): the customers whose column named by the
    // search field contains the text.
    void Btn_SearchClick();
    // Refills the search-field list from the column metadata.
    void fillSearchFields();
    // Reloads the customer list as the main window's customer-list command does.
    void reloadAll();
    void showCustomerCount();
    void showStatusCount() override { showCustomerCount(); }

    QComboBox *Combo_Field = nullptr;
    QLineEdit *Edit_Text = nullptr;
    QPushButton *Btn_Search = nullptr;
    QTabWidget *Tab_Detail = nullptr;
    DataGrid *Grid_Cust = nullptr;
    DataGrid *Grid_Contact = nullptr;
    DataGrid *Grid_Schedule = nullptr;
    DataGrid *Grid_Bill = nullptr;
    DataGrid *Grid_xs = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void detailTabChanged(int index);
    QWidget *detailPage(DataGrid *grid, const QString &prefix, const QString &key);
};
