/*
 * Implements the customer commands as free functions that take the command argument. Each one
 * works on the shell's customer browser, on the shared Qry_Cust dataset, or on a modal dialog
 * parented to the shell's main widget. Most of them ignore their argument; only showHome reads it,
 * as a customer code to make current.
 */
#include "ui/customers/CustomerCommands.h"
#include "core/db/Dataset.h"
#include "core/db/U_Data.h"
#include "ui/customers/DeleteCustomers.h"
#include "ui/customers/U_AddCust.h"
#include "ui/customers/U_Custom.h"
#include "ui/widgets/U_Field.h"
#include "ui/customers/U_S_Cust.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/Shell.h"

#include <QApplication>

namespace CustomerCommands {

namespace {

QWidget *mainWidget()
{
    return Shell::instance() ? Shell::instance()->widget() : nullptr;
}

// IsAdd is set before exec so that the editor opens in the right mode; exec blocks until it
// closes.
void openEditor(bool add)
{
    TFrm_AddCust editor(mainWidget());
    editor.IsAdd = add;
    editor.exec();
}

} // namespace

void showHome(const QVariant &code)
{
    Shell *shell = Shell::instance();
    if (!shell)
        return;
    TFrm_Custom *browser = shell->ShowChild<TFrm_Custom>();
    // An empty code only brings the browser forward and leaves its list as it was.
    if (code.toString().isEmpty())
        return;
    // Another window's customer (货品档案) is made the current one, in the
    // whole list.
    browser->reloadAll();
    Frm_Data()->Qry_Cust->locate(QStringLiteral("CustCode"), code.toString());
}

void showList(const QVariant &)
{
    if (Shell *shell = Shell::instance())
        shell->ShowChild<TFrm_Custom>()->reloadAll();
}

void add(const QVariant &)
{
    openEditor(true);
}

void edit(const QVariant &)
{
    // Without a current customer row there is nothing to edit, so no editor opens.
    if (Frm_Data()->Qry_Cust->hasCurrentRow())
        openEditor(false);
}

void remove(const QVariant &)
{
    DeleteCustomers(mainWidget());
}

void exportList(const QVariant &)
{
    if (TFrm_Custom *browser = TFrm_Custom::instance())
        ExportGridToXls(Frm_Data()->Qry_Cust, browser->Grid_Cust);
}

void showColumns(const QVariant &)
{
    // One column dialog at a time.
    if (qobject_cast<TFrm_Field *>(QApplication::activeModalWidget()))
        return;
    TFrm_Field dlg(QStringLiteral("Custom"), mainWidget());
    dlg.exec();
}

void search(const QVariant &)
{
    if (Shell *shell = Shell::instance())
        shell->ShowChild<TFrm_S_Cust>();
}

} // namespace CustomerCommands
