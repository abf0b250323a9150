#pragma once
#include <string>
#include <vector>

#include "../reference/reference.h"

// The limits that kthgen accepts for one test.
constexpr long long N_LIMIT = 214748;
constexpr long long OPERATIONS_LIMIT = 1000100;
constexpr long long VALUE_FACTOR = 10000;  // values lie in 1 .. 10000 n

struct Script {
  int n = 0, m = 0;
  std::vector<RefOp> ops;
};

// Checks an input file's bytes; name is the file as the verdict names it.
// Returns "" when it is well-formed, else its first fault: "NAME line L: ...".
std::string check_input(const std::string& bytes, const std::string& name, Script& script);

// Checks an answer file's bytes against the answers of a checked script.
std::string check_answers(const std::string& bytes, const std::string& name, const Script& script);
