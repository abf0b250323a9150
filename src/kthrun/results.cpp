// The lines of a set's run: one per program with its expectation, then the
// time limit against the slowest accepted run.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../tool/options.h"
#include "kthrun.h"
#include "package.h"

using std::string;
using std::vector;

namespace {

// The line of a program that did not run: on every test it exited with a status before reading
// any of its input (a script that its interpreter cannot open, a missing argument).
string not_run_line(const Solution& p, const vector<TestRun>& runs) {
  const Verdict& v = runs.front().verdict;
  string line =
      p.command + ": did not run: on every test it exited before reading its input " + v.reason();
  if (p.expect == 1) line += "; expected accepted: FAILED";
  if (p.expect == -1)
    line += "; expected " + (p.folder.empty() ? "rejected" : p.folder) + ": FAILED, it did not run";
  return line;
}

}  // namespace

string program_line(const Solution& p, const vector<TestRun>& runs, const vector<Entry>& tests,
                    bool& held) {
  if (!runs.empty() &&
      std::all_of(runs.begin(), runs.end(), [](const TestRun& r) { return r.verdict.unread; })) {
    held = false;
    return not_run_line(p, runs);
  }
  const TestRun* first_failure = nullptr;
  const TestRun* slowest = nullptr;
  int passed = 0;
  long long peak = 0;
  for (const TestRun& r : runs) {
    if (r.verdict.kind == Verdict::accepted)
      passed++;
    else if (!first_failure || r.test < first_failure->test)
      first_failure = &r;
    if (!slowest || r.verdict.cpu > slowest->verdict.cpu) slowest = &r;
    peak = std::max(peak, r.verdict.peak);
  }
  string line = p.command + ": ";
  line += first_failure ? tests[first_failure->test].label + " " + first_failure->verdict.words()
                        : "accepted";
  line += ", " + std::to_string(passed) + " of " + std::to_string(runs.size()) + " tests passed";
  if (slowest)
    line += ", slowest " + tests[slowest->test].label + " " + time_text(slowest->verdict) +
            (slowest->verdict.cpu_measured ? "" : " (CPU time not measured)");
  line += ", peak " + mib_text(peak);
  held = p.expect == 0 || (p.expect == 1) == !first_failure;
  if (string folder = folder_outcome(p, first_failure, held); !folder.empty()) return line + folder;
  if (p.expect == 1) line += held ? "; accepted as expected" : "; expected accepted: FAILED";
  if (p.expect == -1)
    line += held ? "; rejected as expected" : "; expected rejected: FAILED, it passed every test";
  return line;
}

namespace {

// The slowest run of the programs that passed every test and were not expected to fail, against
// the limit.
string slowest_line(const Options& o, const vector<vector<TestRun>>& runs,
                    const vector<Entry>& tests) {
  string limit = tool::seconds_word(o.time_limit, 2) + " s";  // 0.001 s is no 0.00 s
  const TestRun* slowest = nullptr;
  for (std::size_t p = 0; p < runs.size(); p++) {
    if (o.package && o.programs[p].expect != 1) continue;  // a package's accepted ones set it
    const vector<TestRun>& rs = runs[p];
    bool all = o.programs[p].expect != -1 &&
               std::all_of(rs.begin(), rs.end(),
                           [](const TestRun& r) { return r.verdict.kind == Verdict::accepted; });
    for (const TestRun& r : rs)
      if (all && (!slowest || r.verdict.cpu > slowest->verdict.cpu)) slowest = &r;
  }
  if (!slowest)
    return "time limit " + limit + ": no program passed every test, so none measures it";
  double t = std::max(slowest->verdict.cpu, 0.001), ratio = o.time_limit / t;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::floor(ratio * 10) / 10);  // 1.96 is no "2.0"
  string line = "time limit " + limit + ": the slowest accepted run is " +
                o.programs[slowest->program].command + " on " + tests[slowest->test].label + ", " +
                time_text(slowest->verdict) + ", the limit " + text + " times that";
  if (ratio < 2) line += "; WARNING: under 2 times, a slower judge may reject it";
  if (o.package)  // the field's rule of thumb
    line += "; a judge that sets twice the slowest accepted run would set " + seconds_text(2 * t);
  return line;
}

// The line of a program that failed only by time, or "".
string only_time_line(const Options& o, const Solution& p, const vector<TestRun>& runs) {
  const Verdict* worst = nullptr;
  bool failed = false, only_time = true, wall = false;
  for (const TestRun& r : runs) {
    if (r.verdict.kind == Verdict::accepted) continue;
    failed = true;
    if (!r.verdict.by_time()) only_time = false;
    if (r.verdict.kind == Verdict::wall_clock) wall = true;
    if (!worst || r.verdict.cpu > worst->cpu) worst = &r.verdict;
  }
  if (!failed || !only_time) return "";
  string line = p.command + " failed only by time: ";
  if (wall)
    return line + "it passed the wall clock (" + seconds_text(2 * o.time_limit + 1) +
           "), waiting rather than computing";
  bool stopped = worst->stopped;
  if (stopped && worst->cpu <= o.time_limit)
    return line + "stopped at " + time_text(*worst) + " by the shell's lower CPU limit";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f%%", (worst->cpu / o.time_limit - 1) * 100);
  line += string(stopped ? "stopped at " : "up to ") + time_text(*worst) + ", " +
          (stopped ? "at least " : "") + text + " over the limit";
  if (!stopped && worst->cpu < 1.5 * o.time_limit) line += "; a faster judge may accept it";
  return line;
}

}  // namespace

vector<string> time_lines(const Options& o, const vector<vector<TestRun>>& runs,
                          const vector<Entry>& tests) {
  vector<string> lines = {slowest_line(o, runs, tests)};
  for (std::size_t p = 0; p < runs.size(); p++)
    if (string line = only_time_line(o, o.programs[p], runs[p]); !line.empty())
      lines.push_back(line);
  return lines;
}
