#pragma once
// Running programs under limits, on Linux and Windows alike: one source file
// per system (process_posix.cpp, process_windows.cpp) behind this header.
// Names are UTF-8. Runs go on side by side, up to MAX_RUNS at once.
#include <cstdio>
#include <string>
#include <vector>

namespace process {

constexpr int MAX_RUNS = 64;

struct Limits {
  double cpu = 2;        // seconds of CPU time; the system stops the program a second or so after
  double wall = 5;       // seconds from the start; the program is stopped there
  long long memory = 0;  // bytes of resident memory; the program is stopped past it
  long long output = 0;  // bytes of standard output; writing past it fails or stops the program
};

struct Result {
  enum End { exited, crashed, wall, memory, output } end = exited;
  int status = 0;      // the exit status, when it exited
  std::string cause;   // when it crashed: "exit status 3", "SIGSEGV", "0xC00000FD stack overflow"
  double cpu = 0;      // seconds of CPU time, user and system
  long long peak = 0;  // bytes of peak resident memory
};

// The program that a command's first word names: as given when it names a
// folder; else from the working folder when it is there, else from the PATH.
// "" and why when there is none.
std::string locate(const std::string& word, std::string& why);

// Starts the located program with these arguments (after its name), standard
// input from the file in, standard output into the file out (truncated), and
// standard error discarded. The run's number (0 .. MAX_RUNS-1), or -1 with the
// system's reason.
int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why);

// Waits until a run ends, stopping those that pass the wall clock or the
// memory limit meanwhile: the run's number and how it went; -1 when none runs.
int wait_any(Result& result);

// Ends every run at once, with whatever it started, and waits until they are
// gone. Safe in a signal handler and from another thread.
void stop_all();

// The processors that this process may use.
int cores();

}  // namespace process
