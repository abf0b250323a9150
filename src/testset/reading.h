#pragma once
// Reading a test's files in bounded memory: never more than a valid file with
// the counts of its line 1 can hold.
#include <string>

#include "testset.h"

// "n = 5, m = 7".
std::string counts_text(const Script& s);
// Reads a test's input file: the first part, then at most what a valid file
// with the counts of its line 1 can hold. "" or the fault.
std::string read_input(const Entry& e, Judgement& j);
// Reads the answer file of a checked input file; "" or the fault.
std::string read_answers(const Entry& e, Judgement& j);
