// What the programs share at their edges (tool.h): UTF-8 paths, the line on
// standard error that every message is, and bytes as a message shows them.
#include "tool.h"

#include "../platform/system.h"

namespace fs = std::filesystem;

namespace tool {

const char* program = "";

fs::path path(const std::string& name) { return fs::u8path(name); }
std::string name(const fs::path& path) { return path.u8string(); }

void complain(const std::string& what) {
  platform::print(stderr, std::string(program) + ": " + what + "\n");
}

std::string printable(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F)
      out += static_cast<char>(c);
    else
      out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
  }
  return out;
}

}  // namespace tool
