#pragma once
// The table of runs: a row per test, a column per program.
#include <string>
#include <vector>

#include "kthrun.h"

// The short form of a verdict and its CPU time: "OK 0.39", "TL* 5.00", "WA ?".
std::string cell_text(const Verdict& v);

// The table folded into blocks of columns that fit width (each block at least
// one column), with ANSI colours when colour is set.
std::string runs_table(const Options& o, const std::vector<std::vector<TestRun>>& runs,
                       const std::vector<Entry>& tests, int width, bool colour);

// The table to print before the programs' lines: with --table, or by default
// when several programs ran on a terminal and it fits as one block; else "".
std::string table_for(const Options& o, const std::vector<std::vector<TestRun>>& runs,
                      const std::vector<Entry>& tests);
