#pragma once
// Running a program to its end with its messages kept (kthrun's compilers):
// one file per system (compiler_posix.cpp, compiler_windows.cpp).
#include <string>
#include <vector>

namespace process {

// Runs the located program with these arguments (after its name), standard
// input empty, standard output and error both into the file log (truncated),
// and waits for its end: its exit status (128 + the signal's number when a
// signal ended it), or -1 with the system's reason when it cannot be started.
int run_to_end(const std::string& program, const std::vector<std::string>& args,
               const std::string& log, std::string& why);

// Ends the program that run_to_end waits for, if any. Safe in a signal handler.
void stop_run_to_end();

}  // namespace process
