/*
 * Edits the first row of T_SoftInfo in a one-tab dialog: the program name, whether the statistics
 * and printing menus show, and the default warranty in months. FormShow opens the shared
 * Qry_SoftInfo dataset and fills the controls, and Btn_SaveClick writes them back through that
 * same dataset, so saving needs FormShow's query to have opened.
 */
#include "ui/reference/U_optionsetup.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/RecordEditor.h"
#include "core/db/U_Data.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

Tfrm_optionsetup::Tfrm_optionsetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选项设置"));

    auto *page = new QWidget;
    Edit_SoftName = new QLineEdit(page);
    Edit_SoftName->setMinimumWidth(260);
    Chk_ShowStats = new QCheckBox(QStringLiteral("显示统计分析菜单"), page);
    Chk_ShowPrinting = new QCheckBox(QStringLiteral("显示报表打印菜单"), page);
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("程序名称"), page), 0, 0);
    grid->addWidget(Edit_SoftName, 0, 1);
    grid->addWidget(Chk_ShowStats, 1, 1);
    grid->addWidget(Chk_ShowPrinting, 2, 1);
    Spin_Warranty = new QSpinBox(page);
    // A stored value outside 0 to 120 months is clamped into that range by the spin box.
    Spin_Warranty->setRange(0, 120);
    Spin_Warranty->setSuffix(QStringLiteral(" 个月"));
    grid->addWidget(new QLabel(QStringLiteral("默认保修期"), page), 3, 0);
    grid->addWidget(Spin_Warranty, 3, 1);
    grid->setRowStretch(4, 1);

    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(page, QStringLiteral("选项设置"));

    Btn_Save = new QPushButton(QStringLiteral("保存(&S)"), this);
    Btn_Close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Save);
    buttons->addWidget(Btn_Close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // A fixed size keeps the dialog at the size its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_Save, &QPushButton::clicked, this, &Tfrm_optionsetup::Btn_SaveClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    // Filled at construction, so the dialog opens showing the stored values.
    FormShow();
}

void Tfrm_optionsetup::FormShow()
{
    TFrm_Data *data = Frm_Data();
    // On failure the error is shown and the controls keep their empty defaults.
    if (!data->OpenSql(data->Qry_SoftInfo, QStringLiteral("select * from T_SoftInfo"))) {
        Messages::error(data->lastError(), this);
        return;
    }
    Dataset *q = data->Qry_SoftInfo;
    // Only the first row is used.
    q->first();
    Edit_SoftName->setText(q->fieldText(QStringLiteral("SoftName")));
    Chk_ShowStats->setChecked(q->fieldValue(QStringLiteral("ShowStats")).toInt() != 0);
    Chk_ShowPrinting->setChecked(q->fieldValue(QStringLiteral("ShowPrinting")).toInt() != 0);
    const QVariant warranty = q->fieldValue(QStringLiteral("Warranty"));
    // A null Warranty shows 12 months.
    Spin_Warranty->setValue(warranty.isNull() ? 12 : warranty.toInt());
}

void Tfrm_optionsetup::Btn_SaveClick()
{
    Dataset *q = Frm_Data()->Qry_SoftInfo;
    if (!q->isOpen()) {
        Messages::error(Frm_Data()->lastError(), this);
        return;
    }
    // An edit already in progress is reused; otherwise an empty table gets a new row and a filled
    // one has its current row edited.
    const bool started = q->isEditing() || (q->isEmpty() ? q->append() : q->edit());
    // Stops at the first step that fails; FormShow is handed to PostOrAsk as its callback.
    const bool ok = started
                    && q->setFieldValue(QStringLiteral("SoftName"), Edit_SoftName->text().trimmed())
                    && q->setFieldValue(QStringLiteral("ShowStats"), Chk_ShowStats->isChecked() ? 1 : 0)
                    && q->setFieldValue(QStringLiteral("ShowPrinting"), Chk_ShowPrinting->isChecked() ? 1 : 0)
                    && q->setFieldValue(QStringLiteral("Warranty"), Spin_Warranty->value())
                    && PostOrAsk(q, this, [this] { FormShow(); });
    if (!ok) {
        // A refused post was reported by PostOrAsk; a field that could not be set is reported here.
        if (q->isEditing()) {
            Messages::error(q->lastError(), this);
            q->cancel();
        }
        return;
    }
    Messages::plain(QStringLiteral("修改成功"), this);
}
