#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Lets the operator of the session change his own password.
class TFrm_ChangePass : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_ChangePass(QWidget *parent = nullptr);

    QLineEdit *Edit_User = nullptr;
    QLineEdit *Edit_Old = nullptr;
    QLineEdit *Edit_New = nullptr;
    QLineEdit *Edit_Verify = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    void Btn_OKClick();
};
