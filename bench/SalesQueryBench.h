#pragma once

// aftersales-bench sales-query --bills N: the sales query of one month over
// N generated bills of three lines each, through the program's own path
// (the result dataset with its count, footer sums and first rows) against
// the same statements run through SQLite's C API.
int salesQueryBench(int bills);
