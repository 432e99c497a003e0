/*
 * Implements the main window's own entries of the command table; each ignores the command argument
 * it is given. Most reach the main window through Frm_Main() and do nothing when there is none.
 * goods and salesAnalysis forward to another command through run, so that command's enabled state
 * and rights still decide.
 */
#include "ui/shell/ShellCommands.h"
#include "ui/shell/U_ChangePass.h"
#include "ui/shell/U_Main.h"
#include "core/base/AppPaths.h"
#include "core/base/AppVersion.h"
#include "core/db/PostgresAddress.h"
#include "core/db/U_Data.h"
#include "ui/widgets/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace ShellCommands {

namespace {
void startTool(const QString &key)
{
    // toolProgram gives an empty program when nothing is configured or found on the path; then no
    // tool is started and no message is shown.
    const QString program = TFrm_Main::toolProgram(key);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});   // a missing program is ignored
}
} // namespace

void changePassword(const QVariant &)
{
    TFrm_ChangePass dlg(Frm_Main());
    dlg.exec();
}

void relogin(const QVariant &)
{
    if (TFrm_Main *main = Frm_Main())
        main->Relogin();
}

void exit(const QVariant &)
{
    if (TFrm_Main *main = Frm_Main())
        main->close();
}

void calculator(const QVariant &) { startTool(QStringLiteral("calculator")); }
void notepad(const QVariant &) { startTool(QStringLiteral("notepad")); }

void web(const QVariant &)
{
    QDesktopServices::openUrl(QUrl::fromUserInput(TFrm_Main::webAddress()));
}

void about(const QVariant &)
{
    const QString database = Frm_Data() ? Frm_Data()->connectionString() : QString();
    // A server address is shown through PostgresAddress::shown; any other connection string, or
    // the empty one used when there is no data module, appears as it is.
    const QString shown = PostgresAddress::isAddress(database) ? PostgresAddress::shown(database) : database;
    const QString text = QStringLiteral("售后服务管理系统\n版本 %1\n\n数据文件夹: %2\n数据库: %3")
                             .arg(appVersion(), QDir::toNativeSeparators(ExeDir()), shown);
    Messages::box(Frm_Main(), text, QStringLiteral("软件信息"), Messages::Icon::Information);
}

void goods(const QVariant &)
{
    if (TFrm_Main *main = Frm_Main())
        main->run(Command::M_Goods);
}

void salesAnalysis(const QVariant &)
{
    if (TFrm_Main *main = Frm_Main())
        main->run(Command::M_A_Sale);
}

} // namespace ShellCommands
