#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The user's company: name, contact person, address, post code, telephone
// and fax, the one row of Info, edited through the shared query Qry_Custom.
//
// Open modally: TFrm_Softinfo dlg(parent); dlg.exec();
class TFrm_Softinfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Softinfo(QWidget *parent = nullptr);

    QLineEdit *Edit_Company, *Edit_Regname, *Edit_Address, *Edit_Postcode, *Edit_tel, *Edit_fax;
    QPushButton *Btn_OK, *Btn_Exit;

    // Saves the trimmed texts (a new row when Info is empty); the dialog stays open.
    void Btn_OKClick();

private:
    void FormShow();
};
