#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: choose an operator, type the password. A successful login
// fills CurrentOperator, loads its rights and emits loggedIn().
class TFrm_Login : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Login(QWidget *parent = nullptr);

    QComboBox *Combo_User = nullptr;
    QLineEdit *Edit_Pass = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    void Btn_OKClick();

signals:
    void loggedIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void warn(const QString &text);
    QLabel *m_banner = nullptr;
};
