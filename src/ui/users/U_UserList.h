#pragma once
#include <QDialog>

class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The operators and roles: page "用户列表" lists the operators (number,
// name, role, description; the icon tells whether he can log in), page
// "角色列表" the roles. New and delete work on operators only and are hidden
// on the roles page; edit (or a double click) opens the editor on the item.
//
// Open modally: TFrm_UserList dlg(parent); dlg.exec();
class TFrm_UserList : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_UserList(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QTreeWidget *ListView1;   // operators; each item carries its UserID
    QTreeWidget *ListView2;   // roles; each item carries its PartID
    QMenu *PopupMenu1;
    QPushButton *Btn_Add, *Btn_Edit, *Btn_Del, *Btn_Quit;

    void LoadUsers();
    void LoadRoles();
    void Btn_AddClick();
    void Btn_EditClick();
    void Btn_DelClick();
    void PageControl1Change(int index);

private:
    void editItem(QTreeWidgetItem *item);
};
