#pragma once

class QWidget;
class TFrm_Main;

// The main window's return-visit, complaint and reminder commands:
// AddContact, EditContact, DelContact, shf, AddBill, EditBill, DelBill, s_ts,
// M_Awoke and M_Awoke1, and the reminder windows its timer opens.
void RegisterServiceCommands(TFrm_Main *main);

// Deletes the current visit of the shared visit query after the ownership
// check and the confirmation.
void DeleteCurrentVisit(QWidget *owner);
// Deletes the current complaint of the shared complaint query after the
// confirmation (complaints have no ownership check).
void DeleteCurrentComplaint(QWidget *owner);
