/*
 * Exports a grid's list to a spreadsheet file from the command line. A fixed table maps each grid
 * key to the SELECT statement its list shows. run parses the arguments and opens that statement in
 * the shared temporary dataset. It then takes the grid's shown columns, removes the price columns
 * for an operator without the price right, applies an optional sort, and writes the rows with
 * GridExport.
 */
#include "cli/CliExport.h"
#include "core/db/GridColumns.h"
#include "core/maintenance/GridExport.h"
#include "core/db/U_Data.h"
#include "core/base/Session.h"
#include "core/users/UserRights.h"

#include <QFileInfo>

namespace CliExport {

QString statementForKey(const QString &key)
{
    // Some keys share one statement, such as contact and hf. Keys match without case, so "Custom"
    // and "CUSTOM" both give the Custom statement.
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
    // KEY --out FILE [--sort "FIELD[,FIELD DESC]"], options in any order.
    QString key, path, sort;
    bool ok = true;
    // Options may come before or after KEY. A second bare word, or --out or --sort given as the
    // last argument, sets ok to false and ends the loop.
    for (int i = 0; i < args.size() && ok; ++i) {
        if (args[i] == u"--out" || args[i] == u"--sort") {
            ok = i + 1 < args.size();
            if (ok) {
                QString &option = args[i] == u"--out" ? path : sort;
                option = args[++i];
            }
        } else if (key.isEmpty()) {
            key = args[i];
        } else {
            ok = false;
        }
    }
    if (!ok || key.isEmpty() || path.isEmpty()) {
        err << "用法: aftersales-cli export KEY --out FILE [--sort \"FIELD[,FIELD DESC]\"]" << Qt::endl;
        return 2;
    }
    // The path is made absolute against the working directory, so the success line names the full
    // path.
    path = QFileInfo(path).absoluteFilePath();
    const QString statement = statementForKey(key);
    if (statement.isEmpty()) {
        err << "未知的列表: " << key << Qt::endl;
        return 2;
    }
    Dataset *ds = data.Qry_Temp;
    QList<GridColumn> columns;
    QString error;
    // If OpenSql fails, error is still empty and the module's last error is printed; if
    // ShownColumns fails, its own message is printed.
    if (!data.OpenSql(ds, statement) || !ShownColumns(ds, key, &columns, &error)) {
        err << (error.isEmpty() ? data.lastError() : error) << Qt::endl;
        return 1;
    }
    // The price columns only for an operator who may see prices.
    bool prices = false;
    QStringList priceColumns;
    // Both lookups must succeed; a failure of either stops the export with exit code 1, and no
    // file is written.
    if (!UserRights::holdsPriceRight(data.ADOConnection1(), CurrentOperator().UserID, &prices, &error)
        || !UserRights::priceFields(data.ADOConnection1(), key, &priceColumns, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    if (!prices)
        columns.removeIf([&](const GridColumn &c) { return priceColumns.contains(c.field, Qt::CaseInsensitive); });
    // Text in Chinese order, as the grid sorts it.
    if (!sort.trimmed().isEmpty() && !ds->setSort(QStringLiteral("  ") + sort.trimmed())) {
        err << ds->lastError() << Qt::endl;
        return 2;
    }
    if (!GridExport::writeRows(ds, columns, path, {}, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    out << "已导出 " << ds->recordCount() << " 条记录到 " << path << Qt::endl;
    return 0;
}

} // namespace CliExport
