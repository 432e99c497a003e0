#pragma once
#include "core/maintenance/CustomerImport.h"

#include <QDialog>
#include <QStringList>

class DataGrid;
class Dataset;
class QLabel;
class QProgressBar;
class QPushButton;
class SheetData;

// The heading map and the run of a customer import: the map rows of the
// table key (caption, heading; the heading picked from the sheet's
// headings), the count of the sheet's rows, and the progress of the import.
// One import per showing: "开始(&S)" stays disabled after it.
//
// Open modally, after the map was pre-filled with the sheet's headings:
//   TFrm_Import dlg(sheet, QStringLiteral("custom"), parent); dlg.exec();
class TFrm_Import : public QDialog
{
    Q_OBJECT
public:
    TFrm_Import(const SheetData &sheet, const QString &tableKey, QWidget *parent = nullptr);
    ~TFrm_Import() override;

    QLabel *Label_Count, *Label_Note, *Label_Note1, *Label_Note2, *Label_Progress;
    DataGrid *Grid_Import;
    QProgressBar *ProgressBar1;
    QPushButton *Btn_Start, *Btn_Cancel, *Btn_Help;
    Dataset *Qry_Import;

    void Btn_StartClick();
    void Btn_HelpClick();
    // What the last run did (empty before one).
    const CustomerImport::Result &result() const { return m_result; }

private:
    void FormShow();
    const SheetData &m_sheet;
    QString m_tableKey;
    QStringList m_headings;
    CustomerImport::Result m_result;
};

// The import command: picks a file, reads its first sheet, offers its
// headings in the map and opens the map dialog.
void RunCustomerImport(QWidget *parent);
