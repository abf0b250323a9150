// kthrun: runs the setter's own solutions on a test set, and stresses one
// against the reference solver.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "../interrupt/interrupt.h"
#include "../platform/system.h"
#include "../tool/options.h"
#include "../tool/tool.h"
#include "build.h"
#include "kthrun.h"
#include "package.h"
#include "table.h"

namespace fs = std::filesystem;
using std::string;
using std::vector;

namespace {

int usage_error(const string& what) {
  tool::complain(what);
  platform::print(stderr, tool::with_help_words(USAGE));
  return 2;
}

void stop_and_clean(const string& why) {
  process::stop_all();
  remove_temp();
  tool::complain(why);
}

// The output file of each job (made anew for each run), in a temporary folder, and each answer
// file's size for the output limit (each file is read once its run ends); false with why.
bool prepare(const Options& o, const vector<Entry>& tests, vector<string>& outs,
             vector<std::uintmax_t>& answers_size, string& why) {
  string dir = make_temp_folder(why);
  if (dir.empty()) return false;
  outs.resize(o.jobs);
  for (std::size_t j = 0; j < outs.size(); j++) {
    outs[j] = dir + "/" + std::to_string(j + 1) + ".out";
    if (!make_temp_file(outs[j], why)) return false;
  }
  answers_size.resize(tests.size());
  for (std::size_t t = 0; t < tests.size(); t++) {
    std::error_code ec;
    answers_size[t] = fs::file_size(tests[t].out, ec);
    if (ec) {
      why = tests[t].out_name + ": " + ec.message();
      return false;
    }
  }
  if (!answers_size.empty())
    say_shortfalls(o.time_limit, o.memory_mib,
                   *std::max_element(answers_size.begin(), answers_size.end()));
  return true;
}

// One run under way: the job whose output file it writes, and its limits.
struct Slot {
  int job = -1;
  TestRun run;
  process::Limits limits;
};

// Starts run number `next` (program next / tests, test next % tests) as job,
// writing into out; the child's id (slot set), or -1 with why.
int start_run(const Options& o, const vector<Entry>& tests, std::size_t next, int job,
              const string& out, std::uintmax_t answers_size, Slot& slot, string& why) {
  TestRun run;
  run.program = static_cast<int>(next / tests.size());
  run.test = next % tests.size();
  const Solution& p = o.programs[run.program];
  process::Limits limits = run_limits(o.time_limit, o.memory_mib, answers_size);
  string in = tool::name(tests[run.test].in);
  std::error_code ec;
  fs::remove(tool::path(out), ec);  // a new file: what a former run left writes into the old one
  interrupt::block();  // no interrupt between the start and the child's entry in the list
  int id = process::start(p.path, p.args, in, out, limits, why);
  interrupt::unblock();
  if (id < 0)
    why = "cannot start " + p.command + ": " + why;
  else
    slot = {job, run, limits};
  return id;
}

// The runs under way and the jobs free for more.
struct Pool {
  vector<string> outs;                                   // each job's output file
  vector<std::uintmax_t> answers_size;                   // each test's
  vector<Slot> slots = vector<Slot>(process::MAX_RUNS);  // by the run's number
  vector<int> free_jobs;
  std::size_t next = 0;  // the run to start next
};

// Starts runs while a job is free; 0, or 2 with the message given.
int start_more(const Options& o, const vector<Entry>& tests, Pool& pool) {
  for (Slot slot; pool.next < o.programs.size() * tests.size() && !pool.free_jobs.empty();
       pool.next++) {
    int job = pool.free_jobs.back();
    string why;
    if (int id = start_run(o, tests, pool.next, job, pool.outs[job],
                           pool.answers_size[pool.next % tests.size()], slot, why);
        id >= 0)
      pool.slots[id] = slot;
    else {
      stop_and_clean(why);
      return 2;
    }
    pool.free_jobs.pop_back();
  }
  return 0;
}

// Waits until a run ends, and judges it into runs; 0, or 2 with the message given.
int finish_one(const Options& o, const vector<Entry>& tests, Pool& pool,
               vector<vector<TestRun>>& runs) {
  process::Outcome outcome;
  Slot& s = pool.slots[process::wait_any(outcome)];
  if (outcome.ending == process::Ending::not_loaded) {  // no run of it can go on
    stop_and_clean("cannot start " + o.programs[s.run.program].command + ": " + outcome.cause);
    return 2;
  }
  string answers, why;
  if (!read_file(tests[s.run.test].out, answers, why)) {
    stop_and_clean(tests[s.run.test].out_name + ": " + why);
    return 2;
  }
  s.run.verdict = judge_run(outcome, pool.outs[s.job], answers, s.limits);
  runs[s.run.program].push_back(s.run);
  pool.free_jobs.push_back(s.job);
  return 0;
}

// Runs every program on every test, jobs at a time; 0, or 2 with the message given.
int run_all(const Options& o, const vector<Entry>& tests, vector<vector<TestRun>>& runs) {
  Pool pool;
  if (string why; !prepare(o, tests, pool.outs, pool.answers_size, why)) {
    stop_and_clean(why);
    return 2;
  }
  for (int j = static_cast<int>(o.jobs) - 1; j >= 0; j--) pool.free_jobs.push_back(j);
  runs.assign(o.programs.size(), {});
  for (std::size_t done = 0; done < o.programs.size() * tests.size(); done++) {
    int status = start_more(o, tests, pool);
    if (status || (status = finish_one(o, tests, pool, runs))) return status;
  }
  remove_temp();
  for (vector<TestRun>& rs : runs)
    std::sort(rs.begin(), rs.end(),
              [](const TestRun& a, const TestRun& b) { return a.test < b.test; });
  return 0;
}

// The lines of the programs and of the time limit on standard output; the exit status.
int print_results(const Options& o, const vector<Entry>& tests,
                  const vector<vector<TestRun>>& runs) {
  vector<string> lines;
  bool all_held = true;
  for (std::size_t p = 0; p < o.programs.size(); p++) {
    if (o.verbose)
      for (const TestRun& r : runs[p])
        lines.push_back(o.programs[p].command + " " + tests[r.test].label + ": " +
                        r.verdict.words() + ", " + time_text(r.verdict) + ", " +
                        mib_text(r.verdict.peak));
    bool held;
    lines.push_back(program_line(o.programs[p], runs[p], tests, held));
    all_held = all_held && held;
  }
  for (const string& line : time_lines(o, runs, tests)) lines.push_back(line);
  string text = table_for(o, runs, tests);
  for (const string& line : lines) text += line + "\n";
  platform::print(stdout, text);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    tool::complain(string("cannot write the results: ") + platform::error_text(errno));
    return 2;
  }
  return all_held ? 0 : 1;
}

}  // namespace

