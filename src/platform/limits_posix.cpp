// The resource limits of a program that kthrun runs on Linux: those it sets
// (each soft and hard limit raised as far as the shell's hard limit allows),
// and the notes on those that the shell keeps lower.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "launcher_posix.h"

namespace process {
namespace {

rlim_t hard_of(int resource) {
  struct rlimit r;
  return getrlimit(resource, &r) == 0 ? r.rlim_max : RLIM_INFINITY;
}

void limit(int resource, rlim_t soft, rlim_t hard) {
  rlim_t cap = hard_of(resource);
  struct rlimit r = {std::min(soft, cap), std::min(hard, cap)};
  setrlimit(resource, &r);
}

rlim_t cpu_seconds(const Limits& l) { return static_cast<rlim_t>(std::floor(l.cpu)) + 1; }

// Each thread's stack and a runtime such as the JVM reserve address space that they never touch:
// the cap on reservations is 16 GiB at least, far above the limit, which the watched resident
// memory enforces.
rlim_t address_space(const Limits& l) {
  return std::max(2 * static_cast<rlim_t>(l.memory) + (rlim_t(1) << 30), rlim_t(16) << 30);
}

std::string mib(rlim_t bytes) {
  return bytes >= (1 << 20) ? std::to_string(bytes >> 20) + " MiB"
                            : std::to_string(bytes >> 10) + " KiB";
}

}  // namespace

// The stack has no limit of its own: the main thread's may grow as far as the memory limit, which
// the watched resident memory enforces, and glibc gives each new thread its usual stack size (not
// the stack limit's, as it would under a finite one).
void set_limits(const Limits& l) {
  limit(RLIMIT_CPU, cpu_seconds(l), cpu_seconds(l) + 1);
  limit(RLIMIT_AS, address_space(l), address_space(l));
  limit(RLIMIT_STACK, RLIM_INFINITY, RLIM_INFINITY);
  limit(RLIMIT_FSIZE, static_cast<rlim_t>(l.output), static_cast<rlim_t>(l.output));
  limit(RLIMIT_CORE, 0, 0);
}

double cpu_cap(const Limits& l) {
  return static_cast<double>(std::min(cpu_seconds(l), hard_of(RLIMIT_CPU)));
}

std::vector<std::string> shortfalls(const Limits& l) {
  struct Need {
    int resource;
    rlim_t need;
    const char *what, *effect, *command;
    bool seconds;
  } needs[] = {
      {RLIMIT_STACK, static_cast<rlim_t>(l.memory), "the stack", "deep recursion may crash",
       "ulimit -s unlimited", false},
      {RLIMIT_CPU, cpu_seconds(l), "CPU time", "runs stop there, as at the time limit",
       "ulimit -t unlimited", true},
      {RLIMIT_FSIZE, static_cast<rlim_t>(l.output), "a file's size",
       "a longer output stops there, as at the output limit", "ulimit -f unlimited", false},
      {RLIMIT_AS, address_space(l), "the address space", "a program that reserves more fails",
       "ulimit -v unlimited", false},
  };
  std::vector<std::string> notes;
  for (const Need& n : needs) {
    rlim_t hard = hard_of(n.resource);
    if (hard >= n.need) continue;
    std::string have = n.seconds ? std::to_string(hard) + " s" : mib(hard);
    std::string need = n.seconds ? std::to_string(n.need) + " s" : mib(n.need);
    notes.push_back("the shell's hard limit caps " + std::string(n.what) + " at " + have +
                    ", below the " + need + " that a run may take: " + n.effect + "; `" +
                    n.command + "` in a shell that allows it lifts the cap");
  }
  return notes;
}

std::string crash_note(int signal, const Limits& l) {
  rlim_t hard = hard_of(RLIMIT_STACK);
  if ((signal != SIGSEGV && signal != SIGBUS) || hard >= static_cast<rlim_t>(l.memory)) return "";
  return "; the shell caps the stack at " + mib(hard);
}

}  // namespace process
