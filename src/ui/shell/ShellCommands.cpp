#include "ui/shell/ShellCommands.h"
#include "ui/shell/U_ChangePass.h"
#include "ui/shell/U_Main.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace ShellCommands {

namespace {
void startTool(const QString &key)
{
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
