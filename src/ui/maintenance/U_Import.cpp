/*
 * Maps spreadsheet headings onto customer fields and runs the customer import. RunCustomerImport
 * reads the chosen file, has CustomerImport pre-fill the T_Import map with the sheet's headings,
 * and then opens TFrm_Import. The dialog edits the map rows of its table key in a grid whose
 * heading column offers the sheet's headings. Start posts any pending edit, reads the pairs back,
 * confirms the headings the sheet lacks and runs the import with a progress bar. Afterwards it
 * lists the failed rows, which can be saved as CSV.
 */
#include "ui/maintenance/U_Import.h"

#include "core/base/AppPaths.h"
#include "core/db/Dataset.h"
#include "core/db/DatasetModel.h"
#include "core/db/U_Data.h"
#include "core/base/Session.h"
#include "core/spreadsheet/SheetReader.h"
#include "core/spreadsheet/SpreadsheetFile.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/FileDialogs.h"
#include "ui/widgets/GridBinding.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The heading column offers the sheet's headings to pick from; another
// text may still be typed.
class PickListDelegate : public QStyledItemDelegate
{
public:
    // The headings are held by value, so later changes to the dialog's list do not reach the
    // delegate.
    PickListDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        // The combo is editable so that a heading the sheet lacks can still be typed; currentText
        // then returns the typed text.
        combo->setEditable(true);
        combo->addItems(m_items);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // When the stored text matches a heading exactly, that entry is selected. setEditText
        // afterwards keeps the stored text shown even when it matches none, for example an empty
        // cell or a heading from another sheet.
        const int at = combo->findText(text);
        if (at >= 0)
            combo->setCurrentIndex(at);
        combo->setEditText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text, whether picked or typed, is stored as it is, including an empty one.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

} // namespace

// m_headings is taken once here; both the heading delegate and the missing-heading check use this
// list.
TFrm_Import::TFrm_Import(const SheetData &sheet, const QString &tableKey, QWidget *parent)
    : QDialog(parent), m_sheet(sheet), m_tableKey(tableKey), m_headings(sheet.headings())
{
    setWindowTitle(QStringLiteral("字段映射"));

    Label_Count = new QLabel(this);
    Label_Note = new QLabel(QStringLiteral("注意:如果有疑问可查看帮助文件."), this);
    Label_Note->setStyleSheet(QStringLiteral("color: blue;"));
    Label_Note1 = new QLabel(QStringLiteral("注意:,用户编号不能重复,在导入数据以前,必须是相同的字段的名称,实现一一"), this);
    Label_Note2 = new QLabel(QStringLiteral("的对应."), this);
    for (QLabel *l : {Label_Note1, Label_Note2})
        l->setStyleSheet(QStringLiteral("color: red;"));

    Qry_Import = new Dataset(QStringLiteral("Qry_Import"), this);
    // The query uses the main data module's connection, so posted map edits are in the database
    // that readPairs reads.
    Qry_Import->setConnectionName(Frm_Data()->ADOConnection1().connectionName());
    Grid_Import = new DataGrid(this);
    Grid_Import->setMinimumSize(360, 300);

    Check_Update = new QCheckBox(QStringLiteral("编号已有的客户按表中内容更新(&U)"), this);

    Grid_Failures = new QTableWidget(0, 2, this);
    Grid_Failures->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("失败原因")});
    Grid_Failures->horizontalHeader()->setStretchLastSection(true);
    Grid_Failures->verticalHeader()->hide();
    Grid_Failures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid_Failures->setMinimumHeight(160);
    // The failure grid and its save button stay hidden until a run reports failures.
    Grid_Failures->hide();
    Btn_SaveFailures = new QPushButton(QStringLiteral("保存失败清单(&F)..."), this);
    Btn_SaveFailures->hide();

    Label_Progress = new QLabel(QStringLiteral("进度"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setValue(0);
    auto *progress = new QHBoxLayout;
    progress->addWidget(Label_Progress);
    progress->addWidget(ProgressBar1, 1);

    Btn_Start = new QPushButton(QStringLiteral("开始(&S)"), this);
    Btn_Cancel = new QPushButton(QStringLiteral("取消(&Q)"), this);
    Btn_Help = new QPushButton(QStringLiteral("帮助(&H)"), this);
    Btn_Start->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_SaveFailures);
    buttons->addStretch();
    buttons->addWidget(Btn_Start);
    buttons->addWidget(Btn_Cancel);
    buttons->addWidget(Btn_Help);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label_Count);
    layout->addWidget(Label_Note);
    layout->addSpacing(4);
    layout->addWidget(Label_Note1);
    layout->addWidget(Label_Note2);
    layout->addWidget(Grid_Import, 1);
    layout->addWidget(Check_Update);
    layout->addLayout(progress);
    layout->addWidget(Grid_Failures);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_Start, &QPushButton::clicked, this, &TFrm_Import::Btn_StartClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Help, &QPushButton::clicked, this, &TFrm_Import::Btn_HelpClick);
    connect(Btn_SaveFailures, &QPushButton::clicked, this, &TFrm_Import::Btn_SaveFailuresClick);

    // FormShow runs only once, from the constructor.
    FormShow();
}

