/*
 * Opens the operator and log dialogs modally for the command table, ignoring the argument,
 * parented to the shell's widget when a shell exists.
 */
#include "ui/users/UserCommands.h"

#include "ui/users/U_OperationsLog.h"
#include "ui/users/U_UserList.h"
#include "ui/widgets/Shell.h"

namespace UserCommands {

void userList(const QVariant &)
{
    TFrm_UserList dlg(Shell::instance() ? Shell::instance()->widget() : nullptr);
    dlg.exec();
}

void operationsLog(const QVariant &)
{
    TFrm_OperationsLog dlg(Shell::instance() ? Shell::instance()->widget() : nullptr);
    dlg.exec();
}

} // namespace UserCommands
