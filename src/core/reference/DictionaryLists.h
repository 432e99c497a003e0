#pragma once
#include <QStringList>

// The thirteen reference lists that feed the editors' drop-downs, by the
// page they have in the dictionary dialog.
namespace DictionaryLists {

enum Page {
    Colour = 0,         // 颜色       Dict_leibie
    ReplacedPart,       // 更换备件   Dict_modle
    RepairMode,         // 维修方式   Dict_custfrom
    MemberLevel,        // 会员级别   Dict_custType
    Staff,              // 公司员工   Dict_people
    Repairer,           // 维修人员   Dict_CustLevel
    PurchasePlace,      // 购买地点   Dict_place
    ComplaintLevel,     // 投诉级别   Dict_tslevel
    FaultCategory,      // 故障类别   Dict_zw
    ProductName,        // 品名       T_other, Cataid 'Units'
    Counter,            // 柜台       T_other, Cataid 'del'
    Clarity,            // 净度       Dict_jd
    RingSize,           // 手寸       Dict_sc
    PageCount
};

QString caption(Page page);
QString table(Page page);
QString cataid(Page page);          // empty for the lists with a table of their own
QString statement(Page page);       // the rows of the list, in table order
// The trimmed names of the list, in table order (empty names included).
QStringList names(Page page);

} // namespace DictionaryLists
