#pragma once
#include <QVariant>

class QWidget;

// The return-visit, repair, complaint and reminder commands of the command
// table. The editors open only when there is something to work on: a
// current customer to add to, a current record to edit.
namespace ServiceCommands {
void addVisit(const QVariant &);          // AddContact
void editVisit(const QVariant &);         // EditContact
void deleteVisit(const QVariant &);       // DelContact
void searchVisits(const QVariant &);      // shf
void addRepair(const QVariant &);         // AddSchedule
void editRepair(const QVariant &);        // EditSchedule
void deleteRepair(const QVariant &);      // DelSchedule
void searchRepairs(const QVariant &);     // Searchwx
void addComplaint(const QVariant &);      // AddBill
void editComplaint(const QVariant &);     // EditBill
void deleteComplaint(const QVariant &);   // DelBill
void searchComplaints(const QVariant &);  // s_ts
void visitReminder(const QVariant &);     // M_Awoke
void birthdayReminder(const QVariant &);  // M_Awoke1

// The deletions the browser's pop-up menus share with the commands; owner is
// the window their messages belong to.
void DeleteCurrentVisit(QWidget *owner);
void DeleteCurrentRepair(QWidget *owner);
void DeleteCurrentComplaint(QWidget *owner);
} // namespace ServiceCommands
