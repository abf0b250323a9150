#pragma once
// What kthcheck and kthpack share at their edges: arguments, paths and output
// as UTF-8 on Linux and Windows alike, messages, and --help and --version.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tool {

extern const char* program;  // the name that starts every message, such as "kthcheck"

// The program's work, given its arguments (after its own name) as UTF-8; entry.cpp calls it.
int run(const std::vector<std::string>& args);

// A path from a UTF-8 name, and back; on Windows paths are wide, so that any name works.
std::filesystem::path path(const std::string& name);
std::string name(const std::filesystem::path& path);
std::FILE* open(const std::filesystem::path& path, const char* mode);

// Writes UTF-8 text: as bytes to a file or pipe, as wide characters to a Windows console.
void print(std::FILE* stream, const std::string& text);
// The text with each '/' as '\\' on Windows, as is elsewhere: for the parts of a
// path that a program adds to a name, and for help texts that show paths.
std::string native(std::string text);

// "PROGRAM: what" on standard error.
void complain(const std::string& what);

// When an argument anywhere is --help, -h (on Windows also /?) or --version:
// prints the usage or "PROGRAM VERSION" on standard output and gives the exit
// status (2 when that write fails). Otherwise -1.
int standard_option(const std::vector<std::string>& args, const std::string& usage);

}  // namespace tool
