#pragma once
#include "core/db/SearchStatement.h"

#include <QDate>
#include "ui/widgets/SearchWindow.h"

class CheckedDateEdit;
class DataGrid;
class Dataset;
class DictComboBox;
class QComboBox;
class QLineEdit;
struct TCurrentOperator;

// The inputs of the visit search, as typed.
struct VisitSearchInput {
    QString company;     // 用户名称
    QString tel;         // 用户电话
    QString visitor;     // 回访人员
    QString state;       // 回访状态
    bool fromChecked = false;
    QDate from;          // 回访日期 from
    bool toChecked = false;
    QDate to;            // 回访日期 to
};

// The statement of the visit search over V_hf: one condition per filled
// input in the fixed order; texts count as filled as typed (blanks too).
SearchStatement VisitSearchStatement(const VisitSearchInput &input, const TCurrentOperator &op);

// The return-visit search: the visits of every customer matching up to six
// conditions, in a configurable grid (key "Contact1") that can be exported
// and printed; a double click opens the visit in the visit editor.
class TFrm_S_hf : public SearchWindow
{
    Q_OBJECT
public:
    explicit TFrm_S_hf(QWidget *parent = nullptr);
    ~TFrm_S_hf() override;

    QLineEdit *Edit_name = nullptr;         // 用户名称
    QLineEdit *Edit_lianxiren = nullptr;    // 用户电话
    DictComboBox *Combo_sf = nullptr;       // 回访人员
    QComboBox *Combo_hy = nullptr;          // 回访状态
    CheckedDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;   // 回访日期 from ~ to
    DataGrid *Grid_hf = nullptr;
    Dataset *Qry_hf = nullptr;

    VisitSearchInput input() const;
    void Btn_SearchClick();
    void Btn_ClearClick();
    // Opens the visit editor on the visit of a result row.
    void openVisit(int row);

protected:
    void FormShow() override;
};
