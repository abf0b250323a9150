// kthgen's command line: the help text, --shape and FILE, then the batch (driver.cpp).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "../platform/system.h"
#include "../tool/options.h"
#include "../tool/tool.h"
#include "driver.h"
#include "held_files.h"
#include "help.h"
#include "tables.h"

namespace {

const char* const HELP_HEAD =
    "usage: kthgen [--jobs N] [--shape TESTS=SHAPE]... [FILE]\n"
    "\n"
    "Writes test data for the k-th largest task. For each test N from 11 up to\n"
    "the highest number given, it writes the operation script .N.in and its exact\n"
    "answers .N.out into the working folder (the names start with a dot). It reads\n"
    "the control stream from FILE, or without one from standard input.\n"
    "\n"
    "Control stream: numbers separated by white space, first the highest test\n"
    "number, then \"n m\" for each test from 11 up to it: n insertions and m\n"
    "queries. When the stream ends or holds a non-number, the remaining tests\n"
    "repeat the last counts (a non-number gets a note); test 11 must give its\n"
    "own. Typed input ends with Ctrl-D (on Windows: Ctrl-Z, then Enter).\n"
    "\n";

// After the line of limits, which help() makes from their one definition; the shapes follow.
const char* const HELP_SHAPES =
    "number below 11 writes no test.\n"
    "\n"
    "--shape TESTS=SHAPE shapes the tests TESTS, a number (39) or a range (35-40):\n"
    "their values, ids, the places of their queries or their k, from the same draws;\n"
    "the other tests stay as drawn. Give it once for each group of tests. SHAPE\n"
    "joins with +, in any order, at most one of each of\n";

// After the shapes' lines.
const char* const HELP_BODY =
    "\n"
    "--jobs N writes N tests at once, in worker processes (default: one per core,\n"
    "as memory allows; typed counts are read one test at a time). The files are\n"
    "the same for every N, and each test gets its names once every test before\n"
    "it is whole.\n"
    "\n"
    "KTHGEN_SEED: a number from 0 to 4294967295 (blanks and tabs around it are\n"
    "ignored). The same seed, control stream and shapes give the same files.\n"
    "Unset, the seed is the clock's current second, and a note names it.\n"
    "\n"
    "Notes (\"kthgen: note: ...\") go to standard error, and so does a progress line\n"
    "when it is a terminal (not while the counts are typed there). Exit status: 0\n"
    "when every file is written; 1 on an error, with a message naming the test\n"
    "(the files of that test are removed) or the argument. An interrupted run\n";

const char* const HELP_EXAMPLES =
    "  cmd:         set KTHGEN_SEED=2026\n"
    "               kthgen.exe control.txt\n"
    "  PowerShell:  $env:KTHGEN_SEED = \"2026\"\n"
    "               .\\kthgen.exe control.txt\n"
    "\n"
    "Next steps, in the folder of the tests:\n"
    "  kthcheck --report        check every test and list the cases that they cover\n"
    "  kthpack kattis . ../pkg  pack the tests for a judge (kattis, polygon, plain)\n";

// kthgen's help, its limits, its shapes and its system's lines in place.
std::string help() {
  std::string limits = "Limits: n 0 .. " + std::to_string(MAX_N) + "; m 0 .. " +
                       std::to_string(MAX_OPERATIONS) + " - n, and 0 when n = 0; a highest test\n";
  std::string shapes = "  " + shape_list() +
                       "\n(such as ascending+dense+ids, descending+top, first+deep):\n" +
                       shape_help();
  return tool::with_help_words(HELP_HEAD) + limits + HELP_SHAPES + shapes + HELP_BODY +
         HELP_INTERRUPTS + platform::native(HELP_EXAMPLES);
}

// Refuses the command line before anything is read or written.
int refuse(const std::string& what) {
  tool::complain(what);  // a name outside ASCII shows right on a Windows console too
  return 1;
}

// kthgen's options that take the next word.
constexpr tool::Valueds VALUED = {{"--jobs", "N", "4"}, {"--shape", "TESTS=SHAPE", "12=ascending"}};

// A test number of TESTS: plain digits, no sign, no leading zero; -1 if it is none.
int test_number(const std::string& text) {
  long long value;
  if (text[0] == '0' || !tool::whole(text, 1, INT_MAX, value)) return -1;
  return static_cast<int>(value);
}

// Reads the argument of one --shape into s; returns why it is refused, or "".
std::string parse_shape(const std::string& arg, ShapedTests& s) {
  s.arg = arg;
  std::size_t eq = arg.find('=');
  if (eq == std::string::npos) return "it is not TESTS=SHAPE (such as 12=ascending or 35-40=top)";
  std::string tests = arg.substr(0, eq), shape = arg.substr(eq + 1);
  std::size_t dash = tests.find('-');
  s.first = test_number(tests.substr(0, dash));
  s.last = dash == std::string::npos ? s.first : test_number(tests.substr(dash + 1));
  if (s.first < 0 || s.last < s.first)
    return "malformed tests \"" + tests +
           "\": give a test number or a range A-B with A <= B, in plain"
           " digits";
  if (s.first < FIRST_TEST)
    return "test " + std::to_string(s.first) + " is below 11 (tests start at 11)";
  if (!shape_named(shape, s.shape))
    return "unknown shape \"" + shape + "\"; the shapes are " + shape_list() +
           ", joined by + with at most one of each (such as ascending+dense+ids)";
  return "";
}

// The first test that two groups of shaped tests share, or 0.
int shared_test(const ShapedTests& a, const ShapedTests& b) {
  return a.first <= b.last && b.first <= a.last ? std::max(a.first, b.first) : 0;
}

// The standard streams, as they are before a control FILE takes standard input's place.
void hold_streams() {
  const char* names[] = {"standard input", "standard output", "standard error"};
  for (int fd = 0; fd < 3; fd++)
    if (!hold(held_files, fd, names[fd])) throw std::bad_alloc();
}

}  // namespace

