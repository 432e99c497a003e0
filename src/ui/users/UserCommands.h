#pragma once

class TFrm_Main;

// The main window's operator command: M_UserList (用户权限管理) opens the
// operator and role list.
void RegisterUserCommands(TFrm_Main *main);
