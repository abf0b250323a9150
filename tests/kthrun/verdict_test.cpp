// kthrun's verdict of a run: the kind that wins when a run did several things wrong at once, and
// the words and short form of each kind.
#include <gtest/gtest.h>

#include "../../src/kthrun/runner.h"

using process::Ending;

namespace {

// A run's outcome, with what it used; the limits are 2 s of CPU, 64 MiB and 100 bytes of output.
struct Case {
  const char* what;
  Ending ending;
  int status;
  const char* cause;
  double cpu;
  long long peak_mib;
  bool cpu_measured, read_input;
  std::string got;
  // The verdict.
  Verdict::Kind kind;
  const char* words;
  const char* short_form;
  bool stopped, unread;
};

TEST(Verdict, KindsInTheirOrderAndTheirWords) {
  const std::string answers = "1\n2\n", long_wrong(100, '7');
  const Case cases[] = {
      {"exited by itself, right", Ending::exited, 0, "", 0.5, 10, true, true, "1 2",
       Verdict::accepted, "accepted", "OK", false, false},
      {"exited by itself, wrong", Ending::exited, 0, "", 0.5, 10, true, true, "1\n3\n",
       Verdict::wrong_answer, "wrong answer (line 2: expected 2, got 3)", "WA", false, false},
      {"over the CPU and the memory: time first", Ending::exited, 0, "", 2.5, 100, true, true,
       "1 2", Verdict::time_limit, "time limit (2.50 s)", "TL", false, false},
      {"the CPU limit's signal, its time read short", Ending::cpu_limit, 0, "", 1.9, 10, true, true,
       "", Verdict::time_limit, "time limit (1.90 s)", "TL", true, false},
      {"the wall clock with the CPU over: time by CPU", Ending::wall_clock, 0, "", 3.1, 10, true,
       true, "", Verdict::time_limit, "time limit (3.10 s)", "TL", true, false},
      {"the wall clock within the CPU: it waited", Ending::wall_clock, 0, "", 0.1, 10, true, true,
       "", Verdict::wall_clock, "time limit (wall clock)", "TL*", true, false},
      {"the wall clock where no CPU time shows", Ending::wall_clock, 0, "", 5.0, 10, false, true,
       "", Verdict::wall_clock, "time limit (wall clock)", "TL*", true, false},
      {"the CPU limit where no CPU time shows", Ending::cpu_limit, 0, "", 3.0, 10, false, true, "",
       Verdict::time_limit, "time limit (3.00 s of wall clock)", "TL", true, false},
      {"stopped past the memory, wrong so far", Ending::memory_limit, 0, "", 0.4, 65, true, true,
       "9", Verdict::memory_limit, "memory limit (65.0 MiB)", "ML", true, false},
      {"stopped by the memory, its peak read lower", Ending::memory_limit, 0, "", 0.4, 60, true,
       true, "", Verdict::memory_limit, "memory limit (60.0 MiB)", "ML", true, false},
      {"ended by itself over the memory", Ending::exited, 0, "", 0.4, 80, true, true, "1 2",
       Verdict::memory_limit, "memory limit (80.0 MiB)", "ML", false, false},
      {"a crash after the memory passed", Ending::crashed, 0, "SIGSEGV", 0.4, 80, true, true, "",
       Verdict::memory_limit, "memory limit (80.0 MiB)", "ML", false, false},
      {"the output at its cap and wrong", Ending::exited, 0, "", 0.4, 10, true, true, long_wrong,
       Verdict::output_limit, "output limit", "OL", false, false},
      {"the output limit's signal", Ending::output_limit, 0, "", 0.4, 10, true, true, "1",
       Verdict::output_limit, "output limit", "OL", true, false},
      {"a crash over the CPU: time", Ending::crashed, 0, "SIGSEGV", 2.2, 10, true, true, "",
       Verdict::time_limit, "time limit (2.20 s)", "TL", false, false},
      {"a crash within the limits", Ending::crashed, 0, "SIGSEGV", 0.1, 10, true, true, "1 2",
       Verdict::crashed, "crashed (SIGSEGV): boom", "RE", false, false},
      {"a signal before any input is read is a crash", Ending::crashed, 0, "SIGABRT", 0.1, 10, true,
       false, "", Verdict::crashed, "crashed (SIGABRT): boom", "RE", false, false},
      {"an exit status after its input, right output", Ending::exited, 3, "", 0.1, 10, true, true,
       "1 2", Verdict::crashed, "crashed (exit status 3): boom", "RE", false, false},
      {"an exit status before its input: it did not run", Ending::exited, 2, "", 0.0, 1, true,
       false, "", Verdict::crashed, "crashed (exit status 2): boom", "RE", false, true},
      {"stopped by kthrun", Ending::stopped, 0, "SIGKILL", 0.1, 10, true, true, "",
       Verdict::crashed, "crashed (SIGKILL): boom", "RE", false, false},
  };
  process::Limits limits = run_limits(2, 64, 0);
  limits.output = 100;
  for (const Case& c : cases) {
    process::Outcome o;
    o.ending = c.ending, o.status = c.status, o.cause = c.cause, o.cpu = c.cpu;
    o.peak = c.peak_mib << 20, o.cpu_measured = c.cpu_measured, o.read_input = c.read_input;
    o.error_line = "boom";
    Verdict v = verdict_of(o, limits, answers, c.got);
    EXPECT_EQ(v.kind, c.kind) << c.what;
    EXPECT_EQ(v.words(), c.words) << c.what;
    EXPECT_STREQ(v.short_form(), c.short_form) << c.what;
    EXPECT_EQ(v.stopped, c.stopped) << c.what;
    EXPECT_EQ(v.unread, c.unread) << c.what;
    EXPECT_EQ(v.by_time(), c.kind == Verdict::wall_clock || c.kind == Verdict::time_limit)
        << c.what;
  }
}

// What a program that did not run is told by: its status and its last line, in brackets as in
// its crash's words; a crash without a line of standard error has none.
TEST(Verdict, TheReasonOfACrash) {
  process::Limits limits = run_limits(2, 64, 10);
  process::Outcome o;
  o.status = 2, o.read_input = false;
  o.error_line = "python3: can't open file 'wrnog.py'";
  EXPECT_EQ(verdict_of(o, limits, "1\n", "").reason(),
            "(exit status 2): python3: can't open file 'wrnog.py'");
  o.error_line = "";
  EXPECT_EQ(verdict_of(o, limits, "1\n", "").reason(), "(exit status 2)");
  o.status = 0, o.error_line = "a warning";  // the last line shows only on a crash
  EXPECT_EQ(verdict_of(o, limits, "1\n", "2\n").words(),
            "wrong answer (line 1: expected 1, got 2)");
}

}  // namespace
