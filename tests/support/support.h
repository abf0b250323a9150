#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../../src/reference/reference.h"

// What a body printed on standard output.
std::string capture_stdout(const std::function<void()>& body);

// The operation lines of a script (without its first line) as operations.
std::vector<Op> parse_ops(const std::string& text);

// One number per line.
std::vector<int> parse_lines(const std::string& text);

// Runs the generator and the solver in-process, as the driver's cycle does.
struct TestFiles {
  std::string script;   // operation lines
  std::string answers;  // answer lines
};
TestFiles run_cycle(int n, int m);
