#pragma once

class QWidget;
class TFrm_Main;

// The main window's repair commands: AddSchedule, EditSchedule, DelSchedule
// and the repair search Searchwx.
void RegisterRepairCommands(TFrm_Main *main);

// Deletes the current repair record of the shared repair query after the
// ownership check and the confirmation; owner is the window the messages
// belong to.
void DeleteCurrentRepair(QWidget *owner);
