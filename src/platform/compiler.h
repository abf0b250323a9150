#pragma once
// Running a program to its end with its messages kept (kthrun's compilers),
// and the console's width, colours and environment variables that kthrun
// reads: one file per system (compiler_posix.cpp, compiler_windows.cpp).
#include <cstdio>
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

// The columns of the terminal or console that stream writes to; 0 when none.
int console_columns(std::FILE* stream);

// Whether the terminal or console that stream writes to shows ANSI colours
// (switched on where the console needs that); false without one.
bool console_colours(std::FILE* stream);

// An environment variable's value in UTF-8; false when it is not set.
bool variable(const char* name, std::string& value);

}  // namespace process
