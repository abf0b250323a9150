#pragma once
// The start that every program shares (entry.cpp), and the arguments as each
// system gives them (entry_posix.cpp: main; entry_windows.cpp: wmain).
#include <string>
#include <vector>

namespace tool {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> arguments();
// Sets memory aside, names the program and calls run() on the arguments; out of
// memory ends the run as the program's `ending` says.
int enter();

}  // namespace tool
