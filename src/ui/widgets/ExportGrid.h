#pragma once

class DataGrid;
class Dataset;

// The export every list window offers: guards, the save dialog, the file
// with progress, and the offer to open it. Returns whether a file was written.
bool ExportGridToXls(Dataset *dataset, DataGrid *grid);
