#include "tool.h"

#include <cerrno>
#include <cstring>

#include "../platform/system.h"

namespace fs = std::filesystem;

namespace tool {

const char* program = "";

fs::path path(const std::string& name) { return fs::u8path(name); }
std::string name(const fs::path& path) { return path.u8string(); }

void complain(const std::string& what) {
  platform::print(stderr, std::string(program) + ": " + what + "\n");
}

}  // namespace tool
