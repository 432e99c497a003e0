#pragma once
#include "core/maintenance/GridExport.h"

class DataGrid;
class Dataset;

// The export every list window offers: guards, the save dialog, the file
// with progress, and the offer to open it. Returns whether a file was written.
// A report's export adds its frame (title line, total row).
bool ExportGridToXls(Dataset *dataset, DataGrid *grid, const GridExport::ExportFrame &frame = {});
