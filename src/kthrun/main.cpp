// kthrun: runs the setter's own solutions on a test set, and stresses one
// against the reference solver.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../kthcheck/testset.h"
#include "../lock/lock.h"
#include "../tool/parallel.h"
#include "../platform/system.h"
#include "../tool/tool.h"
#include "runner.h"
#include "stress.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace {

const char* const USAGE =
    "usage: kthrun [OPTIONS] [SET] PROGRAM... [--accepted PROGRAM...] [--rejected PROGRAM...]\n"
    "       kthrun --stress PROGRAM [--runs N] [--max-n N] [--seed S] [--time-limit S]\n"
    "                     [--memory-limit M]\n"
    "       kthrun --help | --version\n"
    "Runs each PROGRAM on every test of SET (a folder that kthcheck reads; default: the\n"
    "working folder), the test's input on standard input, and compares its output with\n"
    "the answer file token by token. PROGRAM is a built program or a quoted command line\n"
    "(\"python3 sol.py\"); a name without a folder runs from the working folder when it is\n"
    "there, else from the PATH. Programs after --accepted must pass every test, those\n"
    "after --rejected must fail one. The set is checked first; nothing runs on a set that\n"
    "fails. Programs are not sandboxed: they run with your rights.\n"
    "  --time-limit S    CPU seconds per test (default 2); the wall clock allows 2S+1\n"
    "  --memory-limit M  MiB of peak resident memory (default 1024); the stack may use as much\n"
    "  --jobs N          tests run at once (default: half the processors); 1 for the steadiest times\n"
    "  --verbose         a line per program and test\n"
    "  --stress PROGRAM  random small tests from kthgen's generator, answered by the reference\n"
    "                    solver, rising from n = 1 to --max-n (default 10), until PROGRAM fails\n"
    "                    or --runs (default 1000) pass; the failing test goes to stress.in and\n"
    "                    stress.ans; --seed repeats a run\n"
    "Exit status: 0 when every program ran and every expectation held (--stress: no failing\n"
    "test), 1 when an expectation failed, the set failed its check or --stress found a\n"
    "failing test, 2 for a usage error or a failure of kthrun itself, such as a program\n"
    "that cannot be started.\n";

int usage_error(const string& what) {
  tool::complain(what);
  platform::print(stderr, USAGE);
  return 2;
}

struct Program {
  string command;  // as given
  int expect = 0;  // 1 accepted, -1 rejected, 0 no expectation
  string path;     // the located program
  vector<string> args;
};

struct Options {
  string set = ".";
  vector<Program> programs;
  double time_limit = 2;
  long long memory_mib = 1024, jobs = 0;
  bool verbose = false;
  StressOptions stress;
};

// A whole number in lo .. hi, or false.
bool whole(const string& s, long long lo, long long hi, long long& x) {
  if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != string::npos) return false;
  x = std::stoll(s);
  return x >= lo && x <= hi;
}

// Seconds with at most three decimals, in 0.1 .. 1000, or false.
bool seconds(const string& s, double& x) {
  std::size_t dot = s.find('.');
  string digits = dot == string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != string::npos ||
      (dot != string::npos && s.size() - dot - 1 > 3))
    return false;
  x = std::strtod(s.c_str(), nullptr);
  return x >= 0.1 && x <= 1000;
}

