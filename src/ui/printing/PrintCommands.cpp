#include "ui/printing/PrintCommands.h"
#include "core/base/AppPaths.h"
#include "core/db/U_Data.h"
#include "core/printing/PrintJobs.h"
#include "ui/printing/U_Designer.h"
#include "ui/printing/U_Preview.h"
#include "ui/shell/U_Main.h"
#include "ui/widgets/Messages.h"

#include <QApplication>

using Report::ReportId;

PrintJob customerPrintJob(ReportId id)
{
    TFrm_Data *data = Frm_Data();
    Dataset *customers = data->Qry_Cust;
    std::shared_ptr<Report::TableData> rows;
    if (customers->isOpen())
        rows = Report::TableData::fromDataset(*customers);
    if (!rows)
        rows = std::make_shared<Report::TableData>();
    QVariant currentCode, currentRepair;
    if (customers->isOpen() && customers->currentRow() >= 0) {
        currentCode = customers->fieldValue(QStringLiteral("CustCode"));
        if (data->Qry_Schedule->isOpen() && data->Qry_Schedule->currentRow() >= 0)
            currentRepair = data->Qry_Schedule->fieldValue(QStringLiteral("ScheduleID"));
    }
    PrintJob job;
    job.layout = Report::Templates::instance().layout(id);
    job.data = Report::customerReportData(data->ADOConnection1(), rows, currentCode, currentRepair);
    return job;
}

std::optional<PrintJob> salesBillPrintJob(QWidget *owner)
{
    TFrm_Data *data = Frm_Data();
    Dataset *bills = data->Qry_xs;
    if (!bills->isOpen() || bills->currentRow() < 0)
        return std::nullopt;
    const QString billCode = bills->fieldText(QStringLiteral("BillCode"));
    if (billCode.isEmpty())
        return std::nullopt;
    const QSqlDatabase db = data->ADOConnection1();
    QString error;
    PrintJob job;
    job.layout = Report::Templates::instance().layout(ReportId::SalesBill);
    const auto totals = Report::savedBillTotals(db, billCode, &error);
    auto billData = totals ? Report::billReportData(db, billCode, &error) : std::nullopt;
    if (!billData) {
        Messages::error(error, owner);
        return std::nullopt;
    }
    if (!Report::fillBillMemos(job.layout, *totals, &error)) {
        Messages::box(owner, error, QStringLiteral("警告"), Messages::Icon::Warning);
        return std::nullopt;
    }
    job.data = std::move(*billData);
    return job;
}

void PreviewReport(ReportId id, PrintJob job, QWidget *owner)
{
    TFrm_Preview preview(Report::reportInfo(id).caption, std::move(job.layout), std::move(job.data), owner);
    preview.exec();
}

void DesignReport(ReportId id, QWidget *owner)
{
    TFrm_Designer designer(id, ExeDir() + QStringLiteral("Reports"), owner);
    designer.exec();
}

void RegisterPrintCommands(TFrm_Main *main)
{
    auto owner = [main]() -> QWidget * {
        QWidget *active = QApplication::activeWindow();
        return active ? active : main;
    };
    const std::pair<const char *, ReportId> prints[] = {
        {"P_CustBasic", ReportId::CustomerList}, {"P_Label", ReportId::Labels},
        {"printaz", ReportId::InstallSheet},     {"printwx", ReportId::RepairSheet}};
    for (const auto &[name, id] : prints)
        main->setCommandHandler(QString::fromLatin1(name), [owner, id] { PreviewReport(id, customerPrintJob(id), owner()); });
    main->setCommandHandler(QStringLiteral("PrintBill"), [owner] {
        if (auto job = salesBillPrintJob(owner()))
            PreviewReport(ReportId::SalesBill, std::move(*job), owner());
    });
    const std::pair<const char *, ReportId> designs[] = {
        {"D_CustBasic", ReportId::CustomerList}, {"D_Label", ReportId::Labels},
        {"D_AN", ReportId::InstallSheet},        {"D_WX", ReportId::RepairSheet}};
    for (const auto &[name, id] : designs)
        main->setCommandHandler(QString::fromLatin1(name), [owner, id] { DesignReport(id, owner()); });
}
