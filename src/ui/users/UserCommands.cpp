#include "ui/users/UserCommands.h"

#include "ui/shell/U_Main.h"
#include "ui/users/U_UserList.h"

void RegisterUserCommands(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("M_UserList"), [main] {
        TFrm_UserList dlg(main);
        dlg.exec();
    });
}