int tool::run(const vector<string>& args) {
  tool::program = "kthrun";
  if (int status = tool::standard_option(args, tool::with_help_words(USAGE) + LANGUAGES_HELP);
      status >= 0)
    return status;
  Options o;
  bool stress = false;
  if (string why = parse(args, o, stress); !why.empty()) return usage_error(why);
  if (string why; !process::prepare(why)) {  // before the set is read: its runs start small
    tool::complain("cannot start its launcher: " + why);
    return 2;
  }
  if (!stress) fit_jobs(o);  // --stress runs one program at a time
  interrupt::ignore_write_signals();
  // On a terminal the message of --stress starts over its progress line, which is shorter.
  interrupt::set_message((string(stress && platform::is_console(stderr) ? "\r" : "") +
                          "kthrun: interrupted; the programs were stopped and their files removed")
                             .c_str());
  interrupt::set_stop(stop_everything);
  interrupt::install(nullptr);
  interrupt::wait_begins();  // kthrun reads no input: from here an interrupt may come in
  if (stress) {
    o.stress.time_limit = o.time_limit;
    o.stress.memory_mib = o.memory_mib;
    return run_stress(o.stress);
  }
  vector<Entry> tests;
  if (int status = hold_set(o, tests)) return status;
  add_submissions(o);
  if (o.programs.empty()) return usage_error("no program to run");  // an empty submissions/
  if (int status = build_sources(o.programs, o.verbose)) return status;
  if (int status = locate_all(o)) return status;
  vector<vector<TestRun>> runs;
  if (int status = run_all(o, tests, runs)) return status;
  return print_results(o, tests, runs);
}
