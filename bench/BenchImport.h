#pragma once

// aftersales-bench import --rows N: a workbook of N customers imported
// through the program's import, against reading it with liborcus and
// inserting the same rows with SQLite's C API in one transaction.
int benchImport(int rows);
