#pragma once
// kthrun --stress: random tests from kthgen's generator, made in memory and answered by
// the reference solver, until the program fails one.
#include <cstdint>
#include <string>

#include "../limits.h"

constexpr int MAX_STRESS_N = MAX_N;  // the task's own limit; a script is made in memory

struct StressOptions {
  std::string command;
  long long runs = 1000;
  int max_n = 10;
  std::uint32_t seed = 0;
  bool seeded = false;
  double time_limit = 2;
  long long memory_mib = 1024;
};

// Runs the stress test; the exit status: 0 when every run passed, 1 when a
// test failed (written as stress.in and stress.ans), 2 when kthrun failed.
int run_stress(const StressOptions& s);
