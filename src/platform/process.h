#pragma once
// Running programs under limits, on Linux and Windows alike: one source file
// per system (process_posix.cpp, process_windows.cpp) behind this header;
// finding a program and splitting a command line in locate_*.cpp and command.cpp.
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

// How a run ended, as the system tells it.
enum class Ending {
  exited,        // by itself, with its status (0 or another)
  crashed,       // by a signal or an exception, named by the cause
  cpu_limit,     // stopped at the CPU limit, by kthrun or by the system
  wall_clock,    // stopped at the wall clock
  memory_limit,  // stopped past the memory limit
  output_limit,  // stopped at the output limit
  stopped,       // ended by stop_all
  not_loaded,    // never ran: the system could not load it (on Windows a DLL or an entry point
                 // not found, a bad image), the cause in the system's words
};

// A finished run: how it ended and what it used.
struct Outcome {
  Ending ending = Ending::exited;
  int status = 0;            // the exit status, when it exited
  std::string cause;         // "SIGSEGV", "0xC00000FD stack overflow", "its keeper was killed"
  double cpu = 0;            // seconds of CPU time, user and system
  long long peak = 0;        // bytes of peak resident memory
  bool cpu_measured = true;  // false where the system shows no CPU time of another process:
                             // cpu is then the wall time from its start to its end
  bool read_input = true;    // false when it ended with nothing of its standard input read
  std::string error_line;    // the last line of its standard error (its last 4 KiB kept), or ""
};

// Gets running ready; on Linux starts the small launcher that every run is
// started by, so that no run counts kthrun's memory. Called before the
// program reads or allocates much; false with why.
bool prepare(std::string& why);

// Whether the system shows the CPU time of another process (Wine does not, which
// prepare() finds out): where it does not, Outcome::cpu is the run's wall time,
// and runs are to go one at a time.
bool measures_cpu();

// The limits below what these limits need that the system lets no run have
// (a shell's hard limit): one sentence each, naming the limit, its value and
// the command that lifts it. Empty when every limit can be set.
std::vector<std::string> shortfalls(const Limits& limits);

// The program that a command's first word names: as given when it names a
// folder; else from the working folder when it is there, else from the PATH.
// "" and why when there is none.
std::string locate(const std::string& word, std::string& why);

// Whether the located program can be started: "" or why ("is a folder",
// "Permission denied", "its interpreter /usr/bin/python9: No such file or directory").
std::string startable(const std::string& path);

// A command line split into words as this system's shell or C runtime would
// (POSIX shell quoting on Linux, the C runtime's rules on Windows); false with
// why when a quote is left open.
bool split(const std::string& command, std::vector<std::string>& words, std::string& why);
// One word quoted, where it must be, so that split gives it back whole.
std::string quoted(const std::string& word);

// Both rule sets, for split and quoted on each system and for the tests.
bool split_posix(const std::string& command, std::vector<std::string>& words, std::string& why);
bool split_windows(const std::string& command, std::vector<std::string>& words, std::string& why);
std::string quoted_posix(const std::string& word);
std::string quoted_windows(const std::string& word);

// Starts the located program with these arguments (after its name), standard
// input from the file in, standard output into the file out (created new or
// truncated), and standard error kept only in its last 4 KiB. The run's number
// (0 .. MAX_RUNS-1), or -1 with the system's reason.
int start(const std::string& program, const std::vector<std::string>& args, const std::string& in,
          const std::string& out, const Limits& limits, std::string& why);

// Waits until a run ends, stopping those that pass the wall clock or the
// memory limit meanwhile, and ends whatever the run left behind: the run's
// number and how it went; -1 when none runs.
int wait_any(Outcome& outcome);

// Ends every run at once, with whatever it started, and waits until they are
// gone. Safe in a signal handler and from another thread.
void stop_all();

}  // namespace process
