/*
 * Holds the one table that ties each Command to its name, menu caption, shortcut, right and
 * handler, and the lookups over it. The main window makes one action per row, enables it from the
 * row's right, and calls the row's handler when the action runs. A command listed by isNotBuiltYet
 * stays disabled whatever its right. Lookups by command index the table directly, so its rows must
 * stay in the order of the Command enumeration, one row per value.
 */
#include "ui/shell/Commands.h"
#include "core/base/Session.h"
#include "ui/customers/CategoryCommands.h"
#include "ui/customers/CustomerCommands.h"
#include "ui/maintenance/MaintenanceCommands.h"
#include "ui/printing/PrintCommands.h"
#include "ui/reference/ReferenceCommands.h"
#include "ui/sales/SalesCommands.h"
#include "ui/service/ServiceCommands.h"
#include "ui/shell/ShellCommands.h"
#include "ui/stats/StatsCommands.h"
#include "ui/users/UserCommands.h"

#include <QSet>

namespace {

// Builds a Ctrl+key shortcut for a table row, e.g. ctrl(Qt::Key_Q) for the exit command; rows with
// {} get an empty sequence, which makeAction leaves unset.
QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

// The right of a row that every operator may use: ApplyRights treats any negative right as
// granted, without asking the operator's rights.
constexpr int kNotGated = -1;

} // namespace

