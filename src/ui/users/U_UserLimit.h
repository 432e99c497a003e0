#pragma once
#include "core/users/UserRights.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The editor of an operator (new or existing) or of a role: name, password
// and role of an operator, the description, and the rights in a three-state
// tree (a group ticks all its functions and shows partly ticked when only
// some are).
//
// Choosing a role shows the rights of "超级管理员" for that role and of
// "普通用户" for any other; a new operator always receives his role's own
// rights, an edited one the states the tree shows.
//
// Open modally: TFrm_UserLimit dlg(TFrm_UserLimit::Mode::EditOperator, userId, parent); dlg.exec();
class TFrm_UserLimit : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { NewOperator, EditOperator, EditRole };
    TFrm_UserLimit(Mode mode, int id, QWidget *parent = nullptr);

    QGroupBox *GroupBox1, *GroupBox2;
    QLabel *Label_Name, *Label_Pass, *Label_PassNote, *Label_User, *Label_Memo;
    QLineEdit *Edit_Name, *Edit_Pass;
    QComboBox *Combo_User;
    QPlainTextEdit *Memo_User;
    QTreeWidget *RzCheckTree1;
    QPushButton *Btn_Save, *Btn_Quit;

    Mode mode() const { return m_mode; }
    // Fills the tree from the rights rows of a role or an operator.
    void LoadRightsTree(UserRights::Table table, const QString &name);
    // The state of every node, in tree order.
    QList<UserRights::NodeState> treeStates() const;
    void Combo_UserChange();
    void Btn_SaveClick();

signals:
    // An operator was added or an operator or role saved.
    void saved();

private:
    // Shows the operator being edited as stored; false (with *error) when he cannot be read.
    bool showOperator(QString *error);
    void FormShow();
    void warn(const QString &text, QWidget *focus);
    Mode m_mode;
    int m_id;
    UserRights::Operator m_asRead;   // the operator as last read, for the save's check
    QString m_loadedName;
};
