#pragma once
#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class TFrm_Data;

// The data initialisation dialog: the warning, the ticked list of what can
// be cleared, and the buttons to clear and to close.
//
// Open modally: TFrm_ClearData dlg(parent); dlg.exec();
class TFrm_ClearData : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_ClearData(QWidget *parent = nullptr);

    QLabel *Label1, *Label2;
    QListWidget *CheckListBox1;
    QPushButton *Btn_Clear, *Btn_Close;

    void Btn_ClearClick();

private:
    void FormShow();
};
