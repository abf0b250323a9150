#pragma once
// A package's submissions: each program in a folder of submissions/, with the
// expectation that the folder names.
#include <string>

#include "kthrun.h"

// Whether the folder is a package with submissions: data/ and submissions/ in it.
bool has_submissions(const std::string& set);

// Puts the set's submissions before the programs of the command line, each with
// its folder's expectation, and prints a line for each subfolder passed over.
void add_submissions(Options& o);

// Whether the first failure (nullptr: none) is the one that p's folder expects,
// and the words that end p's line on it; "" for a program without such a folder.
std::string folder_outcome(const Solution& p, const TestRun* first_failure, bool& held);
