// kthrun's command line: the programs with their expectations, the set, the
// limits and the stress options.
#include <string>
#include <system_error>

#include "../tool/options.h"
#include "../tool/tool.h"
#include "kthrun.h"
#include "package.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

const char* const USAGE =
    "usage: kthrun [OPTIONS] [SET] PROGRAM... [--accepted PROGRAM...] [--rejected PROGRAM...]\n"
    "       kthrun [OPTIONS] PACKAGE [PROGRAM...]\n"
    "       kthrun --stress PROGRAM [--runs N] [--max-n N] [--seed S] [--time-limit S]\n"
    "                     [--memory-limit M]\n"
    "Runs each PROGRAM on every test of SET (a folder that kthcheck reads; default: the\n"
    "working folder), the test's input on standard input, and compares its output with\n"
    "the answer file token by token. PROGRAM is a built program (a file named so, blanks\n"
    "and all), a quoted command line, split as the shell splits it (\"python3 sol.py\"), or\n"
    "a source file (built as below); a name without a folder runs from the working folder\n"
    "when it is there, else from the PATH. Programs after --accepted must pass every test,\n"
    "those after --rejected must fail one. The set and every PROGRAM are checked first;\n"
    "nothing runs on a set that fails. Programs are not sandboxed: they run with your\n"
    "rights. A PACKAGE with data/ and submissions/ runs the files in each folder of\n"
    "submissions/ too, each as its folder expects: accepted passes every test;\n"
    "wrong_answer, time_limit_exceeded and run_time_error fail, the first failing test by\n"
    "a wrong answer, by time or by a crash.\n"
    "  --time-limit S    CPU seconds per test (default 2); the wall clock allows 2S+1\n"
    "  --memory-limit M  MiB of peak resident memory (default 1024); the stack may use as much\n"
    "  --jobs N          tests run at once (default: half the processors, at most all of\n"
    "                    them); 1 for the steadiest times\n"
    "  --verbose         a line per program and test\n"
    "  --table           a table of the runs, a row per test and a column per program (the\n"
    "                    default for several programs on a terminal where it fits)\n"
    "  --stress PROGRAM  random small tests from kthgen's generator, answered by the reference\n"
    "                    solver, rising from n = 1 to --max-n (default 10), until PROGRAM fails\n"
    "                    or --runs (default 1000) pass; the failing test goes to stress.in and\n"
    "                    stress.ans; --seed repeats a run\n"
    "Exit status: 0 when every program ran and every expectation held (--stress: no failing\n"
    "test), 1 when an expectation failed, a program did not run, the set failed its check\n"
    "or --stress found a failing test, 2 for a usage error or a failure of kthrun itself,\n"
    "such as a program that cannot be started.\n";

namespace {

// kthrun's options that take the next word.
constexpr tool::Valueds VALUED = {
    {"--time-limit", "S", "2"},      {"--memory-limit", "M", "1024"}, {"--jobs", "N", "4"},
    {"--runs", "N", "1000"},         {"--max-n", "N", "10"},          {"--seed", "S", "1"},
    {"--stress", "PROGRAM", "./sol"}};

// A whole number of an option in lo .. hi; "" or why it is refused.
string whole(const string& a, const string& value, const char* what, long long lo, long long hi,
             long long& x) {
  return tool::whole(value, lo, hi, x) ? "" : tool::out_of_range(a, value, what, lo, hi);
}

// One option that takes a value, given as value; "" or the usage error.
string read_value(const string& a, const string& value, Options& o, bool& stress) {
  long long x = 0;
  string why;
  if (a == "--stress")
    stress = true, o.stress.command = value;
  else if (a == "--time-limit")
    why = tool::time_limit(value, o.time_limit);
  else if (a == "--memory-limit")
    why = whole(a, value, "MiB", 16, 1 << 20, o.memory_mib);
  else if (a == "--jobs")
    why = whole(a, value, "a number of tests run at once", 1, tool::MAX_JOBS, o.jobs);
  else if (a == "--runs")
    why = whole(a, value, "a number of runs", 1, 100000000, o.stress.runs);
  else if (a == "--max-n" && (why = whole(a, value, "a largest n", 1, MAX_STRESS_N, x)).empty())
    o.stress.max_n = static_cast<int>(x);
  else if (a == "--seed" && (why = whole(a, value, "a seed", 0, 4294967295LL, x)).empty())
    o.stress.seed = static_cast<std::uint32_t>(x), o.stress.seeded = true;
  return why;
}

}  // namespace

string parse(const vector<string>& args, Options& o, bool& stress) {
  int expect = 0;
  bool set_named = false, stress_option = false;
  for (std::size_t i = 0; i < args.size(); i++) {
    const string& a = args[i];
    std::error_code ec;
    if (a == "--accepted") {
      expect = 1;
    } else if (a == "--rejected") {
      expect = -1;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--table") {
      o.table = true;
    } else if (const tool::Valued* v = tool::valued(VALUED, a)) {
      if (i + 1 == args.size()) return tool::missing_value(*v);
      stress_option = stress_option || a == "--runs" || a == "--max-n" || a == "--seed";
      if (string why = read_value(a, args[++i], o, stress); !why.empty()) return why;
    } else if (tool::looks_like_option(a)) {
      return tool::unknown_option(a, VALUED);
    } else if (!set_named && o.programs.empty() && fs::is_directory(tool::path(a), ec)) {
      o.set = a, set_named = true;
    } else {
      o.programs.push_back({a, expect, "", {}, "", Verdict::accepted});
    }
  }
  if (stress && !o.programs.empty()) return "--stress runs one program, given after it";
  if (stress && set_named) return "--stress makes its own tests: no set is named";
  if (!stress && stress_option) return "--runs, --max-n and --seed go with --stress";
  if (!stress && o.programs.empty() && !has_submissions(o.set)) return "no program to run";
  return "";
}
