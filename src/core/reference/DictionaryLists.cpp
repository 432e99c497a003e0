/*
 * Maps each dictionary page to its caption, source table and optional T_other category, and reads
 * that list's names over the shared connection. Lists with a category share T_other and are told
 * apart by its cataid column.
 */
#include "core/reference/DictionaryLists.h"
#include "core/db/U_Data.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace DictionaryLists {

namespace {
struct List {
    const char *caption;
    const char *table;
    const char *cataid;
};
const List &list(Page page)
{
    static const List lists[PageCount] = {
        {"颜色", "Dict_leibie", ""},   {"更换备件", "Dict_modle", ""},   {"维修方式", "Dict_custfrom", ""},
        {"会员级别", "Dict_custType", ""}, {"公司员工", "Dict_people", ""}, {"维修人员", "Dict_CustLevel", ""},
        {"购买地点", "Dict_place", ""},  {"投诉级别", "Dict_tslevel", ""}, {"故障类别", "Dict_zw", ""},
        {"品名", "T_other", "Units"},   {"柜台", "T_other", "del"},       {"净度", "Dict_jd", ""},
        {"手寸", "Dict_sc", ""},
    };
    // A page outside 0..PageCount-1 falls back to the first list instead of reading past the
    // table.
    return lists[page >= 0 && page < PageCount ? page : 0];
}
} // namespace

QString caption(Page page) { return QString::fromUtf8(list(page).caption); }
QString table(Page page) { return QString::fromLatin1(list(page).table); }
QString cataid(Page page) { return QString::fromLatin1(list(page).cataid); }

// A list with a table of its own reads the whole table; a category list reads only the T_other
// rows whose cataid matches.
QString statement(Page page)
{
    const QString c = cataid(page);
    return c.isEmpty() ? QStringLiteral("select * from ") + table(page)
                       : QStringLiteral("select * from T_other where cataid='%1'").arg(c);
}

QStringList names(Page page)
{
    QStringList out;
    QSqlQuery q(Frm_Data()->ADOConnection1());
    // When the query fails the result is simply an empty list, the same as a list with no rows.
    if (q.exec(statement(page) + QStringLiteral(" order by ID"))) {
        // The column is found by name, so the statement's select * may return the columns in any
        // order.
        const int col = q.record().indexOf(QStringLiteral("name"));
        while (q.next())
            out << q.value(col).toString().trimmed();
    }
    return out;
}

} // namespace DictionaryLists
