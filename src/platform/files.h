#pragma once
// File operations that differ between Linux and Windows (files_posix.cpp,
// files_windows.cpp). Names are UTF-8.
#include <cstdio>
#include <string>

namespace files {

// Creates a new file for writing in binary mode; null when that fails, with
// errno EEXIST when the name exists, whatever it is.
std::FILE* create_new(const std::string& name);

}  // namespace files
