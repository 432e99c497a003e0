#pragma once

// Every command of the program: what a menu entry, a toolbar button or
// another window's button runs. The main window's command table gives each
// its name, caption, shortcut, right and handler; windows of one subsystem
// open another's windows only by running one of these.
enum class Command {
    // 系统设置
    M_UserList, M_ChangePass, M_ClearData, M_OPTION, M_Relogin, M_Import, M_Backup, M_Log,
    D_CustBasic, D_Label, D_AN, D_WX, M_Exit,
    // 数据操作
    AddCust, EditCust, DelCust,
    AddContact, EditContact, DelContact,
    AddSchedule, EditSchedule, DelSchedule,
    AddBill, EditBill, DelBill,
    M_Device, M_Other, M_Company, M_Awoke, M_Awoke1,
    // 组合查询
    SearchCust, Searchwx, shf, M_A_Sale, s_ts, M_Piece,
    // 统计分析
    A_Engineer, A_chanpin, A_hangye, A_sf, A_bao, A_pj, A_spgz, A_gzlb, A_gctj, A_gy, A_weixiu, A_diqu,
    // 报表打印
    P_CustBasic, P_Label, printaz, printwx,
    // 实用工具
    M_Calc, M_Notepad,
    // 帮助
    M_About,
    // Shown by the toolbar and by other windows' buttons and menus
    ShowHome, M_CustList, ExportCustCSV, ShowField_Cust,
    addxs, editxs, delexs, PrintBill,
    M_Goods, Goods_Category, AddGoods, EditGoods, DelGoods,
    M_Web,
    Count
};