const QList<CommandInfo> &CommandTable()
{
    using C = Command;
    namespace Cust = CustomerCommands;
    namespace Serv = ServiceCommands;
    namespace Maint = MaintenanceCommands;
    namespace Ref = ReferenceCommands;
    namespace Sh = ShellCommands;
    namespace Sale = SalesCommands;
    namespace Print = PrintCommands;
    namespace Users = UserCommands;
    namespace Stats = StatsCommands;
    // Built once, on the first call, and shared afterwards. Row order is the lookup key:
    // commandInfo(Command::X) returns the row at index int(Command::X), so a row inserted anywhere
    // but at its enumeration position shifts every later command onto the wrong caption, right and
    // handler. Some rows reuse another command's right (M_Log uses UserList, M_Piece uses
    // SearchRepair), so granting that one right enables both. &A, &E and &D in a caption mark the
    // mnemonic letter of the entry.
    static const QList<CommandInfo> table = {
        {C::M_UserList, "M_UserList", "用户权限管理", {}, RightPos::UserList, Users::userList},
        {C::M_ChangePass, "M_ChangePass", "修改我的登录密码", {}, kNotGated, Sh::changePassword},
        {C::M_ClearData, "M_ClearData", "数据初始化", {}, RightPos::ClearData, Maint::clearData},
        {C::M_OPTION, "M_OPTION", "选项设置", {}, RightPos::Options, Ref::options},
        {C::M_Relogin, "M_Relogin", "重新登录", {}, kNotGated, Sh::relogin},
        {C::M_Import, "M_Import", "从Excel导入用户数据", {}, RightPos::Import, Maint::importCustomers},
        {C::M_Backup, "M_Backup", "数据库备份、恢复", {}, RightPos::Backup, Maint::backup},
        {C::M_Log, "M_Log", "操作日志", {}, RightPos::UserList, Users::operationsLog},
        {C::D_CustBasic, "D_CustBasic", "用户基础资料打印设置", {}, kNotGated, Print::designCustomerList},
        {C::D_Label, "D_Label", "用户信封标签打印设置", {}, kNotGated, Print::designLabels},
        {C::D_AN, "D_AN", "安装单打印设置", {}, kNotGated, Print::designInstallSheet},
        {C::D_WX, "D_WX", "维修单打印设置", {}, kNotGated, Print::designRepairSheet},
        {C::M_Exit, "M_Exit", "退出程序", ctrl(Qt::Key_Q), kNotGated, Sh::exit},

        {C::AddCust, "AddCust", "添加&A", ctrl(Qt::Key_A), RightPos::AddCust, Cust::add},
        {C::EditCust, "EditCust", "编辑&E", ctrl(Qt::Key_E), RightPos::EditCust, Cust::edit},
        {C::DelCust, "DelCust", "删除&D", ctrl(Qt::Key_D), RightPos::DelCust, Cust::remove},
        {C::AddContact, "AddContact", "添加&A", {}, RightPos::AddContact, Serv::addVisit},
        {C::EditContact, "EditContact", "编辑&E", {}, RightPos::EditContact, Serv::editVisit},
        {C::DelContact, "DelContact", "删除&D", {}, RightPos::DelContact, Serv::deleteVisit},
        {C::AddSchedule, "AddSchedule", "添加&A", {}, RightPos::AddSchedule, Serv::addRepair},
        {C::EditSchedule, "EditSchedule", "编辑&E", {}, RightPos::EditSchedule, Serv::editRepair},
        {C::DelSchedule, "DelSchedule", "删除&D", {}, RightPos::DelSchedule, Serv::deleteRepair},
        {C::AddBill, "AddBill", "添加&A", {}, RightPos::AddBill, Serv::addComplaint},
        {C::EditBill, "EditBill", "编辑&E", {}, RightPos::EditBill, Serv::editComplaint},
        {C::DelBill, "DelBill", "删除&D", {}, RightPos::DelBill, Serv::deleteComplaint},
        // The hidden goods entry opens the goods list as "商品管理" does.
        {C::M_Device, "M_Device", "设备信息管理", {}, kNotGated, Sh::goods},
        {C::M_Other, "M_Other", "其它管理", {}, kNotGated, Ref::dictionaries},
        {C::M_Company, "M_Company", "公司信息", {}, kNotGated, Ref::company},
        {C::M_Awoke, "M_Awoke", "回访提醒", {}, kNotGated, Serv::visitReminder},
        {C::M_Awoke1, "M_Awoke1", "纪念日生日提醒", {}, kNotGated, Serv::birthdayReminder},

        {C::SearchCust, "SearchCust", "用户资料查询", {}, RightPos::SearchCust, Cust::search},
        {C::Searchwx, "Searchwx", "维修单查询", {}, RightPos::SearchRepair, Serv::searchRepairs},
        {C::shf, "shf", "回访记录查询", {}, kNotGated, Serv::searchVisits},
        {C::M_A_Sale, "M_A_Sale", "销售分析", {}, kNotGated, Sale::salesQuery},
        {C::s_ts, "s_ts", "投诉查询", {}, kNotGated, Serv::searchComplaints},
        {C::M_Piece, "M_Piece", "货品档案", {}, RightPos::SearchRepair, Sale::pieceHistory},

        // The first entry of the statistics menu opens the sales analysis.
        {C::A_Engineer, "A_Engineer", "工程师安装次数统计", {}, kNotGated, Sh::salesAnalysis},
        {C::A_chanpin, "A_chanpin", "安装产品统计分析", {}, kNotGated, Stats::chanpin},
        {C::A_hangye, "A_hangye", "按行业统计", {}, kNotGated, Stats::hangye},
        {C::A_sf, "A_sf", "按省份统计", {}, kNotGated, Stats::sf},
        {C::A_bao, "A_bao", "按保内保外统计分析", {}, kNotGated, Stats::bao},
        {C::A_pj, "A_pj", "更换配件按月统计", {}, kNotGated, nullptr},
        {C::A_spgz, "A_spgz", "故障设备次数按月统计", {}, kNotGated, Stats::spgz},
        {C::A_gzlb, "A_gzlb", "故障类别次数按月统计", {}, kNotGated, Stats::gzlb},
        {C::A_gctj, "A_gctj", "维修工程师按月统计", {}, kNotGated, Stats::gctj},
        {C::A_gy, "A_gy", "故障设备厂家按月统计", {}, kNotGated, Stats::gy},
        {C::A_weixiu, "A_weixiu", "维修收费按月统计", {}, kNotGated, Stats::weixiu},
        {C::A_diqu, "A_diqu", "维修按地区统计", {}, kNotGated, Stats::diqu},

        {C::P_CustBasic, "P_CustBasic", "用户基础资料", {}, RightPos::PrintCustBasic, Print::printCustomerList},
        {C::P_Label, "P_Label", "用户信封标签打印", {}, RightPos::PrintLabel, Print::printLabels},
        {C::printaz, "printaz", "安装单打印", {}, kNotGated, Print::printInstallSheet},
        {C::printwx, "printwx", "维修单打印", {}, RightPos::PrintRepair, Print::printRepairSheet},

        {C::M_Calc, "M_Calc", "计算器", {}, kNotGated, Sh::calculator},
        {C::M_Notepad, "M_Notepad", "记事本", {}, kNotGated, Sh::notepad},
        {C::M_About, "M_About", "软件信息", {}, kNotGated, Sh::about},

        {C::ShowHome, "ShowHome", "用户信息", {}, kNotGated, Cust::showHome},
        {C::M_CustList, "M_CustList", "用户管理 ", {}, kNotGated, Cust::showList},
        {C::ExportCustCSV, "ExportCustCSV", "导出用户为Excel文件", {}, RightPos::ExportCust, Cust::exportList},
        {C::ShowField_Cust, "ShowField_Cust", "", {}, kNotGated, Cust::showColumns},
        {C::addxs, "addxs", "添加&A", {}, kNotGated, Sale::addBill},
        {C::editxs, "editxs", "编辑&E", {}, kNotGated, Sale::editBill},
        {C::delexs, "delexs", "删除&D", {}, kNotGated, Sale::deleteBill},
        {C::PrintBill, "PrintBill", "销售单打印", {}, RightPos::PrintBill, Print::printSalesBill},
        {C::M_Goods, "M_Goods", "商品管理", {}, kNotGated, Sale::goodsList},
        {C::Goods_Category, "Goods_Category", "商品分类管理", {}, kNotGated, CategoryCommands::goodsCategories},
        {C::AddGoods, "AddGoods", "新增&A", {}, kNotGated, Sale::addGoods},
        {C::EditGoods, "EditGoods", "编辑&E", {}, kNotGated, Sale::editGoods},
        {C::DelGoods, "DelGoods", "删除&D", {}, kNotGated, Sale::deleteGoods},
        {C::M_Web, "M_Web", "网上澄朴", {}, kNotGated, Sh::web},
    };
    // The reference stays valid for the program's life, because the table is a function-local
    // static.
    return table;
}

const CommandInfo &commandInfo(Command command)
{
    // No search is done: the enumeration value is the row index, and QList::at expects it to lie
    // within the table.
    return CommandTable().at(int(command));
}

// Finds a command from its table name, the same name each action carries as its object name.
std::optional<Command> commandNamed(const QString &name)
{
    // A linear scan over all rows, comparing exactly and case-sensitively with the Latin-1 name;
    // the first matching row wins.
    for (const CommandInfo &info : CommandTable())
        if (name == QLatin1String(info.name))
            return info.id;
    // An unknown or empty name gives no command rather than a default one.
    return std::nullopt;
}

// Consulted when actions are made, on every rights pass and on every run, so a listed command
// stays disabled and does nothing even for an operator who holds its right.
bool isNotBuiltYet(Command command)
{
    // The commands whose windows are still to come; each leaves this list
    // when its window is built.
    static const QSet<Command> notBuiltYet = {
        Command::A_pj,
    };
    // A_pj is the only listed command; its row also carries a null handler.
    return notBuiltYet.contains(command);
}

QString notBuiltYetText()
{
    // The same text serves as tooltip and status tip of every not-built action.
    return QStringLiteral("此功能尚未提供");
}