// Reads the command line into o; "" or the usage error.
string parse(const vector<string>& args, Options& o, bool& stress) {
  int expect = 0;
  bool set_named = false, stress_option = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const string& a = args[i];
    bool has_value = i + 1 < args.size();
    const string value = has_value ? args[i + 1] : "";
    long long x;
    if (a == "--accepted") expect = 1;
    else if (a == "--rejected") expect = -1;
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--time-limit" || a == "--memory-limit" || a == "--jobs" || a == "--runs" ||
             a == "--max-n" || a == "--seed" || a == "--stress") {
      if (!has_value) return a + " needs a value";
      i++;
      stress_option = stress_option || a == "--runs" || a == "--max-n" || a == "--seed";
      if (a == "--stress") stress = true, o.stress.command = value;
      else if (a == "--time-limit" && !seconds(value, o.time_limit))
        return "--time-limit takes seconds from 0.1 to 1000, found " + value;
      else if (a == "--memory-limit" && !whole(value, 16, 1 << 20, o.memory_mib))
        return "--memory-limit takes MiB from 16 to 1048576, found " + value;
      else if (a == "--jobs" && !whole(value, 1, process::MAX_RUNS, o.jobs))
        return "--jobs takes 1 to " + std::to_string(process::MAX_RUNS) + ", found " + value;
      else if (a == "--runs" && !whole(value, 1, 100000000, o.stress.runs))
        return "--runs takes 1 to 100000000, found " + value;
      else if (a == "--max-n" && !whole(value, 1, MAX_STRESS_N, x))
        return "--max-n takes 1 to " + std::to_string(MAX_STRESS_N) + ", found " + value;
      else if (a == "--max-n") o.stress.max_n = static_cast<int>(x);
      else if (a == "--seed" && !whole(value, 0, 4294967295LL, x))
        return "--seed takes 0 to 4294967295, found " + value;
      else if (a == "--seed") o.stress.seed = static_cast<std::uint32_t>(x), o.stress.seeded = true;
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else {
      std::error_code ec;
      if (!set_named && o.programs.empty() && fs::is_directory(tool::path(a), ec)) {
        o.set = a, set_named = true;
        continue;
      }
      Program p;
      p.command = a;
      p.expect = expect;
      o.programs.push_back(p);
    }
  }
  if (stress && !o.programs.empty()) return "--stress runs one program, given after it";
  if (stress && set_named) return "--stress makes its own tests: no set is named";
  if (!stress && stress_option) return "--runs, --max-n and --seed go with --stress";
  if (!stress && o.programs.empty()) return "no program to run";
  return "";
}

// One run of a program on a test, once it has ended.
struct Run {
  int program = 0;
  std::size_t test = 0;
  Verdict verdict;
};

// The line of one program, with the expectation's outcome; held is false when that failed.
string program_line(const Program& p, const vector<Run>& runs, const vector<Entry>& tests, bool& held) {
  const Run* first_failure = nullptr;
  const Run* slowest = nullptr;
  int passed = 0;
  long long peak = 0;
  for (const Run& r : runs) {
    if (r.verdict.kind == Verdict::accepted) passed++;
    else if (!first_failure || r.test < first_failure->test) first_failure = &r;
    if (!slowest || r.verdict.cpu > slowest->verdict.cpu) slowest = &r;
    peak = std::max(peak, r.verdict.peak);
  }
  string line = p.command + ": ";
  line += first_failure ? tests[first_failure->test].label + " " + first_failure->verdict.text : "accepted";
  line += ", " + std::to_string(passed) + " of " + std::to_string(runs.size()) + " tests passed";
  if (slowest)
    line += ", slowest " + tests[slowest->test].label + " " + seconds_text(slowest->verdict.cpu);
  line += ", peak " + mib_text(peak);
  held = p.expect == 0 || (p.expect == 1) == !first_failure;
  if (p.expect == 1) line += held ? "; accepted as expected" : "; expected accepted: FAILED";
  if (p.expect == -1) line += held ? "; rejected as expected" : "; expected rejected: FAILED, it passed every test";
  return line;
}

