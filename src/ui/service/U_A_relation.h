#pragma once
#include "ui/widgets/DictComboBox.h"
#include "core/db/SearchStatement.h"

#include "ui/widgets/SearchWindow.h"

class CheckedDateEdit;
class DataGrid;
class Dataset;
class QComboBox;
class QLineEdit;
class QToolButton;

// The combined repair search: the repair records of every customer and every
// operator matching up to twelve conditions, listed, printed or exported.
// A maximised child window of the main window, one at a time.
class TFrm_A_relation : public SearchWindow
{
    Q_OBJECT
public:
    explicit TFrm_A_relation(QWidget *parent = nullptr);
    ~TFrm_A_relation() override;

    static constexpr const char *GridKey = "Scheduletj";

    // The statement the inputs ask for, conditions in their fixed order.
    SearchStatement statement() const;
    void Btn_FindClick();
    void Btn_ClearClick();
    void refreshResult() { refreshList(); }

    QLineEdit *Edit_tel = nullptr;          // 条码号
    QLineEdit *Edit_mobile = nullptr;       // 维修收费
    DictComboBox *Combo_fw = nullptr;       // 维修方式
    QComboBox *Combo_company = nullptr;     // 用户名称
    DictComboBox *Combo_people = nullptr;   // 维修人1
    QComboBox *Combo_depart = nullptr;      // 保修情况
    QLineEdit *Edit_address = nullptr;      // 处理结果
    DictComboBox *Combo_yuanyin = nullptr;  // 故障类别
    QLineEdit *Edit_tel1 = nullptr;         // 用户手机
    CheckedDateEdit *DateTimePicker1 = nullptr;  // 报修日期 from
    CheckedDateEdit *DateTimePicker2 = nullptr;  // ~ to
    QComboBox *ComboBox1 = nullptr;         // 维修状态
    QToolButton *Btn_Find = nullptr;        // "查询&F"
    DataGrid *Grid = nullptr;

protected:
    void FormShow() override;
};
