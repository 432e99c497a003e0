#pragma once

class TFrm_Main;

// The main window's customer commands AddCust and EditCust: each opens the
// customer editor in its mode; EditCust only when the customer list has a
// current customer.
void RegisterCustomerCommands(TFrm_Main *main);
