/*
 * The anniversary and birthday reminder: the shared reminder window with its own texts and keys,
 * filled by Reminders::openDueCustomers.
 */
#include "ui/service/U_Awoke1.h"
#include "core/service/Reminders.h"

TFrm_Awoke1::TFrm_Awoke1(QWidget *parent)
    : ReminderWindow(parent, QStringLiteral("纪念日 生日 提醒"), QStringLiteral("纪念日生日弹出提醒窗口"),
                     QStringLiteral("Awoke1"), QStringLiteral("custom"))
{
}

bool TFrm_Awoke1::openList(const QDate &day)
{
    return Reminders::openDueCustomers(Qry, day);
}
