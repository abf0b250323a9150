// A solution for kthrun's tests that ends in the way its first argument names:
//   ok        the right answers (a sorted array)
//   wrong     the second answer one too high      missing  the last answer left out
//   extra     one token too many                  exit3    the answers, a line on standard
//                                                          error, then exit status 3
//   loop      a CPU loop                          sleep    waits forever; writes its pid to
//                                                          the file named by argv[2], if any
//   spin S    S seconds of CPU, then the answers  alloc    touches memory without end
//   segv      writes through a null pointer       flood    writes without end
//   flood-on  writes until a write fails, ignoring SIGXFSZ as Python does, then exit status 1
//   plant     wrong from n = 4 on: the stress test's planted fault
//   touch X F touches X MiB, writes its own peak (KiB) into the file F, and ends, its input unread
//   threads   64 threads, then the answers
//   recurse M the answers found M MiB deep in recursion (default 200)
//   setsid    the answers, leaving a child in a session of its own that writes into the output
//             for 3 s                              daemon    the answers, leaving a daemon (a
//             child's child, setsid) that sleeps; both write their pid to the file argv[2]
//             (Windows: the probe again, which appends its pid to argv[2] every tenth of a
//             second for 3 s, setsid's writing into the output too)
//   noread    a line on standard error and exit status 2, its input unread
//   abort     abort() before reading anything
// Without an argument the mode is the program's own name up to its first dot ("wrong.exe"), as
// a package's submissions run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

std::vector<int> answers(int& n) {
  int m;
  std::vector<int> out;
  if (std::scanf("%d %d", &n, &m) != 2) return out;
  std::vector<std::pair<int, int>> in;  // (value, id), largest value first
  for (int i = 0; i < n + m; i++) {
    int kind, a, v = 0;
    if (std::scanf("%d %d", &kind, &a) != 2) break;
    if (kind == 1) {
      if (std::scanf("%d", &v) != 1) break;
      std::pair<int, int> p{v, a};
      in.insert(std::lower_bound(in.begin(), in.end(), p, std::greater<>()), p);
      continue;
    }
    out.push_back(a >= 1 && a <= static_cast<int>(in.size()) ? in[a - 1].second : 0);
  }
  return out;
}

volatile int sink;

// Uses about 1 KiB of stack per level.
int deep(int levels) {
  volatile char frame[1000];
  frame[0] = static_cast<char>(levels);
  int r = levels ? deep(levels - 1) : 0;
  return r + frame[0] - static_cast<char>(levels);
}

std::string named_mode(const std::string& self) {
  std::string name = self.substr(self.find_last_of("/\\") + 1);
  return name.substr(0, name.find('.'));
}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void write_pid(const char* name) {
  if (std::FILE* f = std::fopen(name, "w"))
    std::fprintf(f, "%d\n", static_cast<int>(getpid())), std::fclose(f);
}

// Writes the process's own peak resident memory, as Linux counts it since the exec (VmHWM, in
// KiB), into the file name; nothing where there is no /proc.
void own_peak(const char* name) {
  char line[256];
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0)
      if (std::FILE* g = std::fopen(name, "w"))
        std::fprintf(g, "%ld\n", std::atol(line + 6)), std::fclose(g);
  std::fclose(f);
}

#ifndef _WIN32
// A child that outlives the program: in a session of its own, and with daemon a child's child.
// Its pid goes into the file pid_file before the program goes on.
void leave_behind(bool daemon, const char* pid_file) {
  std::fflush(stdout);
  int ends[2];
  if (pipe(ends) != 0) return;
  if (fork() != 0) {
    int pid = 0;
    close(ends[1]);
    if (read(ends[0], &pid, sizeof pid) == sizeof pid && pid_file)
      if (std::FILE* f = std::fopen(pid_file, "w")) std::fprintf(f, "%d\n", pid), std::fclose(f);
    return;
  }
  if (daemon && fork() != 0) _exit(0);
  setsid();
  int pid = static_cast<int>(getpid());
  if (write(ends[1], &pid, sizeof pid) < 0) _exit(1);
  for (int i = 0; i < 30; i++) {
    usleep(100000);
    if (!daemon && write(1, "999\n", 4) < 0) _exit(1);
  }
  _exit(0);
}
#else
// A child that outlives the program: the probe again, left running (not waited for) with the
// same standard output; it appends a line to pid_file every tenth of a second for 3 s, and
// without daemon writes into the output too.
void leave_behind(bool daemon, const char* pid_file, const char* self) {
  std::fflush(stdout);
  _spawnl(_P_NOWAIT, self, self, daemon ? "stay" : "stay-writing", pid_file ? pid_file : "-",
          nullptr);
}

