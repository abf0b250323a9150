// kthrun's command line: the programs with their expectations, the set, the
// limits and the stress options.
#include <string>
#include <system_error>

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
    "       kthrun --help | --version\n"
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
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != string::npos ||
      (dot != string::npos && s.size() - dot - 1 > 3))
    return false;
  x = std::strtod(s.c_str(), nullptr);
  return x >= 0.1 && x <= 1000;
}

}  // namespace

namespace {

// One option that takes a value, given as value; "" or the usage error.
string read_value(const string& a, const string& value, Options& o, bool& stress) {
  long long x;
  if (a == "--stress")
    stress = true, o.stress.command = value;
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
  else if (a == "--max-n")
    o.stress.max_n = static_cast<int>(x);
  else if (a == "--seed" && !whole(value, 0, 4294967295LL, x))
    return "--seed takes 0 to 4294967295, found " + value;
  else if (a == "--seed")
    o.stress.seed = static_cast<std::uint32_t>(x), o.stress.seeded = true;
  return "";
}

bool takes_value(const string& a) {
  return a == "--time-limit" || a == "--memory-limit" || a == "--jobs" || a == "--runs" ||
         a == "--max-n" || a == "--seed" || a == "--stress";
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
    } else if (takes_value(a)) {
      if (i + 1 == args.size()) return a + " needs a value";
      stress_option = stress_option || a == "--runs" || a == "--max-n" || a == "--seed";
      if (string why = read_value(a, args[++i], o, stress); !why.empty()) return why;
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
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
