#include "cli/CliCheck.h"
#include "core/base/InputText.h"
#include "core/db/U_Data.h"
#include "core/maintenance/DataCheck.h"

namespace CliCheck {

int run(TFrm_Data &data, const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!args.isEmpty()) {
        err << "用法: aftersales-cli check" << Qt::endl;
        return 2;
    }
    const DataCheckReport report = DataCheck::run(data.ADOConnection1());
    // Numbers named in the report come from the data: shown, never obeyed
    // by the terminal.
    for (const QString &line : report.text().split(u'\n'))
        out << InputText::visibleControls(line) << '\n';
    out.flush();
    return report.ok() ? 0 : 1;
}

} // namespace CliCheck
