#include "ui/service/ServiceCommands.h"
#include "ui/widgets/Messages.h"
#include "ui/service/RepairCommands.h"
#include "core/base/Session.h"
#include "ui/service/U_AddBill.h"
#include "ui/service/U_AddContact.h"
#include "ui/service/U_Awoke.h"
#include "ui/service/U_Awoke1.h"
#include "core/db/U_Data.h"
#include "ui/shell/U_Main.h"
#include "ui/service/U_S_hf.h"
#include "ui/service/U_S_ts.h"

namespace {

bool hasRows(Dataset *ds)
{
    return ds->isOpen() && !ds->isEmpty() && ds->currentRow() >= 0;
}

template <class Editor> void openEditor(TFrm_Main *main, bool add)
{
    Editor editor(main);
    editor.IsAdd = add;
    editor.exec();
}

template <class Reminder> void openReminder(TFrm_Main *main)
{
    Reminder window(main);
    window.exec();
}

} // namespace

void DeleteCurrentVisit(QWidget *owner)
{
    Dataset *q = Frm_Data()->Qry_Contact;
    if (!hasRows(q))
        return;
    const TCurrentOperator &op = CurrentOperator();
    if (op.Permit != 0 && q->fieldText(QStringLiteral("F_User")) != op.UserName) {
        Messages::dialog(QStringLiteral("不是你的回访记录，你没有权限删除！"), Messages::Icon::Question,
                         Messages::Ok, owner);
        return;
    }
    if (Messages::dialog(QStringLiteral("你确定要删除该回访记录吗！"), Messages::Icon::Question,
                         Messages::Yes | Messages::No, owner)
        != Messages::Yes)
        return;
    if (!q->deleteCurrent())
        Messages::error(q->lastError(), owner);
}

void DeleteCurrentComplaint(QWidget *owner)
{
    Dataset *q = Frm_Data()->Qry_Bill;
    if (!hasRows(q))
        return;
    if (Messages::box(owner, QStringLiteral("你确定要删除这条投诉记录吗？"), QStringLiteral("警告 "),
                      Messages::Icon::Information, Messages::Yes | Messages::No)
        != Messages::Yes)
        return;
    if (!q->deleteCurrent())
        Messages::error(q->lastError(), owner);
}

void RegisterServiceCommands(TFrm_Main *main)
{
    RegisterRepairCommands(main);

    main->setCommandHandler(QStringLiteral("AddContact"), [main] {
        if (hasRows(Frm_Data()->Qry_Cust))
            openEditor<TFrm_AddContact>(main, true);
    });
    main->setCommandHandler(QStringLiteral("EditContact"), [main] {
        if (hasRows(Frm_Data()->Qry_Contact))
            openEditor<TFrm_AddContact>(main, false);
    });
    main->setCommandHandler(QStringLiteral("DelContact"), [main] { DeleteCurrentVisit(main); });
    main->setCommandHandler(QStringLiteral("shf"), [main] { main->ShowChild<TFrm_S_hf>(); });

    main->setCommandHandler(QStringLiteral("AddBill"), [main] {
        if (hasRows(Frm_Data()->Qry_Cust))
            openEditor<TFrm_AddBill>(main, true);
    });
    main->setCommandHandler(QStringLiteral("EditBill"), [main] {
        if (hasRows(Frm_Data()->Qry_Bill))
            openEditor<TFrm_AddBill>(main, false);
    });
    main->setCommandHandler(QStringLiteral("DelBill"), [main] { DeleteCurrentComplaint(main); });
    main->setCommandHandler(QStringLiteral("s_ts"), [main] { main->ShowChild<TFrm_S_ts>(); });

    main->setCommandHandler(QStringLiteral("M_Awoke"), [main] { openReminder<TFrm_Awoke>(main); });
    main->setCommandHandler(QStringLiteral("M_Awoke1"), [main] { openReminder<TFrm_Awoke1>(main); });
    main->showVisitReminder = [main] { openReminder<TFrm_Awoke>(main); };
    main->showBirthdayReminder = [main] { openReminder<TFrm_Awoke1>(main); };
}
