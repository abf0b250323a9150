#pragma once
// Copies of this program that run beside it, each fed through a pipe on its
// standard input and heard through a pipe on its standard error (standard
// output goes to the null device): one source file per system
// (children_posix.cpp, children_windows.cpp) behind this header.
#include <string>
#include <vector>

namespace platform {

constexpr int MAX_CHILDREN = 1024;

// Starts this program again with these arguments (after its name); the
// child's number, or -1 with the system's reason.
int start_child(const std::vector<std::string>& args, std::string& why);
// Writes all of the text to the child's standard input; false when it is gone.
bool send_child(int child, const std::string& text);
// The next line of the child's standard error, without its line end; false
// at its end (the child has ended or closed it).
bool read_child(int child, std::string& line);
// Ends every child at once and waits until they are gone. Safe in a signal
// handler and from the handler's thread on Windows.
void stop_children();
// Puts the null device on standard output, so that no file stays open there.
bool detach_stdout();

}  // namespace platform
