/*
 * Functions for the return-visit, repair, complaint and reminder commands. Each takes a QVariant
 * and ignores it. Editors open modally through openEditor, parented to the Shell's widget;
 * searches open as Shell child windows; reminders open modally. The three deletions build a
 * request for DeleteCurrentRecord from a shared query, an ownership rule, the owner field F_User,
 * a denial callback and a confirmation callback.
 */
#include "ui/service/ServiceCommands.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "ui/service/U_A_relation.h"
#include "ui/service/U_AddBill.h"
#include "ui/service/U_AddContact.h"
#include "ui/service/U_AddSchedule.h"
#include "ui/service/U_Awoke.h"
#include "ui/service/U_Awoke1.h"
#include "ui/service/U_S_hf.h"
#include "ui/service/U_S_ts.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/RecordDelete.h"
#include "ui/widgets/Shell.h"

namespace ServiceCommands {

namespace {

QWidget *mainWidget()
{
    // Without a Shell the parent is null, so the dialogs open as top-level windows.
    return Shell::instance() ? Shell::instance()->widget() : nullptr;
}

// The editor in add mode needs a current customer, in edit mode a current
// record of its shared query.
template <class Editor> void openEditor(bool add, Dataset *records)
{
    // In add mode the check is on Qry_Cust, not on records. For example, addRepair with no current
    // customer returns without opening anything.
    if (!(add ? Frm_Data()->Qry_Cust : records)->hasCurrentRow())
        return;
    Editor editor(mainWidget());
    editor.IsAdd = add;
    editor.exec();
}

template <class Window> void showChild()
{
    // Without a Shell the search window is not opened.
    if (Shell *shell = Shell::instance())
        shell->ShowChild<Window>();
}

template <class Reminder> void openReminder()
{
    Reminder window(mainWidget());
    window.exec();
}

bool confirmBox(QWidget *owner, const QString &text, const QString &title)
{
    // Only a Yes answer counts as confirmed; No or closing the box gives false.
    return Messages::box(owner, text, title, Messages::Icon::Information, Messages::Yes | Messages::No) == Messages::Yes;
}

} // namespace

void DeleteCurrentVisit(QWidget *owner)
{
    // Visits use OwnUnlessAdministrator and a question icon for both of their messages.
    DeleteCurrentRecord({Frm_Data()->Qry_Contact, OwnershipRule::OwnUnlessAdministrator, QStringLiteral("F_User"),
                         [](QWidget *w) {
                             Messages::dialog(QStringLiteral("不是你的回访记录，你没有权限删除！"),
                                              Messages::Icon::Question, Messages::Ok, w);
                         },
                         [](QWidget *w) {
                             return Messages::dialog(QStringLiteral("你确定要删除该回访记录吗！"), Messages::Icon::Question,
                                                     Messages::Yes | Messages::No, w)
                                    == Messages::Yes;
                         }},
                        owner);
}

void DeleteCurrentRepair(QWidget *owner)
{
    // Repairs use OwnForOrdinaryUser, with the same denial and confirmation texts as
    // RepairCommands' DeleteCurrentRepair.
    DeleteCurrentRecord({Frm_Data()->Qry_Schedule, OwnershipRule::OwnForOrdinaryUser, QStringLiteral("F_User"),
                         [](QWidget *w) {
                             Messages::box(w, QStringLiteral("不是你的维修记录，你没有权限删除！"), QStringLiteral("警告"),
                                           Messages::Icon::Information);
                         },
                         [](QWidget *w) { return confirmBox(w, QStringLiteral("您确定要删除这条维修记录吗？"), QStringLiteral("警告")); }},
                        owner);
}

void DeleteCurrentComplaint(QWidget *owner)
{
    // Complaints have no ownership check.
    DeleteCurrentRecord({Frm_Data()->Qry_Bill, OwnershipRule::Anyone, QStringLiteral("F_User"), {},
                         [](QWidget *w) { return confirmBox(w, QStringLiteral("你确定要删除这条投诉记录吗？"), QStringLiteral("警告 ")); }},
                        owner);
}

// The QVariant argument is unused in every command below.
void addVisit(const QVariant &) { openEditor<TFrm_AddContact>(true, Frm_Data()->Qry_Contact); }
void editVisit(const QVariant &) { openEditor<TFrm_AddContact>(false, Frm_Data()->Qry_Contact); }
void deleteVisit(const QVariant &) { DeleteCurrentVisit(mainWidget()); }
void searchVisits(const QVariant &) { showChild<TFrm_S_hf>(); }

void addRepair(const QVariant &) { openEditor<TFrm_AddSchedule>(true, Frm_Data()->Qry_Schedule); }
void editRepair(const QVariant &) { openEditor<TFrm_AddSchedule>(false, Frm_Data()->Qry_Schedule); }
void deleteRepair(const QVariant &) { DeleteCurrentRepair(mainWidget()); }
void searchRepairs(const QVariant &) { showChild<TFrm_A_relation>(); }

void addComplaint(const QVariant &) { openEditor<TFrm_AddBill>(true, Frm_Data()->Qry_Bill); }
void editComplaint(const QVariant &) { openEditor<TFrm_AddBill>(false, Frm_Data()->Qry_Bill); }
void deleteComplaint(const QVariant &) { DeleteCurrentComplaint(mainWidget()); }
void searchComplaints(const QVariant &) { showChild<TFrm_S_ts>(); }

void visitReminder(const QVariant &) { openReminder<TFrm_Awoke>(); }
void birthdayReminder(const QVariant &) { openReminder<TFrm_Awoke1>(); }

} // namespace ServiceCommands
