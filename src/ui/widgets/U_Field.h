#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// The column dialog: which columns of a grid key are shown. Left the hidden
// columns ("未选择的字段"), right the shown ones ("已选择的字段"). OK stores
// the choice; shown columns keep their stored positions.
class ColumnChooserDialog : public QDialog
{
    Q_OBJECT
public:
    ColumnChooserDialog(const QString &key, bool closeAfterOk, QWidget *parent = nullptr);

    QListWidget *List_Left = nullptr;
    QListWidget *List_Right = nullptr;
    QPushButton *Btn_Add = nullptr, *Btn_AddAll = nullptr, *Btn_Remove = nullptr, *Btn_RemoveAll = nullptr;
    QPushButton *Btn_OK = nullptr, *Btn_Cancel = nullptr;

    QString key() const { return m_key; }
    void moveSelected(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);
    void Btn_OKClick();

private:
    void fill();
    void updateButtons();
    QString m_key;
    bool m_closeAfterOk;
};

// Closes itself after a successful OK (list windows, bill editor, sales query).
class TFrm_Field : public ColumnChooserDialog
{
    Q_OBJECT
public:
    explicit TFrm_Field(const QString &key, QWidget *parent = nullptr) : ColumnChooserDialog(key, true, parent) {}
};
