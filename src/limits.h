#pragma once
// The task's limits for one test: one definition for kthgen's tables and checks,
// kthcheck's and kthpack's checks, and the help texts and report names built
// from them.
constexpr int MAX_N = 214748;            // keeps every value of the ladder within 32 bits
constexpr int MAX_OPERATIONS = 1000100;  // n + m
