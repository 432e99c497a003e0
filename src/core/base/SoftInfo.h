#pragma once
#include <QSqlDatabase>
#include <QString>

// What the main window takes at start from the settings row of T_SoftInfo:
// its title and the two menu switches of the option settings. A missing row,
// or an older database without the switch columns, gives the title it can
// and both switches off.
struct SoftInfo {
    QString title;             // SoftName + Version
    bool statistics = false;   // the menu 统计分析
    bool printing = false;     // the menus 报表打印, 报表设置 and the print button
};
SoftInfo readSoftInfo(const QSqlDatabase &db);
