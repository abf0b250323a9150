// Runs on Linux: each child in a process group of its own, with default
// signal actions, an empty signal mask and resource limits set before exec.
#include "process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#endif

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

// The running children: a pid per run number, read by stop_all in a signal handler.
volatile std::sig_atomic_t pids[MAX_RUNS];
Clock::time_point deadline[MAX_RUNS];
long long memory_limit[MAX_RUNS];
bool stopped_wall[MAX_RUNS], stopped_memory[MAX_RUNS];

const char* signal_name(int s) {
  switch (s) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGKILL: return "SIGKILL";
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGPIPE: return "SIGPIPE";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    case SIGALRM: return "SIGALRM";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
  }
  return nullptr;
}

void limit(int resource, rlim_t soft, rlim_t hard) {
  struct rlimit r = {soft, hard};
  setrlimit(resource, &r);
}

// Resident bytes of a running child, from /proc; 0 when unknown.
long long resident(pid_t pid) {
  char name[64], text[128];
  std::snprintf(name, sizeof name, "/proc/%d/statm", static_cast<int>(pid));
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  long long size = 0, pages = 0;
  if (std::sscanf(text, "%lld %lld", &size, &pages) != 2) return 0;
  return pages * sysconf(_SC_PAGESIZE);
}

// The child's side of start: never returns. Only calls that are safe after fork.
[[noreturn]] void become(const char* program, char* const* argv, int in, int out, int null,
                         int report, const Limits& l) {
  setpgid(0, 0);
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; s++) sigaction(s, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
#ifdef __linux__
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with kthrun, however kthrun ends
#endif
  rlim_t cpu = static_cast<rlim_t>(std::floor(l.cpu)) + 1;
  limit(RLIMIT_CPU, cpu, cpu + 1);
  rlim_t memory = static_cast<rlim_t>(l.memory);
  // Each new thread reserves a stack as large as the stack limit, and runtimes such as the JVM
  // reserve gigabytes that they never touch: the cap on reservations is 16 GiB at least, far
  // above the limit, which the watched resident memory enforces.
  rlim_t space = std::max(2 * memory + (rlim_t(1) << 30), rlim_t(16) << 30);
  limit(RLIMIT_AS, space, space);
  limit(RLIMIT_STACK, memory, memory);
  limit(RLIMIT_FSIZE, static_cast<rlim_t>(l.output), static_cast<rlim_t>(l.output));
  limit(RLIMIT_CORE, 0, 0);
  dup2(in, 0);
  dup2(out, 1);
  dup2(null, 2);
  execv(program, argv);
  int e = errno;
  if (write(report, &e, sizeof e) < 0) {
  }
  _exit(127);
}

}  // namespace

int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why) {
  int slot = 0;
  while (slot < MAX_RUNS && pids[slot]) slot++;
  if (slot == MAX_RUNS) {
    why = "too many runs at once";
    return -1;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
#ifdef __GLIBC__
  // The child's peak memory counts what it shares with kthrun until exec: kthrun gives back what it
  // freed.
  malloc_trim(0);
#endif
  int fds[5] = {-1, -1, -1, -1, -1};  // in, out, null, report's two ends
  fds[0] = open(in.c_str(), O_RDONLY | O_CLOEXEC);
  if (fds[0] < 0) {
    why = in + ": " + std::strerror(errno);
    return -1;
  }
  fds[1] = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fds[2] = open("/dev/null", O_WRONLY | O_CLOEXEC);
  auto close_all = [&] {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  };
  if (fds[1] < 0 || fds[2] < 0 || pipe2(fds + 3, O_CLOEXEC) != 0) {
    why = std::strerror(errno);
    close_all();
    return -1;
  }
  pid_t pid = fork();
  if (pid == 0) become(program.c_str(), argv.data(), fds[0], fds[1], fds[2], fds[4], limits);
  if (pid < 0) {
    why = std::strerror(errno);
    close_all();
    return -1;
  }
  setpgid(pid, pid);
  pids[slot] = pid;
  close(fds[4]);
  fds[4] = -1;
  int e = 0;
  ssize_t n;
  while ((n = read(fds[3], &e, sizeof e)) < 0 && errno == EINTR) {
  }
  close_all();
  if (n > 0) {  // exec failed: the child has ended
    pids[slot] = 0;
    waitpid(pid, nullptr, 0);
    why = std::strerror(e);
    return -1;
  }
  auto wall = std::chrono::duration<double>(limits.wall);
  deadline[slot] = Clock::now() + std::chrono::duration_cast<Clock::duration>(wall);
  memory_limit[slot] = limits.memory;
  stopped_wall[slot] = stopped_memory[slot] = false;
  return slot;
}

// How the child of slot ended, from its wait status and resource usage.
static Result result_of(int slot, int status, const struct rusage& usage) {
  Result result;
  result.cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.peak = static_cast<long long>(usage.ru_maxrss) * 1024;
  if (stopped_wall[slot]) {
    result.end = Result::wall;
  } else if (stopped_memory[slot]) {
    result.end = Result::memory;
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    result.end = Result::output;
  } else if (WIFSIGNALED(status)) {
    result.end = Result::crashed;
    const char* name = signal_name(WTERMSIG(status));
    result.cause = name ? name : "signal " + std::to_string(WTERMSIG(status));
  } else {
    result.status = WEXITSTATUS(status);
    if (result.status != 0) result.end = Result::crashed;
    result.cause = "exit status " + std::to_string(result.status);
  }
  return result;
}

int wait_any(Result& result) {
  for (int pause = 1;; pause = pause < 8 ? pause * 2 : pause) {
    bool any = false;
    for (int slot = 0; slot < MAX_RUNS; slot++) {
      pid_t pid = pids[slot];
      if (!pid) continue;
      any = true;
      siginfo_t info;
      info.si_pid = 0;
      // A peek that leaves the child a zombie: its pid is taken off the list
      // before it is reaped, so that stop_all never signals a reused pid.
      if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
        pids[slot] = 0;
        killpg(pid, SIGKILL);  // whatever it started and left behind
        int status;
        struct rusage usage;
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        result = result_of(slot, status, usage);
        return slot;
      }
      if (Clock::now() >= deadline[slot]) {
        stopped_wall[slot] = true;
        killpg(pid, SIGKILL);
      } else if (resident(pid) > memory_limit[slot]) {
        stopped_memory[slot] = true;
        killpg(pid, SIGKILL);
      }
    }
    if (!any) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
}

void stop_all() {
  for (int slot = 0; slot < MAX_RUNS; slot++)
    if (pid_t pid = pids[slot]) killpg(pid, SIGKILL);
  for (int slot = 0; slot < MAX_RUNS; slot++)
    if (pid_t pid = pids[slot]) waitpid(pid, nullptr, 0);
}

bool prepare(std::string&) { return true; }

std::vector<std::string> shortfalls(const Limits&) { return {}; }

int cores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
#endif
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace process
