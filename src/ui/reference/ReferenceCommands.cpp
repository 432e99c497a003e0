#include "ui/reference/ReferenceCommands.h"
#include "ui/shell/U_Main.h"
#include "ui/customers/U_S_Cust.h"
#include "ui/reference/U_other.h"

void RegisterReferenceCommands(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("M_Other"), [main] {
        TFrm_Other dlg(main);
        dlg.exec();
    });
    main->setCommandHandler(QStringLiteral("SearchCust"), [main] { main->ShowChild<TFrm_S_Cust>(); });
}
