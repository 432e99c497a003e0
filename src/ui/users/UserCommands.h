#pragma once
#include <QVariant>

// The operator commands of the command table.
namespace UserCommands {
void userList(const QVariant &);   // M_UserList: operators, roles and rights
void operationsLog(const QVariant &);   // M_Log: who changed what
} // namespace UserCommands