void stay(bool writing, const char* pid_file) {
  for (int i = 0; i < 30; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::strcmp(pid_file, "-") != 0)
      if (std::FILE* f = std::fopen(pid_file, "a"))
        std::fprintf(f, "%d\n", static_cast<int>(getpid())), std::fclose(f);
    if (writing) std::fputs("999\n", stdout), std::fflush(stdout);
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : named_mode(argv[0]);
  if (mode == "loop")
    for (;;) sink = sink + 1;
  if (mode == "sleep") {
    if (argc > 2) write_pid(argv[2]);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (mode == "alloc")
    for (;;) {
      char* p = static_cast<char*>(std::malloc(1 << 20));
      if (!p) return 4;
      std::memset(p, 1, 1 << 20);
    }
  if (mode == "flood")
    for (;;) std::fputs("1 2 3 4 5 6 7 8 9 10\n", stdout);
  if (mode == "flood-on") {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    while (std::fputs("1 2 3 4 5 6 7 8 9 10\n", stdout) >= 0) {
    }
    return 1;
  }
#ifdef _WIN32
  if (mode == "stay" || mode == "stay-writing") {
    stay(mode == "stay-writing", argc > 2 ? argv[2] : "-");
    return 0;
  }
#endif
  if (mode == "noread") {
    std::fputs("probe: first\nprobe: cannot open its script\n", stderr);
    return 2;
  }
  if (mode == "abort") std::abort();
  if (mode == "touch") {
    std::size_t bytes = static_cast<std::size_t>(argc > 2 ? std::atof(argv[2]) : 1) << 20;
    char* p = static_cast<char*>(std::malloc(bytes));
    if (!p) return 4;
    std::memset(p, 1, bytes);
    sink = p[bytes / 2];
    if (argc > 3) own_peak(argv[3]);
    return 0;
  }
  if (mode == "segv") {
    int* volatile p = nullptr;
    *p = 1;
  }
  if (mode == "spin") {
    double until = argc > 2 ? std::atof(argv[2]) : 0;
    while (cpu_seconds() < until) sink = sink + 1;
  }
  int n = 0;
  std::vector<int> a = answers(n);
  if (mode == "recurse" && !a.empty()) a[0] += deep((argc > 2 ? std::atoi(argv[2]) : 200) * 1024);
#ifndef _WIN32  // MinGW's win32 thread model has no std::thread; the case is Linux's stack limit
  if (mode == "threads") {  // all at once, each with its stack reserved
    std::vector<std::thread> t;
    std::atomic<int> started{0};
    for (int i = 0; i < 64; i++)
      t.emplace_back([&] {
        started++;
        while (started < 64) std::this_thread::yield();
      });
    for (std::thread& x : t) x.join();
  }
  if (mode == "setsid" || mode == "daemon")
    leave_behind(mode == "daemon", argc > 2 ? argv[2] : nullptr);
#else
  if (mode == "setsid" || mode == "daemon")
    leave_behind(mode == "daemon", argc > 2 ? argv[2] : nullptr, argv[0]);
#endif
  if (mode == "wrong" && a.size() > 1) a[1]++;
  if (mode == "missing" && !a.empty()) a.pop_back();
  if (mode == "extra") a.push_back(7);
  if (mode == "plant" && n >= 4 && !a.empty()) a[0]++;
  for (int x : a) std::printf("%d\n", x);
  if (mode == "exit3") std::fputs("probe: first\nprobe: exits with 3\n", stderr);
  return mode == "exit3" ? 3 : 0;
}
