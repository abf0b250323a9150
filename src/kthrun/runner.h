#pragma once
// What the set's run and the stress run share: the limits of a run, its
// verdict, and the temporary files that the programs write into.
#include <string>
#include <vector>

#include "../platform/process.h"

struct Verdict {
  enum Kind { accepted, wrong, too_slow, memory, crashed, output } kind = accepted;
  std::string
      text;        // "accepted", "wrong answer (line 17: expected 4, got 9)", "time limit (2.31 s)"
  double cpu = 0;  // seconds
  long long peak = 0;    // bytes
  bool stopped = false;  // stopped by a limit before it ended by itself
};

// The limits of one run: CPU seconds, MiB of memory, and the answers' size for the output limit.
process::Limits run_limits(double cpu, long long memory_mib, std::size_t answers_size);

// Judges a finished run from its result and the output file that it wrote.
Verdict judge_run(const process::Result& r, const std::string& out_file, const std::string& answers,
                  const process::Limits& limits);

// A command line split at blanks: the program's word first, then its arguments.
std::vector<std::string> split_command(const std::string& command);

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
