#pragma once
#include <QDate>
#include "ui/widgets/DictComboBox.h"
#include "ui/widgets/RecordEditor.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The repair editor: adds repair records for the current customer one after
// another (staying open with the next repair number after each save), or
// edits the current record of the shared repair query.
class TFrm_AddSchedule : public RecordEditor
{
    Q_OBJECT
public:
    explicit TFrm_AddSchedule(QWidget *parent = nullptr);
    ~TFrm_AddSchedule() override;

    // Set by the opener before showing: true adds, false edits.
    bool IsAdd = true;

    void ClearFields();
    void LoadFields();
    // A bar code typed into a new repair: 品名, 款式号 and 购买地点 from the
    // piece's sale where empty, 保内/保外 proposed from its warranty, and its
    // earlier repairs counted.
    void fillFromPiece();
    void NextRepairNo();
    void Btn_OKClick();

    QLineEdit *Edit_danhao = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;     // 报修日期
    QComboBox *Combo_xz = nullptr;            // 保修情况
    QLineEdit *Edit_tm = nullptr;             // 条码号
    QLabel *Label_Piece = nullptr;            // the piece's warranty and earlier repairs
    DictComboBox *Combo_type = nullptr;       // 品名
    DictComboBox *Combo_fw = nullptr;         // 维修方式
    QComboBox *ComboBox1 = nullptr;           // 维修状态
    DictComboBox *memo2 = nullptr;            // 购买地点
    QDateEdit *DateTimePicker2 = nullptr;     // 维修日期
    DictComboBox *Combo_engineer = nullptr;   // 维修人1
    DictComboBox *Combo_wx = nullptr;         // 维修人2
    DictComboBox *Combo_yuanyin = nullptr;    // 故障类别
    QToolButton *Btn_yuanyin = nullptr;       // opens the 故障类别 list
    QPlainTextEdit *Memo1 = nullptr;          // 处理结果
    DictComboBox *Combo_depart = nullptr;     // 更换备件1
    DictComboBox *Combo_depart1 = nullptr;    // 更换备件2
    DictComboBox *Combo_depart2 = nullptr;    // 更换备件3
    QLineEdit *Edit_money = nullptr;          // 维修收费
    QLineEdit *combo_bx = nullptr;            // 报修人
    QDateEdit *DateTimePicker3 = nullptr;     // 修复日期
    QPlainTextEdit *edit_code = nullptr;      // 故障描述
    QGroupBox *GroupBox_hidden = nullptr;
    QLineEdit *Edit_ks = nullptr;             // 款式号, kept but not shown

    QGroupBox *GroupBox1 = nullptr;           // 维修信息
    // The buttons of DBNavigator1.
    QPushButton *Nav_First = nullptr, *Nav_Prior = nullptr, *Nav_Next = nullptr, *Nav_Last = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow() override;
    // The number NextRepairNo proposed last and the report date it was
    // computed with; left as it is, the number is taken afresh for that date
    // when the repair is saved.
    QString m_proposedNo;
    QDate m_proposedDate;
};
