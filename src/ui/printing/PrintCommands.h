#pragma once
#include "core/printing/ReportData.h"
#include "core/printing/ReportLayout.h"
#include "core/printing/Reports.h"

#include <optional>

#include <QVariant>

class QWidget;

// The print and design commands of the command table: the print commands
// prepare their report anew and preview it; the design commands open the
// designer on the report's layout in force.
namespace PrintCommands {
void printCustomerList(const QVariant &);   // P_CustBasic
void printLabels(const QVariant &);         // P_Label
void printInstallSheet(const QVariant &);   // printaz
void printRepairSheet(const QVariant &);    // printwx
void printSalesBill(const QVariant &);      // PrintBill: the current row of the shared bill list
void designCustomerList(const QVariant &);  // D_CustBasic
void designLabels(const QVariant &);        // D_Label
void designInstallSheet(const QVariant &);  // D_AN
void designRepairSheet(const QVariant &);   // D_WX
} // namespace PrintCommands

// A report ready to preview: the layout in force and the data it prints.
struct PrintJob {
    Report::ReportLayout layout;
    Report::Data data;
    QString record;   // the record printed (a bill's number), when it is one; names the saved file
};
// A customer report over the customer list as it is shown (its filter and
// order), the repairs following each customer; the selected customer's
// selected repair is the one his sheet shows. A list of one customer names
// him as the record printed (on a repair sheet, his selected repair).
PrintJob customerPrintJob(Report::ReportId id);
// The sales bill of the current row of the shared bill list, with its saved
// lines and totals. Nothing when there is no current bill, or when the
// amount cannot be written in capital figures (then a warning says why).
std::optional<PrintJob> salesBillPrintJob(QWidget *owner);

// Previews a job; returns when the preview closes.
void PreviewReport(Report::ReportId id, PrintJob job, QWidget *owner);
// Opens the designer on a report's layout in force, modally.
void DesignReport(Report::ReportId id, QWidget *owner);
