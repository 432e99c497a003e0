#pragma once
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"
#include "core/printing/Reports.h"

#include <optional>

class QWidget;
class TFrm_Main;

// The main window's print and design commands: P_CustBasic, P_Label,
// printaz, printwx and PrintBill preview their reports; D_CustBasic,
// D_Label, D_AN and D_WX open the designer on theirs.
void RegisterPrintCommands(TFrm_Main *main);

// A report ready to preview: the layout in force and the data it prints.
struct PrintJob {
    Report::ReportLayout layout;
    Report::Data data;
};
// A customer report over the customer list as it is shown (its filter and
// order), the repairs following each customer; the selected customer's
// selected repair is the one his sheet shows.
PrintJob customerPrintJob(Report::ReportId id);
// The sales bill of the current row of the shared bill list, with its saved
// lines and totals. Nothing when there is no current bill, or when the
// amount cannot be written in capital figures (then a warning says why).
std::optional<PrintJob> salesBillPrintJob(QWidget *owner);

// Previews a job; returns when the preview closes.
void PreviewReport(Report::ReportId id, PrintJob job, QWidget *owner);
// Opens the designer on a report's layout in force, modally.
void DesignReport(Report::ReportId id, QWidget *owner);
