#pragma once
#include <QVariant>

// The data maintenance commands of the command table.
namespace MaintenanceCommands {
void backup(const QVariant &);     // M_Backup: backup and restore
void clearData(const QVariant &);  // M_ClearData: data initialisation
} // namespace MaintenanceCommands
