#include "cli/CliCheck.h"
#include "core/base/InputText.h"
#include "core/db/NameOrder.h"
#include "core/db/U_Data.h"
#include "core/maintenance/DataCheck.h"

namespace CliCheck {

namespace {

// Makes the order keys of names and codes again, after another program
// wrote rows without them.
int repairKeys(TFrm_Data &data, QTextStream &out, QTextStream &err)
{
    int changed = 0;
    QString error;
    if (!NameOrder::repair(data.ADOConnection1(), &changed, &error)) {
        err << "排序键没有重建: " << error << Qt::endl;
        return 1;
    }
    out << "已重建排序键: " << changed << " 条" << Qt::endl;
    return 0;
}

} // namespace

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const bool repair = args == QStringList{QStringLiteral("--repair-keys")};
    if (!args.isEmpty() && !repair) {
        err << "用法: aftersales-cli check [--repair-keys]" << Qt::endl;
        return 2;
    }
    if (repair && repairKeys(data, out, err) != 0)
        return 1;
    const DataCheckReport report = DataCheck::run(data.ADOConnection1());
    // Numbers named in the report come from the data: shown, never obeyed
    // by the terminal.
    for (const QString &line : report.text().split(u'\n'))
        out << InputText::visibleControls(line) << '\n';
    out.flush();
    return report.ok() ? 0 : 1;
}

} // namespace CliCheck
