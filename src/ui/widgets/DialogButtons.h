#pragma once
#include <QDialogButtonBox>
#include <QPushButton>

// The OK and Cancel row of a dialog, with the program's own captions:
// OK is the default button (Enter), Cancel rejects (Esc). The buttons keep
// the names the windows give them (Btn_OK, Btn_Cancel, Btn_Exit).
inline QDialogButtonBox *okCancelButtons(QWidget *dialog, const QString &okText, const QString &cancelText,
                                         QPushButton **ok, QPushButton **cancel)
{
    auto *box = new QDialogButtonBox(dialog);
    box->setCenterButtons(true);
    *ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    *cancel = box->addButton(cancelText, QDialogButtonBox::RejectRole);
    (*ok)->setDefault(true);
    return box;
}