// The lines on the time limit: the slowest accepted run, and the programs that failed only by time.
vector<string> time_lines(const Options& o, const vector<vector<Run>>& runs, const vector<Entry>& tests) {
  vector<string> lines;
  string limit = seconds_text(o.time_limit);
  const Run* slowest = nullptr;
  for (const vector<Run>& rs : runs) {
    bool all = std::all_of(rs.begin(), rs.end(), [](const Run& r) { return r.verdict.kind == Verdict::accepted; });
    for (const Run& r : rs)
      if (all && (!slowest || r.verdict.cpu > slowest->verdict.cpu)) slowest = &r;
  }
  if (!slowest) {
    lines.push_back("time limit " + limit + ": no program passed every test, so none measures it");
  } else {
    double t = std::max(slowest->verdict.cpu, 0.001), ratio = o.time_limit / t;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::floor(ratio * 10) / 10);  // 1.96 is no "2.0"
    string line = "time limit " + limit + ": the slowest accepted run is " +
                  o.programs[slowest->program].command + " on " + tests[slowest->test].label + ", " +
                  seconds_text(slowest->verdict.cpu) + ", the limit " + text + " times that";
    if (ratio < 2) line += "; WARNING: under 2 times, a slower judge may reject it";
    lines.push_back(line);
  }
  for (std::size_t p = 0; p < runs.size(); p++) {
    double worst = 0;
    bool failed = false, only_time = true, wall = false, stopped = false;
    for (const Run& r : runs[p]) {
      if (r.verdict.kind == Verdict::accepted) continue;
      failed = true;
      if (r.verdict.kind != Verdict::time) only_time = false;
      if (r.verdict.text == "time limit (wall clock)") wall = true;
      if (r.verdict.cpu > worst) worst = r.verdict.cpu, stopped = r.verdict.stopped;
    }
    if (!failed || !only_time) continue;
    string line = o.programs[p].command + " failed only by time: ";
    if (wall) {
      line += "it passed the wall clock (" + seconds_text(2 * o.time_limit + 1) +
              "), waiting rather than computing";
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f%%", (worst / o.time_limit - 1) * 100);
      line += string(stopped ? "stopped at " : "up to ") + seconds_text(worst) + ", " + text +
              " over the limit";
      if (!stopped && worst < 1.5 * o.time_limit) line += "; a faster judge may accept it";
    }
    lines.push_back(line);
  }
  return lines;
}

// Checks the set as kthcheck does; 0 when every test passes, else the exit status.
int check_set(const Options& o, vector<Entry>& tests) {
  if (string why = list_folder(tool::path(o.set), tests); !why.empty()) return tool::complain(why), 2;
  if (folder_lock::busy(o.set.c_str()))
    return tool::complain("another kthgen or kthpack is writing into " + o.set), 2;
  int status = 0;
  vector<std::pair<Result, string>> judged(tests.size());  // each test's result and verdict
  auto work = [&](std::size_t i) {
    Judgement j = judge(tests[i], true);
    judged[i] = {j.result, std::move(j.verdict)};
  };
  auto take = [&](std::size_t i) {
    auto [result, verdict] = std::move(judged[i]);
    if (result == Result::passed) return true;
    platform::print(stdout, tests[i].label + ": " + verdict + "\n");
    status = result == Result::unreadable ? 2 : std::max(status, 1);
    return true;
  };
  parallel::run(tests.size(), parallel::threads(0, tests.size()), work, take);
  if (status) tool::complain(o.set + " fails its check: nothing was run");
  return status;
}

void stop_and_clean(const string& why) {
  process::stop_all();
  remove_temp();
  tool::complain(why);
}

