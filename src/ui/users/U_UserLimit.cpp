/*
 * Edits an operator or a role in a dialog. The constructor builds the form, hides the password and
 * role fields in role mode, and lets FormShow load the role list and the stored record. Only after
 * that is the role combo connected, so loading does not replace the rights shown. LoadRightsTree
 * and treeStates convert between the stored rows and the check tree. Btn_SaveClick sends the form
 * to the UserRights call for the mode, lets the clerk settle a change made elsewhere, and maps
 * each outcome to a message.
 */
#include "ui/users/U_UserLimit.h"

#include "core/base/Session.h"
#include "core/db/DatabaseError.h"
#include "core/db/U_Data.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/RecordEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Stored tag 2 means ticked, 3 partly ticked, and anything else unticked. tagOfState writes
// unticked as 1, so a stored 0 comes back as 1 after a save.
Qt::CheckState stateOfTag(int tag)
{
    switch (tag) {
    case 2: return Qt::Checked;
    case 3: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

int tagOfState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return 2;
    case Qt::PartiallyChecked: return 3;
    default: return 1;
    }
}

} // namespace

TFrm_UserLimit::TFrm_UserLimit(Mode mode, int id, QWidget *parent) : QDialog(parent), m_mode(mode), m_id(id)
{
    // In role mode the password and role rows are hidden and the labels speak of a role.
    const bool role = mode == Mode::EditRole;
    setWindowTitle(mode == Mode::NewOperator   ? QStringLiteral("新增操作员")
                   : mode == Mode::EditOperator ? QStringLiteral("编辑操作员")
                                                : QStringLiteral("编辑角色"));

    GroupBox1 = new QGroupBox(QStringLiteral("操作员信息"), this);
    Label_Name = new QLabel(role ? QStringLiteral("角色名称") : QStringLiteral("用户名称"), GroupBox1);
    Edit_Name = new QLineEdit(GroupBox1);
    Label_Pass = new QLabel(QStringLiteral("初始密码"), GroupBox1);
    Edit_Pass = new QLineEdit(GroupBox1);
    Label_PassNote = new QLabel(QStringLiteral("不填写则保持原密码不变"), GroupBox1);
    Label_PassNote->setStyleSheet(QStringLiteral("color: gray;"));
    Label_User = new QLabel(QStringLiteral("用户权限"), GroupBox1);
    Combo_User = new QComboBox(GroupBox1);
    Label_Memo = new QLabel(role ? QStringLiteral("角色描述") : QStringLiteral("用户描述"), GroupBox1);
    Memo_User = new QPlainTextEdit(GroupBox1);
    Memo_User->setTabChangesFocus(true);

    auto *form = new QFormLayout(GroupBox1);
    form->addRow(Label_Name, Edit_Name);
    form->addRow(Label_Pass, Edit_Pass);
    form->addRow(QString(), Label_PassNote);
    form->addRow(Label_User, Combo_User);
    form->addRow(Label_Memo, Memo_User);
    for (QWidget *w : {static_cast<QWidget *>(Label_Pass), static_cast<QWidget *>(Edit_Pass),
                       static_cast<QWidget *>(Label_User), static_cast<QWidget *>(Combo_User)})
        w->setVisible(!role);
    // The note that an empty password keeps the old one is shown only when editing an existing
    // operator.
    Label_PassNote->setVisible(mode == Mode::EditOperator);

    GroupBox2 = new QGroupBox(QStringLiteral("操作权限"), this);
    RzCheckTree1 = new QTreeWidget(GroupBox2);
    RzCheckTree1->setHeaderHidden(true);
    RzCheckTree1->setMinimumSize(240, 340);
    auto *right = new QVBoxLayout(GroupBox2);
    right->addWidget(RzCheckTree1);

    Btn_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    Btn_Quit = new QPushButton(QStringLiteral("退出(&Q)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Quit);

    auto *groups = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addStretch();
    groups->addLayout(left, 1);
    groups->addWidget(GroupBox2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    connect(Btn_Save, &QPushButton::clicked, this, &TFrm_UserLimit::Btn_SaveClick);
    connect(Btn_Quit, &QPushButton::clicked, this, &QDialog::reject);

    // FormShow runs before the combo is connected, so setting the stored role does not load that
    // role's default rights over the operator's own.
    FormShow();
    connect(Combo_User, &QComboBox::currentTextChanged, this, &TFrm_UserLimit::Combo_UserChange);
}

// Reads the stored operator and keeps it in m_asRead, so that updateOperator can detect a change
// made elsewhere.
bool TFrm_UserLimit::showOperator(QString *error)
{
    UserRights::Operator op;
    if (!UserRights::readOperator(Frm_Data()->ADOConnection1(), m_id, &op, error))
        return false;
    m_asRead = op;
    m_loadedName = op.name;
    Edit_Name->setText(op.name);
    // findText gives -1 when the stored role is not among the listed roles.
    Combo_User->setCurrentIndex(Combo_User->findText(op.role));
    // A role that is not listed is appended and selected, so the stored value still shows. An
    // empty role leaves the combo unselected.
    if (Combo_User->currentIndex() < 0 && !op.role.isEmpty()) {
        Combo_User->addItem(op.role);
        Combo_User->setCurrentIndex(Combo_User->count() - 1);
    }
    Memo_User->setPlainText(op.remark);
    // This is loaded last: on a reread, the connected combo may already have loaded the role's
    // rights, and this call replaces them with the operator's own.
    LoadRightsTree(UserRights::Table::Operator, op.name);
    return true;
}

void TFrm_UserLimit::FormShow()
{
    const QSqlDatabase db = Frm_Data()->ADOConnection1();
    QString error;
    // Only operators have a role, so the role list is read only outside role mode.
    if (m_mode != Mode::EditRole) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select PartName from T_Part order by PartID")))
            while (q.next())
                Combo_User->addItem(q.value(0).toString());
        else
            error = DatabaseError::userText(q.lastError());
        // Index -1 leaves a new operator with no role until one is chosen, which keeps the rights
        // tree empty.
        Combo_User->setCurrentIndex(-1);
    }
    // When editing, the name is fixed. Read errors are gathered into error and reported once at
    // the end.
    if (m_mode == Mode::EditOperator) {
        showOperator(&error);
        Edit_Name->setEnabled(false);
    } else if (m_mode == Mode::EditRole) {
        QString name, remark;
        if (UserRights::readRole(db, m_id, &name, &remark, &error)) {
            m_loadedName = name;
            Edit_Name->setText(name);
            Memo_User->setPlainText(remark);
            LoadRightsTree(UserRights::Table::Role, name);
        }
        Edit_Name->setEnabled(false);
    }
    if (!error.isEmpty())
        Messages::error(error, this);
}

void TFrm_UserLimit::LoadRightsTree(UserRights::Table table, const QString &name)
{
    // The tree is cleared first, so a failed read leaves an empty tree.
    RzCheckTree1->clear();
    QList<UserRights::TreeRow> rows;
    QString error;
    if (!UserRights::readTree(Frm_Data()->ADOConnection1(), table, name, &rows, &error)) {
        Messages::error(error, this);
        return;
    }
    // Nodes first, then their states in tree order: a group's state reaches
    // its functions, and each function's own state then settles the group.
    QList<QTreeWidgetItem *> nodes;
    QTreeWidgetItem *group = nullptr;
    for (const UserRights::TreeRow &row : std::as_const(rows)) {
        QTreeWidgetItem *node;
        // A level-2 row hangs under the last group. If no group has been seen yet, it becomes a
        // top-level item that does not start a group.
        if (row.level == 2 && group) {
            node = new QTreeWidgetItem(group, {row.text});
        } else {
            node = new QTreeWidgetItem(RzCheckTree1, {row.text});
            node->setFlags(node->flags() | Qt::ItemIsAutoTristate);
            if (row.level != 2)
                group = node;
        }
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        node->setData(0, Qt::UserRole, row.nodeCode);
        // Each node starts unticked so that the real states below are applied to a tree that is
        // already complete.
        node->setCheckState(0, Qt::Unchecked);
        nodes << node;
    }
    // rows[i] matches nodes[i] because each row made exactly one node. For example, a group tagged
    // 2 with functions tagged 2 and 1: the group ticks both, the second function then unticks
    // itself, and the group shows partly ticked, which is saved back as 3.
    for (int i = 0; i < nodes.size(); ++i)
        nodes[i]->setCheckState(0, stateOfTag(rows[i].tag));
    RzCheckTree1->expandAll();
}

QList<UserRights::NodeState> TFrm_UserLimit::treeStates() const
{
    QList<UserRights::NodeState> states;
    // Only top-level items and their direct children are visited, in display order. The node code
    // comes from the UserRole data set at load.
    for (int i = 0; i < RzCheckTree1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *group = RzCheckTree1->topLevelItem(i);
        states.append({group->data(0, Qt::UserRole).toInt(), tagOfState(group->checkState(0))});
        for (int j = 0; j < group->childCount(); ++j) {
            const QTreeWidgetItem *node = group->child(j);
            states.append({node->data(0, Qt::UserRole).toInt(), tagOfState(node->checkState(0))});
        }
    }
    return states;
}

void TFrm_UserLimit::Combo_UserChange()
{
    const QString role = Combo_User->currentText();
    // Empty text occurs when no role is selected, and then the tree is left as it is.
    if (role.isEmpty())
        return;
    LoadRightsTree(UserRights::Table::Role, role == UserRights::SuperRole ? UserRights::SuperRole : UserRights::OrdinaryRole);
}

void TFrm_UserLimit::warn(const QString &text, QWidget *focus)
{
    // The message is shown before focus moves, so the field to correct is focused once the box
    // closes.
    Messages::box(this, text, QStringLiteral("警告"), Messages::Icon::Information);
    if (focus)
        focus->setFocus();
}

void TFrm_UserLimit::Btn_SaveClick()
{
    const QSqlDatabase db = Frm_Data()->ADOConnection1();
    // The signed-in operator's name is passed so UserRights can refuse the Self outcome.
    const QString current = CurrentOperator().UserName;
    QString error;
    UserRights::Outcome outcome;
    if (m_mode == Mode::NewOperator) {
        outcome = UserRights::addOperator(
                db, {Edit_Name->text(), Edit_Pass->text(), Combo_User->currentText(), Memo_User->toPlainText()}, &error);
    } else if (m_mode == Mode::EditOperator) {
        UserRights::OperatorChange change;
        change.userId = m_id;
        change.password = Edit_Pass->text();
        change.role = Combo_User->currentText();
        change.remark = Memo_User->toPlainText();
        change.tree = treeStates();
        // Passing the record as read lets updateOperator report Changed when the stored row no
        // longer matches it.
        change.asRead = &m_asRead;
        outcome = UserRights::updateOperator(db, change, current, &error);
        if (outcome == UserRights::Outcome::Changed) {
            // Another workstation changed him since he was shown: the clerk chooses.
            switch (AskAboutChangeElsewhere(this)) {
            case WriteConflict::Overwrite:
                // The second call goes without the as-read record, so the form's values are
                // written over the other change.
                change.asRead = nullptr;
                outcome = UserRights::updateOperator(db, change, current, &error);
                break;
            case WriteConflict::Reread:
                // A reread reloads name, role, description and tree from the store, dropping the
                // clerk's edits, and the dialog stays open.
                showOperator(&error);
                return;
            default:
                return;
            }
        }
    } else {
        outcome = UserRights::updateRole(db, m_id, treeStates(), current, &error);
    }

    switch (outcome) {
    case UserRights::Outcome::Done:
        break;
    case UserRights::Outcome::NameEmpty: warn(QStringLiteral("用户名不得为空!"), Edit_Name); return;
    case UserRights::Outcome::NameTooLong:
        warn(QStringLiteral("用户名最长20个字节(10个汉字),请换一个用户名!"), Edit_Name);
        return;
    case UserRights::Outcome::RoleEmpty: warn(QStringLiteral("请给用户指定权限!"), Combo_User); return;
    case UserRights::Outcome::NameTaken: warn(QStringLiteral("用户名重复,请换一个用户名!"), Edit_Name); return;
    case UserRights::Outcome::Self:
        warn(QStringLiteral("不能取消自己的用户权限管理权限!"), RzCheckTree1);
        return;
    case UserRights::Outcome::LastManager:
        warn(QStringLiteral("至少要保留一个可以管理用户权限的用户!"), RzCheckTree1);
        return;
    // The record is gone, yet saved() is still emitted before the dialog closes with reject.
    case UserRights::Outcome::Deleted:
        warn(QStringLiteral("该记录已被其他工作站删除"), nullptr);
        emit saved();
        reject();
        return;
    default:
        // Nothing was written.
        Messages::error(error, this);
        return;
    }

    // After adding an operator the dialog stays open with the same fields, so saving again with
    // the same name gives NameTaken. Edits accept and close the dialog.
    if (m_mode == Mode::NewOperator) {
        Messages::plain(QStringLiteral("添加操作员成功"), this);
        emit saved();
        return;
    }
    Messages::plain(QStringLiteral("保存成功"), this);
    emit saved();
    accept();
}
