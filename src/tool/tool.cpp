// What the programs share at their edges (tool.h): UTF-8 paths, the line on
// standard error that every message is, and bytes as a message shows them.
#include "tool.h"

#include <cstring>

#include "../platform/system.h"

namespace fs = std::filesystem;

namespace tool {

const char* program = "";

fs::path path(const std::string& name) { return fs::u8path(name); }
std::string name(const fs::path& path) { return path.u8string(); }

void complain(std::string_view what) {
  char line[512];
  std::size_t at = std::strlen(program), size = at + 2 + what.size() + 1;
  if (size > sizeof line) return platform::print(stderr, message(what));
  std::memcpy(line, program, at);
  std::memcpy(line + at, ": ", 2);
  std::memcpy(line + at + 2, what.data(), what.size());
  line[size - 1] = '\n';
  platform::print(stderr, std::string_view(line, size));
}

std::string message(std::string_view what) {
  return std::string(program) + ": " + std::string(what) + "\n";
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
