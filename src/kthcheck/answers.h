#pragma once
// kthcheck --write-answers: the answer file of each passing input file, written beside it.
#include <string>
#include <vector>

// Writes NAME.out beside each NAME.in (NAME.ans inside a Kattis data/sample
// or data/secret folder): whole under a temporary name, then renamed over
// any old one. A refused input gets its verdict on standard error and no
// file. One line per file written. Returns the exit status: 0, 1 when an
// input failed, 2 for a read or write error.
int write_answer_files(const std::vector<std::string>& inputs);
