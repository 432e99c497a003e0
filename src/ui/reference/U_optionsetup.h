#pragma once
#include <QDialog>
#include <QSqlDatabase>

class QCheckBox;
class QSpinBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Option settings: the program name shown as the main window's title and
// whether the statistics menu and the printing menus and buttons are shown.
// All are kept in the one row of T_SoftInfo (through the shared query
// Qry_SoftInfo) and take effect at the next start.
//
// Open modally: Tfrm_optionsetup dlg(parent); dlg.exec();
class Tfrm_optionsetup : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_optionsetup(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QLineEdit *Edit_SoftName;
    QCheckBox *Chk_ShowStats, *Chk_ShowPrinting;
    QSpinBox *Spin_Warranty = nullptr;   // months of warranty of a category that sets none
    QPushButton *Btn_Save, *Btn_Close;

    // Saves the trimmed name and the switches; the dialog stays open.
    void Btn_SaveClick();

private:
    void FormShow();
};
