/*
 * Opens the backup or the data initialisation dialog modally, parented to the shell's widget when
 * a shell exists; the command argument is ignored.
 */
#include "ui/maintenance/MaintenanceCommands.h"
#include "ui/maintenance/U_Backup.h"
#include "ui/maintenance/U_ClearData.h"
#include "ui/widgets/Shell.h"

namespace MaintenanceCommands {

namespace {
template <class Dialog> void openModal()
{
    Dialog dlg(Shell::instance() ? Shell::instance()->widget() : nullptr);
    dlg.exec();
}
} // namespace

void backup(const QVariant &) { openModal<TFrm_Backup>(); }
void clearData(const QVariant &) { openModal<TFrm_ClearData>(); }

} // namespace MaintenanceCommands
