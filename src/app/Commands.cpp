#include "Commands.h"
#include "U_Backup.h"
#include "U_ClearData.h"
#include "U_Main.h"
#include "U_optionsetup.h"
#include "U_softinfo.h"

namespace {
template <class Dialog> void openModal(TFrm_Main *main)
{
    Dialog dlg(main);
    dlg.exec();
}
} // namespace

void RegisterCommands(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("M_Backup"), [main] { openModal<TFrm_Backup>(main); });
    main->setCommandHandler(QStringLiteral("M_ClearData"), [main] { openModal<TFrm_ClearData>(main); });
    main->setCommandHandler(QStringLiteral("M_Company"), [main] { openModal<TFrm_Softinfo>(main); });
    main->setCommandHandler(QStringLiteral("M_OPTION"), [main] { openModal<Tfrm_optionsetup>(main); });
}
