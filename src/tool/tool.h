#pragma once
// What the programs share at their edges: arguments, paths and output as UTF-8
// on Linux and Windows alike, messages, and --help and --version.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

extern const char* program;  // the name that starts every message, such as "kthcheck"

// The program's work, given its arguments (after its own name) as UTF-8; entry.cpp calls it.
int run(const std::vector<std::string>& args);

// How a program ends when memory runs out before its run handles it, or when
// --help or --version cannot be written: the text after "PROGRAM: " and the exit
// status. Each program defines its own beside its run().
struct Ending {
  const char* out_of_memory;
  int status;
};
extern const Ending ending;

// A path from a UTF-8 name, and back; on Windows paths are wide, so that any name works.
std::filesystem::path path(const std::string& name);
std::string name(const std::filesystem::path& path);

// "PROGRAM: what" as one line on standard error, in one write: the way out of
// every message of the four programs (kthgen's notes and failures too). A line
// of up to 512 bytes is written without allocating, out of memory's among them.
void complain(std::string_view what);
// The same line as text, for the messages that a run holds back to write later.
std::string message(std::string_view what);

// The text as a message shows it: printable ASCII (space to ~) as it is, every
// other byte as \xHH, so that '\x01' or "7\xEF" names each byte exactly.
std::string printable(const std::string& text);

// When an argument anywhere is --help, -h (on Windows also /?, /h and -?) or
// --version: prints the usage or "PROGRAM VERSION" on standard output and gives
// the exit status (ending.status when that write fails). Otherwise -1.
int standard_option(const std::vector<std::string>& args, const std::string& usage);

}  // namespace tool
