#pragma once
#include "SearchStatement.h"

#include <QDate>
#include <QWidget>

class CheckedDateEdit;
class DataGrid;
class Dataset;
class DictComboBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct TCurrentOperator;

namespace ServiceSearch {
// Bounds of a date range over a column holding "yyyy-MM-dd" text (with or
// without a time of day), both days included. The upper bound compares below
// the following day, so a time on the last day counts; an empty stored date
// falls in no range.
void addDateFrom(SearchStatement &s, const QString &column, const QDate &from);
void addDateTo(SearchStatement &s, const QString &column, const QDate &to);
// The restriction of an operator without the see-all right.
void scopeToOperator(SearchStatement &s, const TCurrentOperator &op);
} // namespace ServiceSearch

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
class TFrm_S_hf : public QWidget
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
    QPushButton *Btn_Search = nullptr, *Btn_Clear = nullptr, *Btn_Excel = nullptr, *Btn_Print = nullptr,
                *Btn_Exit = nullptr;
    DataGrid *Grid_hf = nullptr;
    Dataset *Qry_hf = nullptr;

    VisitSearchInput input() const;
    void Btn_SearchClick();
    void Btn_ClearClick();
    void Btn_ExcelClick();
    void Btn_PrintClick();
    void refreshList();
    // Opens the visit editor on the visit of a result row.
    void openVisit(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool m_shown = false;
};
