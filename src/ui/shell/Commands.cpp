#include "ui/shell/Commands.h"

#include <QApplication>
#include "ui/customers/CustomerCommands.h"
#include "ui/customers/DeleteCustomers.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/maintenance/U_Backup.h"
#include "ui/customers/U_Custom.h"
#include "core/db/U_Data.h"
#include "ui/customers/U_Field.h"
#include "ui/maintenance/U_ClearData.h"
#include "ui/reference/ReferenceCommands.h"
#include "ui/sales/SalesCommands.h"
#include "ui/service/ServiceCommands.h"
#include "ui/shell/U_Main.h"
#include "ui/reference/U_optionsetup.h"
#include "ui/reference/U_softinfo.h"

namespace {
template <class Dialog> void openModal(TFrm_Main *main)
{
    Dialog dlg(main);
    dlg.exec();
}
} // namespace

void RegisterCommands(TFrm_Main *main)
{
    // The customer browser: the home window, and the toolbar's customer list.
    main->setCommandHandler(QStringLiteral("ShowHome"), [main] { main->ShowChild<TFrm_Custom>(); });
    main->setCommandHandler(QStringLiteral("M_CustList"), [main] { main->ShowChild<TFrm_Custom>()->reloadAll(); });
    main->setCommandHandler(QStringLiteral("ExportCustCSV"), [] {
        if (TFrm_Custom *browser = TFrm_Custom::instance())
            ExportGridToXls(Frm_Data()->Qry_Cust, browser->Grid_Cust);
    });
    main->setCommandHandler(QStringLiteral("ShowField_Cust"), [main] {
        // One column dialog at a time.
        if (QApplication::activeModalWidget() && qobject_cast<TFrm_Field *>(QApplication::activeModalWidget()))
            return;
        TFrm_Field dlg(QStringLiteral("Custom"), main);
        dlg.exec();
    });

    main->setCommandHandler(QStringLiteral("M_Backup"), [main] { openModal<TFrm_Backup>(main); });
    main->setCommandHandler(QStringLiteral("M_ClearData"), [main] { openModal<TFrm_ClearData>(main); });
    main->setCommandHandler(QStringLiteral("M_Company"), [main] { openModal<TFrm_Softinfo>(main); });
    main->setCommandHandler(QStringLiteral("M_OPTION"), [main] { openModal<Tfrm_optionsetup>(main); });

    RegisterReferenceCommands(main);
    RegisterServiceCommands(main);
    RegisterCustomerDeleteCommand(main);
    RegisterCustomerCommands(main);
    SalesCommands::Register(main);
}
