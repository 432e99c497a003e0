#pragma once
#include "core/db/SearchStatement.h"

#include "ui/widgets/SearchWindow.h"

class CheckedDateEdit;
class DataGrid;
class Dataset;
class QLineEdit;

// The customer search: customers found by name, member number, mobile
// phone, purchase-date range and birthday range at once, in a configurable
// grid (key "custom", shared with the browser's customer grid) that can be
// exported and printed. A child window of the main window with a query of
// its own on the shared connection.
class TFrm_S_Cust : public SearchWindow
{
    Q_OBJECT
public:
    explicit TFrm_S_Cust(QWidget *parent = nullptr);
    ~TFrm_S_Cust() override;

    QLineEdit *Edit_Company = nullptr;   // 客户姓名
    QLineEdit *Edit_Mobile = nullptr;    // 会员号
    QLineEdit *Edit_tm = nullptr;        // 手机号码
    CheckedDateEdit *Date_gm1 = nullptr, *Date_gm2 = nullptr;   // 购买日期 from ~ to
    CheckedDateEdit *Date_sr1 = nullptr, *Date_sr2 = nullptr;   // 客户生日 from ~ to
    DataGrid *Grid_Cust = nullptr;
    Dataset *Qry_S_Cust = nullptr;

    // The statement of the filled criteria, in their fixed order; empty
    // (isEmpty()) when nothing is filled.
    SearchStatement statement() const;
    // "查询&F": runs the statement, or says "没有查询项目!" and keeps the
    // previous result.
    void Btn_SearchClick();
    // "清空&D": empties the three texts; the dates keep their dates and ticks.
    void Btn_ClearClick();

protected:
    void FormShow() override;
};
