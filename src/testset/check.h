#pragma once
// The checks of one test: an input file's script within the limits, its answer
// file against the independent answer key, and the sizes that bound a read.
#include <string>
#include <vector>

#include "../reference/reference.h"

#include "../limits.h"

constexpr long long VALUE_FACTOR = 10000;  // values lie in 1 .. 10000 n

struct Script {
  int n = 0, m = 0;
  std::vector<Op> ops;
};

// The most bytes that a valid input file with these counts, and its answer
// file, can hold (CR LF line ends and the longest numbers).
long long input_size_limit(int n, int m);
long long answers_size_limit(int n, int m);

// Whether bytes begin with a whole first line that is a valid "n m"; sets the counts.
bool first_line_counts(const std::string& bytes, Script& script);

// Checks an input file's bytes; name is the file as the verdict names it.
// Returns "" when it is well-formed, else its first fault: "NAME line L: ...".
std::string check_input(const std::string& bytes, const std::string& name, Script& script);

// Checks an answer file's bytes against the answers of a checked script.
std::string check_answers(const std::string& bytes, const std::string& name, const Script& script);
