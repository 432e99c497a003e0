/*
 * Runs the data initialisation dialog. On construction it fills a list with the clear actions
 * ClearData offers for the current database, each ticked. Clearing first asks for confirmation,
 * then runs the data check and asks again if the check reports problems. It then passes the texts
 * of the still-ticked entries to ClearData::run. A failure is reported with its reason; a success
 * says where the database was backed up before clearing, when a backup file is named.
 */
#include "ui/maintenance/U_ClearData.h"
#include "core/maintenance/DataCheck.h"
#include "core/maintenance/ClearData.h"
#include "core/maintenance/DatabaseBackup.h"
#include "ui/widgets/Messages.h"
#include "core/db/DatabaseError.h"
#include "core/db/Transaction.h"
#include "core/db/U_Data.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_ClearData::TFrm_ClearData(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数据初始化"));

    Label1 = new QLabel(QStringLiteral("注意,此操作将把本软件里的所有数据都删除掉,如果您有重要数据,我们建议您先"), this);
    Label2 = new QLabel(QStringLiteral("备份一下数据库."), this);
    for (QLabel *l : {Label1, Label2}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: red;"));
    }

    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setMinimumHeight(200);

    Btn_Clear = new QPushButton(QStringLiteral("清除(&C)"), this);
    Btn_Close = new QPushButton(QStringLiteral("关闭(&Q)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Clear);
    buttons->addWidget(Btn_Close);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addSpacing(6);
    layout->addWidget(CheckListBox1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_Clear, &QPushButton::clicked, this, &TFrm_ClearData::Btn_ClearClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    // The list is filled once, here in the constructor, so it shows the actions offered when the
    // dialog was built.
    FormShow();
}

void TFrm_ClearData::FormShow()
{
    CheckListBox1->clear();
    QString error;
    const QStringList actions = ClearData::offeredActions(Frm_Data(), &error);
    // An error is shown, but whatever actions came back are still listed, so the dialog opens
    // either way.
    if (!error.isEmpty())
        Messages::error(error, this);
    for (const QString &action : actions) {
        auto *item = new QListWidgetItem(action, CheckListBox1);
        // The flags are set explicitly so that each entry can be ticked; all start ticked, so
        // clearing without changes runs every offered action.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TFrm_ClearData::Btn_ClearClick()
{
    if (Messages::dialog(QStringLiteral("提醒,执行本操作您将丢失所有的数据,您确定要数据初始化吗?"),
                         Messages::Icon::Question, Messages::Yes | Messages::No, this)
        != Messages::Yes)
        return;
    // The data check first: what is wrong is shown before anything is cleared.
    const DataCheckReport report = DataCheck::run(Frm_Data()->ADOConnection1());
    if (!report.ok()
        && Messages::dialog(report.text() + QStringLiteral("\n\n仍要数据初始化吗?"), Messages::Icon::Question,
                            Messages::Yes | Messages::No, this)
                   != Messages::Yes)
        return;
    // The shown texts themselves are what run receives, as they came from offeredActions; with
    // nothing ticked, run still gets called with an empty list.
    QStringList ticked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked)
            ticked << CheckListBox1->item(i)->text();

    const ClearData::Result result = ClearData::run(Frm_Data(), ticked);
    if (!result.ok) {
        // The reason on a second line: the copy that could not be made
        // (nothing was cleared then) or the statement that failed.
        QString text = QStringLiteral("数据初始化失败!");
        if (!result.error.isEmpty())
            text += u'\n' + DatabaseError::userText(result.error);
        Messages::dialog(text, Messages::Icon::Information, Messages::Ok, this);
        return;
    }
    QString text = QStringLiteral("数据初始化成功!");
    if (!result.backupFile.isEmpty())
        text += QStringLiteral("\n清除前的数据库已备份在:") + QDir::toNativeSeparators(result.backupFile);
    Messages::dialog(text, Messages::Icon::Information, Messages::Ok, this);
}
