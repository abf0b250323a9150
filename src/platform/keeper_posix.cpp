// The keeper of one run on Linux: a child subreaper that starts the program,
// watches its wall clock and resident memory, keeps the last bytes of its
// standard error, and once it ends, ends and reaps every process left of the
// run (its group, and every orphan, whatever its session) before it reports.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher_posix.h"

namespace process {
namespace {

using Clock = std::chrono::steady_clock;

// The child's side: never returns. Only calls that are safe after fork.
[[noreturn]] void become(const char* program, char* const* argv, const int std_fds[3], int report,
                         const Limits& l) {
  setpgid(0, 0);
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; s++) sigaction(s, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // ends with its keeper, however the keeper ends
  set_limits(l);
  for (int fd = 0; fd < 3; fd++) dup2(std_fds[fd], fd);  // each one above 2: dup2 clears CLOEXEC
  execv(program, argv);
  int e = errno;
  if (write(report, &e, sizeof e) < 0) {
  }
  _exit(127);
}

// Resident bytes of a running process, from /proc; 0 when unknown.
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

// Sends SIGKILL to every process whose parent is this one, from /proc.
void kill_children() {
  DIR* d = opendir("/proc");
  if (!d) return;
  while (dirent* e = readdir(d)) {
    char name[300], text[512];
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::snprintf(name, sizeof name, "/proc/%s/stat", e->d_name);
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    text[n > 0 ? n : 0] = '\0';
    const char* after = std::strrchr(text, ')');  // the name may hold anything
    int parent = 0;
    if (after && std::sscanf(after + 1, " %*c %d", &parent) == 1 && parent == getpid())
      kill(std::atoi(e->d_name), SIGKILL);
  }
  closedir(d);
}

// Ends the program's group and then every orphan of the run, until none is left.
void end_all(pid_t group) {
  killpg(group, SIGKILL);
  for (;;) {
    int r;
    while ((r = waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (r < 0 && errno == ECHILD) return;
    kill_children();
    usleep(1000);
  }
}

// Reads what the program wrote to standard error, keeping the last TAIL bytes: 1 when it read
// some, 0 when there is none for now, -1 at the end.
int read_tail(int fd, Ended& e) {
  char chunk[TAIL];
  ssize_t n = read(fd, chunk, sizeof chunk);
  if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  int keep = std::min(e.tail_size, TAIL - static_cast<int>(n));
  std::memmove(e.tail, e.tail + e.tail_size - keep, keep);
  std::memcpy(e.tail + keep, chunk, n);
  e.tail_size = keep + static_cast<int>(n);
  return 1;
}

// Watches the program until it ends, stopping it at the wall clock, the memory limit, or when
// kthrun ends the run; then reaps it into e.
void watch(pid_t pid, const Limits& l, int err, int link, Ended& e) {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(l.wall));
  fcntl(err, F_SETFL, O_NONBLOCK);
  for (int pause = 1;; pause = pause < 8 ? pause * 2 : pause) {
    siginfo_t info;
    info.si_pid = 0;
    // A peek that leaves it a zombie, so that its group's id stays its own until killpg below.
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    if (e.stopped == Ending::exited && Clock::now() >= deadline) e.stopped = Ending::wall_clock;
    if (e.stopped == Ending::exited && resident(pid) > l.memory) e.stopped = Ending::memory_limit;
    pollfd p[2] = {{err, POLLIN, 0}, {link, POLLIN, 0}};
    if (poll(p, 2, pause) > 0) {
      int got = 1;
      for (int reads = 0; p[0].revents && got > 0 && reads < 16; reads++) got = read_tail(err, e);
      if (got < 0) err = -1;  // its end: poll passes over a negative descriptor
      if (p[1].revents && e.stopped == Ending::exited)
        e.stopped = Ending::stopped;  // kthrun's stop
    }
    if (e.stopped != Ending::exited) killpg(pid, SIGKILL);
  }
  killpg(pid, SIGKILL);
  struct rusage u;
  while (wait4(pid, &e.status, 0, &u) < 0 && errno == EINTR) {
  }
  e.cpu = u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  e.peak = static_cast<long long>(u.ru_maxrss) * 1024;
}

// Starts the program with its standard streams: input and output from fds, standard error into
// a pipe whose reading end goes to err. Its pid, or -1 with s.error.
pid_t start_program(char* const* argv, const Limits& l, const int fds[3], int& err, Started& s) {
  int err_pipe[2], exec_report[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0 || pipe2(exec_report, O_CLOEXEC) != 0) {
    s.error = errno;
    return -1;
  }
  int std_fds[3] = {fds[0], fds[1], err_pipe[1]};
  pid_t pid = fork();
  if (pid == 0) become(argv[0], argv, std_fds, exec_report[1], l);
  if (pid < 0) {
    s.error = errno;
    return -1;
  }
  setpgid(pid, pid);
  close(err_pipe[1]), close(exec_report[1]);
  ssize_t n;
  while ((n = read(exec_report[0], &s.error, sizeof s.error)) < 0 && errno == EINTR) {
  }
  if (n > 0) {  // the exec failed: it has ended
    waitpid(pid, nullptr, 0);
    return -1;
  }
  err = err_pipe[0];
  return pid;
}

}  // namespace

void keep(const char* request, std::size_t size, const int fds[3]) {
  std::signal(SIGCHLD, SIG_DFL);
  prctl(PR_SET_CHILD_SUBREAPER, 1);  // the run's orphans come to this process
  Request r;
  std::memcpy(&r, request, sizeof r);
  std::vector<char*> argv;
  for (std::size_t at = sizeof r; at < size && static_cast<int>(argv.size()) < r.words;
       at += std::strlen(request + at) + 1)
    argv.push_back(const_cast<char*>(request + at));
  argv.push_back(nullptr);
  Started s;
  int err = -1;
  pid_t pid = -1;
  if (argv.size() < 2 || request[size - 1] != '\0')
    s.error = EINVAL;
  else
    pid = start_program(argv.data(), r.limits, fds, err, s);
  close(fds[1]);
  if (write(fds[2], &s, sizeof s) < 0 || pid < 0) _exit(0);
  Ended e;
  watch(pid, r.limits, err, fds[2], e);
  e.read_input = lseek(fds[0], 0, SEEK_CUR) != 0;  // the offset that it shared with the program
  end_all(pid);
  while (read_tail(err, e) > 0) {
  }
  if (write(fds[2], &e, sizeof e) < 0) {
  }
  _exit(0);
}

}  // namespace process
