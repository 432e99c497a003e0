#include "ui/reference/ReferenceCommands.h"
#include "ui/reference/U_optionsetup.h"
#include "ui/reference/U_other.h"
#include "ui/reference/U_softinfo.h"
#include "ui/widgets/Shell.h"

#include <QApplication>

namespace ReferenceCommands {

namespace {
QWidget *mainWidget()
{
    return Shell::instance() ? Shell::instance()->widget() : nullptr;
}
} // namespace

void dictionaries(const QVariant &page)
{
    // The dialog belongs to the window whose button asked for it, when it is
    // modal (an editor), so it opens over that window.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : mainWidget();
    TFrm_Other dlg(owner, page.isValid() ? DictionaryLists::Page(page.toInt()) : DictionaryLists::Page(0));
    dlg.exec();
}

void company(const QVariant &)
{
    TFrm_Softinfo dlg(mainWidget());
    dlg.exec();
}

void options(const QVariant &)
{
    Tfrm_optionsetup dlg(mainWidget());
    dlg.exec();
}

} // namespace ReferenceCommands