// Runs every program on every test, jobs at a time; 0, or 2 with the message given.
int run_all(const Options& o, const vector<Entry>& tests, vector<vector<Run>>& runs) {
  string why, dir = make_temp_folder(why);
  if (dir.empty()) return tool::complain(why), 2;
  int jobs = static_cast<int>(o.jobs);
  vector<string> outs(jobs);
  for (int j = 0; j < jobs; j++) {
    outs[j] = dir + "/" + std::to_string(j + 1) + ".out";
    if (!make_temp_file(outs[j], why)) return stop_and_clean(why), 2;
  }
  vector<std::uintmax_t> answers_size(tests.size());  // for the output limit; each file is read once its run ends
  for (std::size_t t = 0; t < tests.size(); t++) {
    std::error_code ec;
    answers_size[t] = fs::file_size(tests[t].out, ec);
    if (ec) return stop_and_clean(tests[t].out_name + ": " + ec.message()), 2;
  }
  struct Slot {
    int job = -1;
    Run run;
    process::Limits limits;
  };
  vector<Slot> slots(process::MAX_RUNS);
  vector<int> free_jobs;
  for (int j = jobs - 1; j >= 0; j--) free_jobs.push_back(j);
  std::size_t next = 0, total = o.programs.size() * tests.size(), done = 0;
  runs.assign(o.programs.size(), {});
  while (done < total) {
    while (next < total && !free_jobs.empty()) {
      Run run;
      run.program = static_cast<int>(next / tests.size());
      run.test = next % tests.size();
      const Program& p = o.programs[run.program];
      process::Limits limits = run_limits(o.time_limit, o.memory_mib, answers_size[run.test]);
      int job = free_jobs.back();
      interrupt::block();  // no interrupt between the start and the child's entry in the list
      int id = process::start(p.path, p.args, tool::name(tests[run.test].in), outs[job], limits, why);
      interrupt::unblock();
      if (id < 0) return stop_and_clean("cannot start " + p.command + ": " + why), 2;
      free_jobs.pop_back();
      slots[id] = {job, run, limits};
      next++;
    }
    process::Result result;
    int id = process::wait_any(result);
    Slot& s = slots[id];
    string answers;
    if (!read_file(tests[s.run.test].out, answers, why))
      return stop_and_clean(tests[s.run.test].out_name + ": " + why), 2;
    s.run.verdict = judge_run(result, outs[s.job], answers, s.limits);
    runs[s.run.program].push_back(s.run);
    free_jobs.push_back(s.job);
    done++;
  }
  remove_temp();
  for (vector<Run>& rs : runs)
    std::sort(rs.begin(), rs.end(), [](const Run& a, const Run& b) { return a.test < b.test; });
  return 0;
}

}  // namespace

int tool::run(const vector<string>& args) {
  tool::program = "kthrun";
  if (int status = tool::standard_option(args, USAGE); status >= 0) return status;
  Options o;
  bool stress = false;
  if (string why = parse(args, o, stress); !why.empty()) return usage_error(why);
  if (o.jobs == 0) o.jobs = std::clamp(process::cores() / 2, 1, process::MAX_RUNS);  // no more runs than it has slots
  interrupt::ignore_write_signals();
  interrupt::set_message("kthrun: interrupted; the programs were stopped and their files removed");
  interrupt::set_stop(process::stop_all);
  interrupt::install(nullptr);
  interrupt::wait_begins();  // kthrun reads no input: from here an interrupt may come in
  if (stress) {
    o.stress.time_limit = o.time_limit;
    o.stress.memory_mib = o.memory_mib;
    return run_stress(o.stress);
  }
  vector<Entry> tests;
  if (int status = check_set(o, tests)) return status;
  for (Program& p : o.programs) {
    vector<string> words = split_command(p.command);
    string why;
    if (words.empty()) return usage_error("an empty program");
    p.path = process::locate(words[0], why);
    if (p.path.empty()) return tool::complain("cannot start " + p.command + ": " + why), 2;
    p.args.assign(words.begin() + 1, words.end());
  }
  vector<vector<Run>> runs;
  if (int status = run_all(o, tests, runs)) return status;
  vector<string> lines;
  bool all_held = true;
  for (std::size_t p = 0; p < o.programs.size(); p++) {
    if (o.verbose)
      for (const Run& r : runs[p])
        lines.push_back(o.programs[p].command + " " + tests[r.test].label + ": " + r.verdict.text + ", " +
                        seconds_text(r.verdict.cpu) + ", " + mib_text(r.verdict.peak));
    bool held;
    lines.push_back(program_line(o.programs[p], runs[p], tests, held));
    all_held = all_held && held;
  }
  for (const string& line : time_lines(o, runs, tests)) lines.push_back(line);
  string text;
  for (const string& line : lines) text += line + "\n";
  platform::print(stdout, text);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return tool::complain(string("cannot write the results: ") + (errno ? std::strerror(errno) : "write error")), 2;
  return all_held ? 0 : 1;
}
