/*
 * Edits the company details held in the one row of Info through the shared query Qry_Custom. The
 * constructor builds six edits of equal length limit and fills them at once with FormShow, which
 * opens Info and reads its first row. Btn_OKClick writes the trimmed texts back: it appends a row
 * when Info is empty and otherwise edits the current one, then posts through PostOrAsk with
 * FormShow as its callback. Btn_OKClick relies on Qry_Custom still holding Info from FormShow when
 * OK is pressed.
 */
#include "ui/reference/U_softinfo.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/RecordEditor.h"
#include "core/db/U_Data.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every column of Info holds at most 50 characters.
constexpr int kMaxLength = 50;
}

TFrm_Softinfo::TFrm_Softinfo(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("公司信息"));
    // All six edits come from this one factory, so they share the kMaxLength cap and the 300-pixel
    // minimum width.
    auto makeEdit = [this] {
        auto *e = new QLineEdit(this);
        e->setMaxLength(kMaxLength);
        e->setMinimumWidth(300);
        return e;
    };
    Edit_Company = makeEdit();
    Edit_Regname = makeEdit();
    Edit_Address = makeEdit();
    Edit_Postcode = makeEdit();
    Edit_tel = makeEdit();
    Edit_fax = makeEdit();

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("公司名称："), Edit_Company);
    form->addRow(QStringLiteral("联系人："), Edit_Regname);
    form->addRow(QStringLiteral("通讯地址："), Edit_Address);
    form->addRow(QStringLiteral("邮政编码："), Edit_Postcode);
    form->addRow(QStringLiteral("电话："), Edit_tel);
    form->addRow(QStringLiteral("传真："), Edit_fax);

    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("确定(&Y)"), QStringLiteral("退出(&E)"), &Btn_OK, &Btn_Exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    // The dialog takes its size from the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Btn_OK, &QPushButton::clicked, this, &TFrm_Softinfo::Btn_OKClick);
    connect(Btn_Exit, &QPushButton::clicked, this, &QDialog::reject);

    // Called in the constructor, so the fields are filled before exec shows the dialog. If the
    // open fails, the error is shown and the edits stay empty.
    FormShow();
}

void TFrm_Softinfo::FormShow()
{
    TFrm_Data *data = Frm_Data();
    if (!data->OpenSql(data->Qry_Custom, QStringLiteral("select * from Info"))) {
        Messages::error(data->lastError(), this);
        return;
    }
    Dataset *q = data->Qry_Custom;
    // Only the first row is read. Any further rows of Info are never shown or written.
    q->first();
    Edit_Company->setText(q->fieldText(QStringLiteral("Company")));
    Edit_Regname->setText(q->fieldText(QStringLiteral("Regname")));
    Edit_Address->setText(q->fieldText(QStringLiteral("Address")));
    Edit_Postcode->setText(q->fieldText(QStringLiteral("Postcode")));
    Edit_tel->setText(q->fieldText(QStringLiteral("tel")));
    Edit_fax->setText(q->fieldText(QStringLiteral("fax")));
}

void TFrm_Softinfo::Btn_OKClick()
{
    Dataset *q = Frm_Data()->Qry_Custom;
    if (!q->isOpen()) {
        Messages::error(Frm_Data()->lastError(), this);
        return;
    }
    // The short-circuit order matters. A row already in edit is reused as it is; an empty Info
    // gets a new row through append; a non-empty one is edited in place. started is false when
    // append or edit fails.
    const bool started = q->isEditing() || (q->isEmpty() ? q->append() : q->edit());
    // The && chain stops at the first setFieldValue that fails, so the later fields are not set
    // and PostOrAsk is not reached.
    const bool ok = started
                    && q->setFieldValue(QStringLiteral("Company"), Edit_Company->text().trimmed())
                    && q->setFieldValue(QStringLiteral("Regname"), Edit_Regname->text().trimmed())
                    && q->setFieldValue(QStringLiteral("Address"), Edit_Address->text().trimmed())
                    && q->setFieldValue(QStringLiteral("fax"), Edit_fax->text().trimmed())
                    && q->setFieldValue(QStringLiteral("tel"), Edit_tel->text().trimmed())
                    && q->setFieldValue(QStringLiteral("Postcode"), Edit_Postcode->text().trimmed())
                    && PostOrAsk(q, this, [this] { FormShow(); });
    if (!ok) {
        // A refused post was reported by PostOrAsk; a field that could not be set is reported here.
        if (q->isEditing()) {
            Messages::error(q->lastError(), this);
            q->cancel();
        }
        return;
    }
    // Reached only after a successful post. The texts stay in the edits.
    Messages::plain(QStringLiteral("修改成功!"), this);
}
