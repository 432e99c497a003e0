#include "cli/CliExport.h"
#include "core/db/GridColumns.h"
#include "core/maintenance/GridExport.h"
#include "core/db/U_Data.h"

#include <QFileInfo>

namespace CliExport {

QString statementForKey(const QString &key)
{
    static const QList<QPair<const char *, const char *>> lists = {
        {"custom", "Select  * from Custom order by custid  desc"},
        {"contact", "select * from Contact order by ContactID"},
        {"hf", "select * from Contact order by ContactID"},
        {"contact1", "select * from V_hf order by ContactID"},
        {"schedule", "select * from T_Schedule order by ScheduleID"},
        {"wxf", "select * from T_Schedule order by ScheduleID"},
        {"scheduletj", "select * from S_SaleDetail order by ScheduleID"},
        {"bill", "select * from T_Bill order by lD"},
        {"xs", "select * from T_SALE order by SaleID"},
        {"goods", "select * from T_Goods order by Goodsid"},
        {"selectgoods", "select * from T_Goods order by Goodsid"},
        {"r_saledetail", "select * from S_BillDetail order by BillDetailID"},
    };
    for (const auto &l : lists)
        if (key.compare(QLatin1String(l.first), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(l.second);
    return {};
}

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const int at = args.indexOf(QStringLiteral("--out"));
    if (args.size() != 3 || at < 0 || at + 1 >= args.size()) {
        err << "用法: aftersales-cli export KEY --out FILE" << Qt::endl;
        return 2;
    }
    const QString key = args[at == 0 ? 2 : 0];
    const QString path = QFileInfo(args[at + 1]).absoluteFilePath();
    const QString statement = statementForKey(key);
    if (statement.isEmpty()) {
        err << "未知的列表: " << key << Qt::endl;
        return 2;
    }
    Dataset *ds = data.Qry_Temp;
    QList<GridColumn> columns;
    QString error;
    if (!data.OpenSql(ds, statement) || !ShownColumns(ds, key, &columns, &error)) {
        err << (error.isEmpty() ? data.lastError() : error) << Qt::endl;
        return 1;
    }
    if (!GridExport::writeRows(ds, columns, path, {}, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    out << "已导出 " << ds->recordCount() << " 条记录到 " << path << Qt::endl;
    return 0;
}

} // namespace CliExport
