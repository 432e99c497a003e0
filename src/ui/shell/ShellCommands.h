#pragma once
#include <QVariant>

// The main window's own commands of the command table.
namespace ShellCommands {
void changePassword(const QVariant &);  // M_ChangePass
void relogin(const QVariant &);         // M_Relogin
void exit(const QVariant &);            // M_Exit
void calculator(const QVariant &);      // M_Calc
void notepad(const QVariant &);         // M_Notepad
void web(const QVariant &);             // M_Web
void about(const QVariant &);           // M_About: version, data folder, database
void goods(const QVariant &);           // M_Device: the goods list, as 商品管理
void salesAnalysis(const QVariant &);   // A_Engineer: the sales analysis, as 销售分析
} // namespace ShellCommands
