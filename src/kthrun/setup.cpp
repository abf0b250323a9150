// What kthrun does before the first run: the set checked and held still, every
// program found and checked startable, --jobs within the processors, and the
// limits that the shell keeps lower said once.
#include <algorithm>

#include "../platform/system.h"
#include "../platform/thread.h"
#include "../testset/set_check.h"
#include "../tool/tool.h"
#include "kthrun.h"

using std::string;
using std::vector;

int hold_set(const Options& o, vector<Entry>& tests) {
  // Shared for the whole run: a kthgen or kthpack that would write into the set is refused.
  string why = writer_in(o.set, true);
  if (why.empty()) why = list_folder(tool::path(o.set), tests);
  if (!why.empty()) {
    tool::complain(why);
    return 2;
  }
  SetCheck how;
  how.answers_needed = true;
  how.folder = o.set == "." ? "" : with_slash(o.set);
  how.jobs = static_cast<int>(o.jobs);
  int status = check_set(tests, how);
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
