#pragma once
#include <QDialog>

class DataGrid;
class Dataset;
class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class TypedDateEdit;

// 操作日志: who changed what and when, newest first, narrowed by period,
// operator, action and a text; the rows shown can be exported. The log is
// only read here.
class TFrm_OperationsLog : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_OperationsLog(QWidget *parent = nullptr);

    TypedDateEdit *Date_From = nullptr, *Date_To = nullptr;
    QComboBox *Combo_User = nullptr, *Combo_Action = nullptr;
    QLineEdit *Edit_Text = nullptr;
    QPushButton *Btn_Search = nullptr, *Btn_Export = nullptr, *Btn_Close = nullptr;
    DataGrid *Grid_Log = nullptr;
    QLabel *Label_Count = nullptr;
    Dataset *Qry_Log = nullptr;

    void Btn_SearchClick();
    void Btn_ExportClick();

private:
    void fillOperators();
};
