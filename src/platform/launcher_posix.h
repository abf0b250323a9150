#pragma once
// Between kthrun and its launcher on Linux: the launcher is a small process
// forked before kthrun grows, which forks a keeper for each run; the keeper
// starts the program, watches it, and reports how it ended. So no run counts
// kthrun's memory, and each run's orphans are known as the keeper's own.
#include <sys/types.h>

#include <string>

#include "process.h"

namespace process {

// A run asked of the launcher, followed by the program's path and arguments,
// each ending in '\0'; with it go the descriptors of the input, the output
// and the keeper's end of the run's link (a socket): the keeper reports on it,
// and stops the run when kthrun shuts its own end or ends.
struct Request {
  Limits limits;
  int words = 0;
};

// The keeper's first word on the link: the errno of the program's start (0: it runs).
struct Started {
  int error = 0;
};

constexpr int TAIL = 4096;  // the bytes of standard error kept, the last ones

// The keeper's last word, once the program and everything it left have ended.
struct Ended {
  int status = 0;      // the wait status
  double cpu = 0;      // seconds, user and system
  long long peak = 0;  // bytes of peak resident memory
  Ending stopped =
      Ending::exited;  // wall_clock, memory_limit or stopped: why the keeper stopped it
  bool read_input = true;
  int tail_size = 0;
  char tail[TAIL];
};

// The launcher's loop on its end of the socket, until kthrun ends: never returns.
[[noreturn]] void launch(int socket, pid_t parent);

// The keeper of one run, from its request and the descriptors of its input,
// output and link: starts the program, watches it, ends whatever it leaves
// and reports. Never returns.
[[noreturn]] void keep(const char* request, std::size_t size, const int fds[3]);

// How the run ended, from the keeper's report and the run's limits (exit_posix.cpp).
Outcome outcome_of(const Ended& e, const Limits& limits);

// Sets the limits of the program that is about to exec (after fork: no allocation).
void set_limits(const Limits& limits);

// The CPU seconds at which the system stops the program (SIGXCPU), as set_limits sets it.
double cpu_cap(const Limits& limits);

// The note for a crash by this signal that a lowered hard limit explains, or "".
std::string crash_note(int signal, const Limits& limits);

}  // namespace process
