/*
 * Registers the repair commands on the main window. Add needs a current customer row in Qry_Cust,
 * and edit needs a current row in Qry_Schedule; both open TFrm_AddSchedule modally with IsAdd set.
 * The delete handler and DeleteCurrentRepair check ownership for operators with Permit 1, ask for
 * confirmation, then delete the current row of Qry_Schedule.
 */
#include "ui/service/RepairCommands.h"
#include "ui/widgets/Messages.h"
#include "core/base/Session.h"
#include "ui/service/U_A_relation.h"
#include "ui/service/U_AddSchedule.h"
#include "core/db/U_Data.h"
#include "ui/shell/U_Main.h"

namespace {

bool hasRows(Dataset *ds)
{
    // True only for an open, non-empty dataset with a current row of 0 or more.
    return ds->isOpen() && !ds->isEmpty() && ds->currentRow() >= 0;
}

void openEditor(TFrm_Main *main, bool add)
{
    // The editor is modal and lives on the stack, so it is destroyed when exec returns.
    TFrm_AddSchedule editor(main);
    editor.IsAdd = add;
    editor.exec();
}

} // namespace

void DeleteCurrentRepair(QWidget *owner)
{
    Dataset *q = Frm_Data()->Qry_Schedule;
    if (!hasRows(q))
        return;
    const TCurrentOperator &op = CurrentOperator();
    // Only Permit 1 is checked against the row's F_User; operators with any other Permit value go
    // straight to the confirmation.
    if (op.Permit == 1 && q->fieldText(QStringLiteral("F_User")) != op.UserName) {
        Messages::box(owner, QStringLiteral("不是你的维修记录，你没有权限删除！"), QStringLiteral("警告"),
                      Messages::Icon::Information);
        return;
    }
    // Any answer other than Yes cancels the delete.
    if (Messages::box(owner, QStringLiteral("您确定要删除这条维修记录吗？"), QStringLiteral("警告"),
                      Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    if (!q->deleteCurrent())
        Messages::error(q->lastError(), owner);
}

void RegisterRepairCommands(TFrm_Main *main)
{
    main->setCommandHandler(QStringLiteral("AddSchedule"), [main] {
        if (hasRows(Frm_Data()->Qry_Cust))
            openEditor(main, true);
    });
    main->setCommandHandler(QStringLiteral("EditSchedule"), [main] {
        if (hasRows(Frm_Data()->Qry_Schedule))
            openEditor(main, false);
    });
    main->setCommandHandler(QStringLiteral("DelSchedule"), [main] { DeleteCurrentRepair(main); });
    main->setCommandHandler(QStringLiteral("Searchwx"), [main] { main->ShowChild<TFrm_A_relation>(); });
}
