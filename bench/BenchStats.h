#pragma once

// aftersales-bench stats --repairs N: the fault-category report over a year
// of N repairs, filled and read through the program's own code, against
// the same grouped statement run through SQLite's C API.
int benchStats(int repairs);
