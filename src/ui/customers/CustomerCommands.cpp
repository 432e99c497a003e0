#include "ui/customers/CustomerCommands.h"
#include "core/db/Dataset.h"
#include "ui/customers/U_AddCust.h"
#include "core/db/U_Data.h"
#include "ui/shell/U_Main.h"

namespace {

void openCustomerEditor(TFrm_Main *main, bool add)
{
    TFrm_AddCust editor(main);
    editor.IsAdd = add;
    editor.exec();
}

} // namespace

void RegisterCustomerCommands(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("AddCust"), [main] { openCustomerEditor(main, true); });
    main->setCommandHandler(QStringLiteral("EditCust"), [main] {
        Dataset *cust = Frm_Data()->Qry_Cust;
        if (cust->isOpen() && !cust->isEmpty() && cust->currentRow() >= 0)
            openCustomerEditor(main, false);
    });
}
