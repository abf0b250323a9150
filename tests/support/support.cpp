/*
 * Captures what the generator and solver print and turns it back into operations and numbers;
 * run_cycle() depends on its call order, since the steps share global tables.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../../src/driver/tables.h"
#include "../../src/generator/generator.h"
#include "../../src/output/output.h"
#include "../../src/solver/solver.h"

std::string capture_stdout(const std::function<void()>& body) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  body();
  // Both flushes come before the capture ends, or buffered output would miss this body's text.
  output::flush();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::vector<Op> parse_ops(const std::string& text) {
  std::istringstream in(text);
  std::vector<Op> ops;
  Op op{};
  while (in >> op.kind >> op.arg1) {
    // A query line has no third number, so the previous insertion's value must be cleared.
    op.arg2 = 0;
    if (op.kind == 1) in >> op.arg2;
    ops.push_back(op);
  }
  return ops;
}

std::vector<int> parse_lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> v;
  for (int x; in >> x;) v.push_back(x);
  return v;
}

TestFiles run_cycle(int n, int m) {
  TestFiles files;
  reset_test(n);
  files.script = capture_stdout([&] { generate_script(n, m); });
  compress_ranks(n);
  files.answers = capture_stdout([&] { answer_queries(n, m); });
  return files;
}
