/*
 * Builds print jobs from the shared data module's customer, repair and bill queries and shows them
 * in a modal preview. The command functions open the designer the same way. Each command first
 * finds its owner window: the active modal dialog, or else the main shell. A customer print
 * command reports any unreadable template, builds the job from whatever rows the customer list
 * shows, and previews it. The sales bill command previews only when a bill row is current and its
 * totals, data and memos can all be prepared; otherwise it stops, and failures are shown in a
 * message box.
 */
#include "ui/printing/PrintCommands.h"
#include "core/base/AppPaths.h"
#include "core/db/U_Data.h"
#include "core/printing/PrintJobs.h"
#include "ui/printing/U_Designer.h"
#include "ui/printing/U_Preview.h"
#include "ui/widgets/Shell.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QDir>

using Report::ReportId;

PrintJob customerPrintJob(ReportId id)
{
    TFrm_Data *data = Frm_Data();
    Dataset *customers = data->Qry_Cust;
    std::shared_ptr<Report::TableData> rows;
    // A closed customer query gives an empty table, so customerReportData always receives a
    // non-null table.
    if (customers->isOpen())
        rows = Report::TableData::fromDataset(*customers);
    if (!rows)
        rows = std::make_shared<Report::TableData>();
    QVariant currentCode, currentRepair;
    // With no current customer, both values stay invalid. The repair is read only when the
    // schedule query also has a current row.
    if (customers->isOpen() && customers->currentRow() >= 0) {
        currentCode = customers->fieldValue(QStringLiteral("CustCode"));
        if (data->Qry_Schedule->isOpen() && data->Qry_Schedule->currentRow() >= 0)
            currentRepair = data->Qry_Schedule->fieldValue(QStringLiteral("ScheduleID"));
    }
    PrintJob job;
    job.layout = Report::Templates::instance().layout(id);
    job.data = Report::customerReportData(data->ADOConnection1(), rows, currentCode, currentRepair);
    // A record name is set only for exactly one row with a current customer. On a repair sheet
    // with a current repair it is the schedule's "danhao" text; otherwise, or when that text is
    // empty, it is the customer code.
    if (rows->rowCount() == 1 && !currentCode.isNull()) {
        const bool repair = id == ReportId::RepairSheet && currentRepair.isValid();
        job.record = repair ? data->Qry_Schedule->fieldText(QStringLiteral("danhao")) : currentCode.toString();
        if (job.record.isEmpty())
            job.record = currentCode.toString();
    }
    return job;
}

std::optional<PrintJob> salesBillPrintJob(QWidget *owner)
{
    TFrm_Data *data = Frm_Data();
    Dataset *bills = data->Qry_xs;
    // No open bill list or no current row ends the command silently, with no message.
    if (!bills->isOpen() || bills->currentRow() < 0)
        return std::nullopt;
    const QString billCode = bills->fieldText(QStringLiteral("BillCode"));
    if (billCode.isEmpty())
        return std::nullopt;
    const QSqlDatabase db = data->ADOConnection1();
    QString error;
    PrintJob job;
    job.layout = Report::Templates::instance().layout(ReportId::SalesBill);
    // Bill data is fetched only when the totals were read, so `error` holds the message of
    // whichever step failed first.
    const auto totals = Report::savedBillTotals(db, billCode, &error);
    auto billData = totals ? Report::billReportData(db, billCode, &error) : std::nullopt;
    if (!billData) {
        Messages::error(error, owner);
        return std::nullopt;
    }
    // Writes the totals into this job's copy of the layout; the template held by Templates is not
    // changed.
    if (!Report::fillBillMemos(job.layout, *totals, &error)) {
        Messages::box(owner, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return std::nullopt;
    }
    job.data = std::move(*billData);
    job.record = billCode;
    return job;
}

namespace {
// The design command of a report that has one.
std::optional<Command> designCommandOf(ReportId id)
{
    switch (id) {
    case ReportId::CustomerList: return Command::D_CustBasic;
    case ReportId::Labels: return Command::D_Label;
    case ReportId::InstallSheet: return Command::D_AN;
    case ReportId::RepairSheet: return Command::D_WX;
    default: return std::nullopt;
    }
}
} // namespace

void PreviewReport(ReportId id, PrintJob job, QWidget *owner)
{
    // Layout and data are moved into the preview, so the job is not used after this.
    TFrm_Preview preview(Report::reportInfo(id).caption, std::move(job.layout), std::move(job.data), owner);
    preview.setRecord(job.record);
    // Only the four customer reports get a design command in the preview; the sales bill gets
    // none.
    if (const auto design = designCommandOf(id))
        preview.setDesign(id, *design);
    // Blocks until the preview closes.
    preview.exec();
}

void DesignReport(ReportId id, QWidget *owner)
{
    // The designer edits the layout in force and saves templates under the Reports folder beside
    // the executable.
    TFrm_Designer designer(id, ExeDir() + QStringLiteral("Reports"), owner);
    designer.exec();
}

namespace PrintCommands {

namespace {
// The window a command's preview or designer belongs to: the modal window
// whose button ran it (the bill editor), else the main window.
QWidget *owner()
{
    // The bill editor is modal, so a command run from it parents its dialogs there rather than
    // behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return Shell::instance() ? Shell::instance()->widget() : nullptr;
}

// A template file that could not be read is said once, at the report's
// first print: the built-in layout prints in its place.
void tellTemplateProblem(ReportId id)
{
    const auto problem = Report::Templates::instance().takeProblem(id);
    if (!problem)
        return;
    Messages::box(owner(),
                  QStringLiteral("%1的报表模板无法读取，本次及以后的打印使用内置格式。\n文件: %2\n原因: %3")
                      .arg(Report::reportInfo(id).caption, QDir::toNativeSeparators(problem->path), problem->reason),
                  QStringLiteral("警告"), Messages::Icon::Warning);
}

void printCustomers(ReportId id)
{
    // Runs before the preview opens, so the warning appears first and is not hidden behind the
    // modal preview.
    tellTemplateProblem(id);
    PreviewReport(id, customerPrintJob(id), owner());
}
} // namespace

void printCustomerList(const QVariant &)
{
    printCustomers(ReportId::CustomerList);
}

void printLabels(const QVariant &)
{
    printCustomers(ReportId::Labels);
}

void printInstallSheet(const QVariant &)
{
    printCustomers(ReportId::InstallSheet);
}

void printRepairSheet(const QVariant &)
{
    printCustomers(ReportId::RepairSheet);
}

void printSalesBill(const QVariant &)
{
    // Nothing is previewed when no job was built; any message has already been shown.
    if (auto job = salesBillPrintJob(owner()))
        PreviewReport(ReportId::SalesBill, std::move(*job), owner());
}

void designCustomerList(const QVariant &)
{
    DesignReport(ReportId::CustomerList, owner());
}

void designLabels(const QVariant &)
{
    DesignReport(ReportId::Labels, owner());
}

void designInstallSheet(const QVariant &)
{
    DesignReport(ReportId::InstallSheet, owner());
}

void designRepairSheet(const QVariant &)
{
    DesignReport(ReportId::RepairSheet, owner());
}

} // namespace PrintCommands
