// What kthrun does before the first run: the set checked and held still, every
// program found and checked startable, --jobs within the processors, and the
// limits that the shell keeps lower said once.
#include <algorithm>

#include "../lock/lock.h"
#include "../platform/system.h"
#include "../platform/thread.h"
#include "../tool/parallel.h"
#include "../tool/tool.h"
#include "kthrun.h"

using std::string;
using std::vector;

int check_set(const Options& o, vector<Entry>& tests) {
  // Shared for the whole run: a kthgen or kthpack that would write into the set is refused.
  if (folder_lock::share(o.set.c_str()) == folder_lock::State::busy) {
    tool::complain("another kthgen or kthpack is writing into " + o.set);
    return 2;
  }
  if (string why = list_folder(tool::path(o.set), tests); !why.empty()) {
    tool::complain(why);
    return 2;
  }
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
  parallel::run(tests.size(), parallel::threads(static_cast<int>(o.jobs), tests.size()), work,
                take);
  if (status) tool::complain(o.set + " fails its check: nothing was run");
  return status;
}

int locate_all(Options& o) {
  for (Solution& p : o.programs)
    if (string why =
            p.path.empty() ? find_program(p.command, p.path, p.args) : "";  // else a source
        !why.empty()) {
      tool::complain("cannot start " + p.command + ": " + why);
      return 2;
    }
  return 0;
}

void fit_jobs(Options& o) {
  if (!process::measures_cpu()) {  // a run's wall time is its time only while it runs alone
    o.jobs = 1;
    return;
  }
  int cores = platform::cores(), most = std::min(cores, process::MAX_RUNS);
  if (o.jobs == 0) {
    o.jobs = std::clamp(cores / 2, 1, process::MAX_RUNS);
  } else if (o.jobs > most) {  // --jobs reaches 1024; the runs held at once do not
    const char* why = most == cores
                          ? "the processors that kthrun may use, so that no run waits for one"
                          : "the most runs that kthrun keeps at once";
    tool::complain("--jobs " + std::to_string(o.jobs) + " lowered to " + std::to_string(most) +
                   ", " + why);
    o.jobs = most;
  }
}

void say_shortfalls(double time_limit, long long memory_mib, std::size_t answers_size) {
  for (const string& note : process::shortfalls(run_limits(time_limit, memory_mib, answers_size)))
    tool::complain(note);
  if (!process::measures_cpu())
    tool::complain(
        "this system shows no CPU time of another process: one run at a time, each judged by its "
        "wall clock against the time limit");
}