// Out of memory before the batch has begun: no file is written yet.
const tool::Ending tool::ending = {"out of memory before test 11", 1};

// The whole program, given the arguments after its name (UTF-8).
int tool::run(const std::vector<std::string>& words) {
  if (int status = tool::standard_option(words, help()); status >= 0) return status;
  prepare_interrupts();
  std::vector<ShapedTests> shaped;
  int file = -1;             // the index of FILE in words
  int jobs = 0, parent = 0;  // parent: the batch that runs this one as its worker
  for (std::size_t i = 0; i < words.size(); i++) {
    const std::string& word = words[i];
    if (const tool::Valued* v = tool::valued(VALUED, word); v && i + 1 == words.size()) {
      return refuse(tool::missing_value(*v));
    } else if (word == "--jobs") {
      if (std::string why = tool::jobs(words[++i], jobs, "worker processes"); !why.empty())
        return refuse(why);
    } else if (word == "--worker" && i + 1 < words.size() &&
               (parent = std::atoi(words[i + 1].c_str())) > 0) {
      i++;  // not in the help: the parallel batch starts its workers so
    } else if (word == "--shape") {
      ShapedTests s;
      if (std::string why = parse_shape(words[++i], s); !why.empty())
        return refuse("--shape " + words[i] + ": " + why);
      for (const ShapedTests& other : shaped)
        if (int t = shared_test(s, other))
          return refuse("--shape " + s.arg + ": test " + std::to_string(t) +
                        " is named twice (also by --shape " + other.arg + ")");
      shaped.push_back(s);
    } else if (tool::looks_like_option(word)) {
      return refuse(tool::unknown_option(word, VALUED));
    } else if (file >= 0) {
      return refuse("a second FILE \"" + word + "\" after \"" + words[file] +
                    "\": kthgen reads one control file");
    } else {
      file = static_cast<int>(i);
    }
  }
  if (parent) return run_worker(shaped, parent);
  hold_streams();
  errno = 0;
  if (file >= 0 && !platform::reopen_stdin(tool::path(words[file])))
    return refuse("cannot open " + words[file] + ": " + platform::error_text(errno));
  if (file >= 0 && !hold(held_files, 0, "the control file " + words[file])) throw std::bad_alloc();
  return run_batch(shaped, platform::is_console(stderr) && !platform::is_console(stdin),
                   platform::is_console(stdin) ? 1 : jobs);
}
