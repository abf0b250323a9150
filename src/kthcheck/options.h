#pragma once
// kthcheck's command line: its usage, its options and the names each mode takes.
#include <string>
#include <vector>

// The command line, as kthcheck reads it.
struct CheckOptions {
  bool report = false, answers = false, write = false, limited = false;
  double limit = 2;
  int jobs = 0;
  std::vector<std::string> words;
};

// The usage, with its system's separator in paths and the help words.
std::string usage();
// Reads the options and the names; "" or the usage error.
std::string parse_options(const std::vector<std::string>& args, CheckOptions& o);
// The options that do not go together, and the names each mode takes (none is
// the working folder); "" or the usage error.
std::string refused_mix(CheckOptions& o);
