#pragma once

class TFrm_Main;

// The main window's commands of the reference lists and the customer
// search: M_Other (the dictionary dialog, modal) and SearchCust (the
// customer search window, one at a time).
void RegisterReferenceCommands(TFrm_Main *main);
