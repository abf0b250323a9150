#pragma once
// What the set's run and the stress run share: the limits of a run, its
// verdict (verdict.cpp), and the temporary files that the programs write into.
#include <string>
#include <vector>

#include "../platform/process.h"

// How one run went, from the process's outcome to the words printed.
struct Verdict {
  // The kinds in the order in which they are judged: the first that holds is the verdict.
  enum Kind { wall_clock, time_limit, memory_limit, output_limit, crashed, wrong_answer, accepted };
  Kind kind = accepted;
  std::string detail;    // the words' brackets: "2.31 s", "line 17: expected 4, got 9", "SIGSEGV"
  double cpu = 0;        // seconds
  long long peak = 0;    // bytes
  bool stopped = false;  // stopped by a limit before it ended by itself
  bool cpu_measured = true;  // false where the system shows no CPU time of another process
  bool unread = false;       // it exited with a status before reading any of its input
  std::string error_line;    // the last line of its standard error, or ""
  bool by_time() const { return kind == wall_clock || kind == time_limit; }
  // "accepted", "wrong answer (line 17: expected 4, got 9)", "time limit (2.31 s)".
  std::string words() const;
  // The detail in brackets, and a crash's last line of standard error: "(exit status 2): usage".
  std::string reason() const;
  // The short form in the table: "OK", "TL*", "WA".
  const char* short_form() const;
};

// The limits of one run: CPU seconds, MiB of memory, and the answers' size for the output limit.
process::Limits run_limits(double cpu, long long memory_mib, std::size_t answers_size);

// Judges a finished run from its outcome and the output that it wrote (got: its first bytes, up to
// the output limit and one more).
Verdict verdict_of(const process::Outcome& outcome, const process::Limits& limits,
                   const std::string& answers, const std::string& got);
// The same, with the output read from the file that the run wrote.
Verdict judge_run(const process::Outcome& outcome, const std::string& out_file,
                  const std::string& answers, const process::Limits& limits);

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

// A run's time: "0.42 s" of CPU, or "0.42 s of wall clock" where the system shows no CPU time.
std::string time_text(const Verdict& v);
// "0.42 s", "12.3 MiB".
std::string seconds_text(double s);
std::string mib_text(long long bytes);
