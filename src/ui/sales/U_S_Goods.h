#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The goods search (查找商品): filters the goods list in place as the user
// types into any of its three boxes.
class TFrm_S_Goods : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_S_Goods(QWidget *parent = nullptr);

    QLineEdit *Edit_Code, *Edit_Name, *Edit_Unit;
    QPushButton *Btn_OK, *Btn_Exit;

    void search();
    void Btn_OKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
