#pragma once
#include "core/maintenance/CustomerImport.h"

#include <QDialog>
#include <QStringList>

class DataGrid;
class Dataset;
class QCheckBox;
class QLabel;
class QTableWidget;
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
    // Customers whose number is stored already are updated instead of failing.
    QCheckBox *Check_Update;
    // After a run: every failed row with its reason, and saving that list.
    QTableWidget *Grid_Failures;
    QPushButton *Btn_SaveFailures;
    Dataset *Qry_Import;

    void Btn_StartClick();
    void Btn_HelpClick();
    void Btn_SaveFailuresClick();
    // What the last run did (empty before one).
    const CustomerImport::Result &result() const { return m_result; }
    // The file the sheet was read from, as the operations log names it.
    void setSourceName(const QString &name) { m_source = name; }

private:
    void FormShow();
    // Asks whether to leave out the map's headings the sheet lacks; false
    // when the clerk cancels.
    bool confirmMissing(const QList<CustomerImport::Pair> &pairs, CustomerImport::Options *options);
    void showFailures();
    const SheetData &m_sheet;
    QString m_source;   // the file's name, for the operations log
    QString m_tableKey;
    QStringList m_headings;
    CustomerImport::Result m_result;
};

// The import command: picks a file, reads the sheet that opens first, offers
// its headings in the map and opens the map dialog. A file that cannot be
// read is reported and leaves the map as it was.
void RunCustomerImport(QWidget *parent);
