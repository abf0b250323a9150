#pragma once
// kthrun's parts: options.cpp (the command line), setup.cpp (what comes before
// the first run), results.cpp (the lines on each program and on the time
// limit), main.cpp (the runs).
#include <string>
#include <vector>

#include "../testset/testset.h"
#include "runner.h"
#include "stress.h"

extern const char* const USAGE;

// A program that kthrun runs on the set.
struct Solution {
  std::string command;  // as given
  int expect = 0;       // 1 accepted, -1 rejected, 0 no expectation
  std::string path;     // the located program
  std::vector<std::string> args;
  std::string folder;                         // its package folder, such as "wrong_answer"
  Verdict::Kind failure = Verdict::accepted;  // the first failure's verdict that folder expects
};

struct Options {
  std::string set = ".";
  std::vector<Solution> programs;
  double time_limit = 2;
  long long memory_mib = 1024, jobs = 0;
  bool verbose = false;
  bool package = false;  // the set's submissions run too
  bool table = false;
  StressOptions stress;
};

// Reads the command line into o; "" or the usage error.
std::string parse(const std::vector<std::string>& args, Options& o, bool& stress);

// Checks the set as kthcheck does, holding its folder's lock shared until kthrun ends; 0 when
// every test passes, else the exit status once reported.
int hold_set(const Options& o, std::vector<Entry>& tests);
// Finds each program and checks that it can start; 0, or the status once reported.
int locate_all(Options& o);
// Sets --jobs when not given, and lowers it to the processors, with a note.
void fit_jobs(Options& o);

// One run of a program on a test, once it has ended.
struct TestRun {
  int program = 0;
  std::size_t test = 0;
  Verdict verdict;
};

// The lines on the time limit: the slowest accepted run, and the programs that failed only by time.
std::vector<std::string> time_lines(const Options& o, const std::vector<std::vector<TestRun>>& runs,
                                    const std::vector<Entry>& tests);
// The line of one program, with the expectation's outcome; held is false when that failed.
std::string program_line(const Solution& p, const std::vector<TestRun>& runs,
                         const std::vector<Entry>& tests, bool& held);
