#pragma once

class TFrm_Main;

// Connects the main window's named commands to the windows of each
// subsystem. One place, so the main window stays its menus and timer.
void RegisterCommands(TFrm_Main *main);
