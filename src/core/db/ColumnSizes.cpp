/*
 * Holds a fixed table of character sizes for text columns of the customer, visit, repair,
 * complaint and sale-line tables, and looks up one column's size. textSize() walks the list,
 * comparing both table and column names without regard to case. It returns the first match it
 * finds, or kUnfixed when the pair is not listed.
 */
#include "core/db/ColumnSizes.h"

namespace ColumnSizes {

namespace {

// One entry: a column of a table and the most characters it holds.
struct Size {
    const char *table;
    const char *column;
    // Counted in characters, not bytes.
    int characters;
};

// Spelled as the schema spells them, though lookups ignore case. Customer-linked tables each list
// their own CustCode at 50, the same size as Custom.CustCode.
const Size kSizes[] = {
        {"Custom", "CustCode", 50},
        {"Custom", "Company", 200},
        {"Custom", "Company1", 50},
        {"Custom", "depart", 50},
        {"Custom", "sr", 50},
        {"Custom", "jn", 50},
        {"Custom", "people1", 50},
        {"Custom", "tm", 50},
        {"Custom", "Mobile", 20},
        {"Custom", "lianxi1", 50},
        {"Custom", "mobile1", 50},
        {"Custom", "F_User", 50},
        {"Custom", "pinyin", 50},
        {"Custom", "zw", 50},
        {"Custom", "zw1", 50},
        {"Custom", "lianxi", 50},
        {"Custom", "Type", 20},
        {"Custom", "model", 50},
        {"Custom", "largess", 50},
        {"Custom", "largessb", 50},
        {"Custom", "place", 50},
        {"Custom", "Address", 160},
        {"Custom", "Tel", 20},
        {"Custom", "gathering", 53},
        {"Custom", "people", 50},
        {"Contact", "CustCode", 50},
        {"Contact", "Company", 200},
        {"Contact", "Name", 50},
        {"Contact", "tel", 50},
        {"Contact", "F_User", 50},
        {"Contact", "zt", 50},
        {"Contact", "txDate", 50},
        {"T_Schedule", "CustCode", 50},
        {"T_Schedule", "Company", 50},
        {"T_Schedule", "tel", 50},
        {"T_Schedule", "address", 50},
        {"T_Schedule", "danhao", 50},
        {"T_Schedule", "Type", 50},
        {"T_Schedule", "reason", 50},
        {"T_Schedule", "Subject", 50},
        {"T_Schedule", "Contact", 50},
        {"T_Schedule", "zt", 50},
        {"T_Schedule", "wxg", 50},
        {"T_Schedule", "tm", 50},
        {"T_Schedule", "F_User", 50},
        {"T_Schedule", "StartDate", 50},
        {"T_Bill", "CustCode", 50},
        {"T_Bill", "CustName", 200},
        {"T_Bill", "level", 50},
        {"T_Bill", "people", 50},
        {"T_Bill", "memo", 200},
        {"T_Bill", "F_User", 50},
        {"T_SALEDetail", "BillCode", 50},
        {"T_SALEDetail", "GoodsCode", 50},
        {"T_SALEDetail", "GoodsName", 50},
        {"T_SALEDetail", "GoodsUnit", 50},
        {"T_SALEDetail", "Units", 30},
        {"T_SALEDetail", "zsz", 50},
        {"T_SALEDetail", "zzl", 50},
        {"T_SALEDetail", "jd", 50},
        {"T_SALEDetail", "ys", 50},
        {"T_SALEDetail", "sc", 50},
        {"T_SALEDetail", "tm", 20}
};

} // namespace

// Example: textSize("custom", "MOBILE") matches {"Custom", "Mobile", 20} and returns 20.
// textSize("T_Goods", "GoodsCode") matches no entry, because only T_SALEDetail lists GoodsCode.
int textSize(const QString &table, const QString &column)
{
    // A linear search over about sixty entries, comparing the table name first.
    for (const Size &s : kSizes)
        if (table.compare(QLatin1String(s.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(s.column), Qt::CaseInsensitive) == 0)
            return s.characters;
    // Also returned for an empty table or column name, which matches no entry.
    return kUnfixed;
}

} // namespace ColumnSizes
