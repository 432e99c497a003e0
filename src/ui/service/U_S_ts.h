#pragma once
#include "core/db/SearchStatement.h"

#include <QDate>
#include "ui/widgets/SearchWindow.h"

class CheckedDateEdit;
class DataGrid;
class Dataset;
class DictComboBox;
class QLineEdit;
struct TCurrentOperator;

// The inputs of the complaint search, as typed.
struct ComplaintSearchInput {
    QString customer;    // 用户名称
    QString operatorName;   // 操作员
    QString receiver;    // 接受人
    bool fromChecked = false;
    QDate from;          // 投诉日期 from
    bool toChecked = false;
    QDate to;            // 投诉日期 to
    QString level;       // 投诉级别
};

// The statement of the complaint search over T_Bill: one condition per
// filled input in the fixed order; texts count as filled as typed.
SearchStatement ComplaintSearchStatement(const ComplaintSearchInput &input, const TCurrentOperator &op);

// The complaint search: the complaints of every customer matching up to six
// conditions, in a configurable grid (key "bill") that can be exported and
// printed; a double click opens the complaint in the complaint editor.
class TFrm_S_ts : public SearchWindow
{
    Q_OBJECT
public:
    explicit TFrm_S_ts(QWidget *parent = nullptr);
    ~TFrm_S_ts() override;

    QLineEdit *Edit_name = nullptr;         // 用户名称
    QLineEdit *Edit_lianxiren = nullptr;    // 操作员
    DictComboBox *Combo_sf = nullptr;       // 接受人
    CheckedDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;   // 投诉日期 from ~ to
    DictComboBox *Combo_zw = nullptr;       // 投诉级别
    DataGrid *Grid_ts = nullptr;
    Dataset *Qry_ts = nullptr;

    ComplaintSearchInput input() const;
    void Btn_SearchClick();
    void Btn_ClearClick();
    // Opens the complaint editor on the complaint of a result row.
    void openComplaint(int row);

protected:
    void FormShow() override;
};
