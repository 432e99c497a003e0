#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// 货品档案: one code typed or scanned (a scanner types it and Enter) shows
// the piece's goods item, every sale of it (a double click opens the
// customer in the browser), every repair in date order and its warranty.
class TFrm_PieceHistory : public QWidget
{
    Q_OBJECT
public:
    explicit TFrm_PieceHistory(QWidget *parent = nullptr);

    QLineEdit *Edit_Code = nullptr;
    QPushButton *Btn_Search = nullptr;
    QLabel *Label_Goods = nullptr, *Label_Warranty = nullptr;
    QTableWidget *Grid_Sales = nullptr, *Grid_Repairs = nullptr;

    void Btn_SearchClick();
    // Shows the piece of code, as if typed.
    void showPiece(const QString &code);

private:
    void openCustomer(int row);
};