TFrm_Import::~TFrm_Import() = default;

void TFrm_Import::FormShow()
{
    // One row is left out of the count, so a sheet of 5 rows shows 4, and an empty sheet shows 0
    // rather than -1.
    Label_Count->setText(QStringLiteral("Excel中共有 %1 条记录").arg(std::max(0, m_sheet.rowCount() - 1)));
    if (!Qry_Import->open(QStringLiteral("Select * from T_import where tablename=:key order by importid"),
                          {{QStringLiteral("key"), m_tableKey}})) {
        Messages::error(Qry_Import->lastError(), this);
        // If the open fails, the grid is left unbound and the dialog still opens.
        return;
    }
    Qry_Import->setTable(QStringLiteral("T_Import"), QStringLiteral("ImportID"));
    BindGridColumnsOrReport(Grid_Import, Qry_Import, QStringLiteral("import"));
    DatasetModel *model = Grid_Import->model();
    model->setEditable(true);
    // The first bound column is the caption, made read-only so that only the heading can be
    // edited. value(0) gives an empty field name when no column was bound.
    const QString caption = Grid_Import->columns().value(0).field;
    model->setReadOnlyColumns({caption});
    // The delegate goes on column 1, the heading column, and is parented to the grid, which owns
    // it.
    Grid_Import->view()->setItemDelegateForColumn(1, new PickListDelegate(m_headings, Grid_Import));
    // Any edit trigger opens the editor, so a single click or typing starts picking a heading.
    Grid_Import->view()->setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void TFrm_Import::Btn_StartClick()
{
    // A heading still being picked is stored first.
    Grid_Import->view()->setFocus();
    // A failed post stops here, before any pairs are read.
    if (Qry_Import->isEditing() && !Qry_Import->post()) {
        Messages::error(Qry_Import->lastError(), this);
        return;
    }
    const QSqlDatabase db = Frm_Data()->ADOConnection1();
    QList<CustomerImport::Pair> pairs;
    QString error;
    // The pairs are read through the connection rather than taken from the grid, so only posted
    // map rows count.
    if (!CustomerImport::readPairs(db, &pairs, &error)) {
        Messages::error(error, this);
        return;
    }
    // Only the customer table key, compared without regard to case, goes further; any other key
    // returns silently once the map has been posted.
    if (m_tableKey.compare(QLatin1String(CustomerImport::TableKey), Qt::CaseInsensitive) != 0)
        return;
    CustomerImport::Options options;
    // When the clerk cancels, nothing has been imported and the controls stay enabled.
    if (!confirmMissing(pairs, &options))
        return;
    options.update = Check_Update->isChecked();
    options.operatorName = CurrentOperator().UserName;
    options.source = m_source;
    // Neither control is enabled again after the run, whatever its outcome.
    Btn_Start->setEnabled(false);
    Check_Update->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The maximum uses the same count as Label_Count, so a 5-row sheet runs the bar from 0 to 4.
    ProgressBar1->setMaximum(std::max(0, m_sheet.rowCount() - 1));
    ProgressBar1->setValue(0);
    // The total argument is ignored because the maximum was already set. processEvents repaints
    // the bar but leaves user input unhandled while run is working.
    options.progress = [this](int done, int) {
        ProgressBar1->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The result is kept for showFailures, for saving the failure list and for result().
    m_result = CustomerImport::run(db, m_sheet, pairs, options);
    QApplication::restoreOverrideCursor();
    // Failures are listed before the outcome is told, so they are visible even for an incomplete
    // run.
    showFailures();
    // The customer browser shows the imported customers.
    if (m_result.stored > 0 && Frm_Data()->Qry_Cust->isOpen())
        Frm_Data()->Qry_Cust->refresh();
    // An incomplete run is reported as an error, and the failure grid stays shown.
    if (!m_result.completed) {
        Messages::error(CustomerImport::resultText(m_result), this);
        return;
    }
    Messages::dialog(CustomerImport::resultText(m_result), Messages::Icon::Question, Messages::Ok, this);
}

bool TFrm_Import::confirmMissing(const QList<CustomerImport::Pair> &pairs, CustomerImport::Options *options)
{
    const QStringList missing = CustomerImport::missingHeadings(m_headings, pairs);
    // With no missing headings, nothing is asked and skipMissing keeps its default.
    if (missing.isEmpty())
        return true;
    const QString text = QStringLiteral("表中没有这些列标题: %1\n继续将不导入这些字段；取消可先修改字段对应。")
                                 .arg(missing.join(QStringLiteral("、")));
    if (Messages::box(this, text, windowTitle(), Messages::Icon::Question, Messages::Continue | Messages::Cancel)
        != Messages::Continue)
        return false;
    // skipMissing is set only on Continue.
    options->skipMissing = true;
    return true;
}

void TFrm_Import::showFailures()
{
    const auto &failures = m_result.failures;
    Grid_Failures->setRowCount(int(failures.size()));
    for (int i = 0; i < failures.size(); ++i) {
        // The row number is shown as reported in the failure, without any adjustment.
        Grid_Failures->setItem(i, 0, new QTableWidgetItem(QString::number(failures[i].row)));
        Grid_Failures->setItem(i, 1, new QTableWidgetItem(failures[i].reason));
    }
    // The grid and the save button are shown only when there are failures.
    Grid_Failures->setVisible(!failures.isEmpty());
    Btn_SaveFailures->setVisible(!failures.isEmpty());
}

void TFrm_Import::Btn_SaveFailuresClick()
{
    const QString path = FileDialogs::saveFileName(this, QStringLiteral("保存失败清单"), ExeDir(),
                                                   QStringLiteral("CSV文件 (*.csv)"));
    if (path.isEmpty())
        return;
    // The row callback hands out one failure per call, counting with next, and returns false once
    // every failure has been given out.
    qsizetype next = 0;
    SpreadsheetFile::Source source{{QStringLiteral("行"), QStringLiteral("失败原因")}, int(m_result.failures.size()),
                                   [this, &next](QVariantList &row) {
                                       if (next >= m_result.failures.size())
                                           return false;
                                       const CustomerImport::RowFailure &f = m_result.failures[next++];
                                       row << f.row << f.reason;
                                       return true;
                                   }};
    QString error;
    // A failed write is reported; a successful one shows no message.
    if (!SpreadsheetFile::write(path, SpreadsheetFile::Format::Csv, source, {}, &error))
        Messages::error(error, this);
}

void TFrm_Import::Btn_HelpClick()
{
    // The help page is opened as a local file with the desktop's default handler.
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath(QStringLiteral("import.html"))));
}

void RunCustomerImport(QWidget *parent)
{
    const QString path = FileDialogs::openFileName(
            parent, QStringLiteral("Excel文件导入到数据库"), ExeDir(),
            QStringLiteral("Excel文件 (*.xls *.xlsx *.ods *.csv);;所有文件 (*.*)"));
    if (path.isEmpty())
        return;
    SheetData sheet;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor covers only the reading and is restored before any message appears.
    const bool read = SheetReader::read(path, &sheet, &error);   // the sheet that opens first
    QApplication::restoreOverrideCursor();
    if (!read) {
        Messages::error(error, parent);
        return;
    }
    // Pre-filling runs before the dialog exists, so the map rows it shows already hold the sheet's
    // headings; a failure ends the command with no dialog.
    if (!CustomerImport::prefillHeadings(Frm_Data()->ADOConnection1(), sheet.headings(), &error)) {
        Messages::error(error, parent);
        return;
    }
    // The sheet is declared before dlg, so it outlives the dialog, which keeps only a reference to
    // it.
    TFrm_Import dlg(sheet, QLatin1String(CustomerImport::TableKey), parent);
    dlg.setSourceName(QFileInfo(path).fileName());
    dlg.exec();
}
