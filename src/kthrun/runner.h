#pragma once
// What the set's run and the stress run share: the limits of a run, its
// verdict, and the temporary files that the programs write into.
#include <string>
#include <vector>

#include "../platform/process.h"

// How one run went, from the process's result to the words printed. Its kinds in the order in
// which they are judged: the first that holds is the verdict.
struct Verdict {
  enum Kind { wall, cpu_limit, memory, output, crashed, wrong, accepted } kind = accepted;
  std::string
      text;        // "accepted", "wrong answer (line 17: expected 4, got 9)", "time limit (2.31 s)"
  double cpu = 0;  // seconds
  long long peak = 0;        // bytes
  bool stopped = false;      // stopped by a limit before it ended by itself
  bool cpu_measured = true;  // false where the system shows no CPU time of another process
  bool unread = false;       // it exited with a status before reading any of its input
  std::string error_line;    // the last line of its standard error, or ""
  bool by_time() const { return kind == wall || kind == cpu_limit; }
};

// The limits of one run: CPU seconds, MiB of memory, and the answers' size for the output limit.
process::Limits run_limits(double cpu, long long memory_mib, std::size_t answers_size);

// Judges a finished run from its result and the output file that it wrote.
Verdict judge_run(const process::Result& r, const std::string& out_file, const std::string& answers,
                  const process::Limits& limits);

// Says once each limit that the shell keeps below what a run needs (setup.cpp).
void say_shortfalls(double time_limit, long long memory_mib, std::size_t answers_size);

// Finds the program that a PROGRAM names, checked startable: a file named so, blanks and all,
// else the command line split as the system's shell would; "" with its path and arguments,
// or why not.
std::string find_program(const std::string& command, std::string& path,
                         std::vector<std::string>& args);

// Makes a new folder in the system's temporary folder, registered for
// removal on an interrupt; "" and why when it cannot.
std::string make_temp_folder(std::string& why);
// Creates an empty file, registered for removal; false with why.
bool make_temp_file(const std::string& name, std::string& why);
// Removes what make_temp_* made and registered.
void remove_temp();

// "0.42 s", "12.3 MiB".
std::string seconds_text(double s);
std::string mib_text(long long bytes);
