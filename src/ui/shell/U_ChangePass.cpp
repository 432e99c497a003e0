/*
 * Dialog that changes the session operator's own password in the admin table. The constructor lays
 * out a read-only name and three masked boxes. Btn_OKClick reads the stored password, checks the
 * current one against it, checks that new and verify agree, and writes the new password in stored
 * form. A failed step shows a message and leaves the dialog open; only a successful update accepts
 * it.
 */
#include "ui/shell/U_ChangePass.h"
#include "core/db/DatabaseError.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/Messages.h"
#include "core/base/PasswordHash.h"
#include "core/base/Session.h"
#include "core/db/U_Data.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrm_ChangePass::TFrm_ChangePass(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改我的登录密码"));
    auto makePassword = [this] {
        auto *e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        e->setMinimumWidth(200);
        return e;
    };
    // Shows the session's name, which this dialog never lets the operator change.
    Edit_User = new QLineEdit(CurrentOperator().UserName, this);
    Edit_User->setReadOnly(true);
    Edit_Old = makePassword();
    Edit_New = makePassword();
    Edit_Verify = makePassword();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前用户"), Edit_User);
    form->addRow(QStringLiteral("当前密码"), Edit_Old);
    form->addRow(QStringLiteral("新密码"), Edit_New);
    form->addRow(QStringLiteral("新密码验证"), Edit_Verify);

    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&Q)"), &Btn_OK, &Btn_Cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &TFrm_ChangePass::Btn_OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TFrm_ChangePass::Btn_OKClick()
{
    // The operator's row by its key: the session keeps the name cut to 20
    // GBK bytes, which a longer name stored in full would not match.
    const QString name = CurrentOperator().UserName;
    const int userId = CurrentOperator().UserID;
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // A positive UserID selects the row by key; zero or a negative id falls back to the name, e.g.
    // UserID 0 with name "abc" runs the query with UserName bound to "abc".
    q.prepare(userId > 0 ? QStringLiteral("select Password from admin where UserID=?")
                         : QStringLiteral("select Password from admin where UserName=?"));
    q.addBindValue(userId > 0 ? QVariant(userId) : QVariant(name));
    if (!q.exec()) {
        Messages::error(DatabaseError::userText(q.lastError()), this);
        return;
    }
    if (!q.next()) {
        Messages::error(QStringLiteral("找不到操作员“%1”，密码未修改。").arg(name), this);
        return;
    }
    const QString stored = q.value(0).toString();
    // The current password is checked before the new ones, so a wrong current password is reported
    // even when new and verify differ.
    if (!PasswordHash::matches(stored, Edit_Old->text())) {
        Messages::box(this, QStringLiteral("当前密码错误!"), QStringLiteral("密码错误"), Messages::Icon::Information);
        Edit_Old->setFocus();
        return;
    }
    // Only equality is checked: an empty new password with an empty verify box is accepted.
    if (Edit_Verify->text() != Edit_New->text()) {
        Messages::box(this,
                      QStringLiteral("在\"验证\"框中重新输入新密码并单击\"确定\"按钮,以验证新密码."),
                      QStringLiteral("验证密码"), Messages::Icon::Information);
        Edit_Verify->setFocus();
        return;
    }
    QSqlQuery u(Frm_Data()->ADOConnection1());
    // The update uses the same key as the select, so it writes the row whose password was just
    // checked.
    u.prepare(userId > 0 ? QStringLiteral("update admin set Password=? where UserID=?")
                         : QStringLiteral("update admin set Password=? where UserName=?"));
    // The new password is written through PasswordHash::forStorage, not as typed.
    u.addBindValue(PasswordHash::forStorage(Edit_New->text()));
    u.addBindValue(userId > 0 ? QVariant(userId) : QVariant(name));
    if (!u.exec()) {
        Messages::error(DatabaseError::userText(u.lastError()), this);
        return;
    }
    Messages::box(this, QStringLiteral("修改密码成功!"), QStringLiteral("成功"), Messages::Icon::Information);
    accept();
}
