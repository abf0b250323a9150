// Finding the program that kthrun is to run (the working folder, then the
// PATH), whether it can start, and the shell's way of splitting a command.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "process.h"
#include "system.h"

namespace process {
namespace {

bool executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string locate(const std::string& word, std::string& why) {
  struct stat st;
  bool folder = word.find('/') != std::string::npos;
  if (!folder && stat(("./" + word).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return "./" + word;
  if (folder) {
    if (stat(word.c_str(), &st) != 0) {
      why = platform::error_text(errno);
      return "";
    }
    return word;
  }
  const char* list = std::getenv("PATH");
  std::string dirs = list ? list : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string dir = dirs.substr(from, to - from);
    std::string path = (dir.empty() ? "." : dir) + "/" + word;
    if (executable(path)) return path;
    from = to + 1;
  }
  why = "not in the working folder nor on the PATH";
  return "";
}

namespace {

// The interpreter that a script's first line names ("" for none), and for
// "#!/usr/bin/env NAME" the NAME it looks up.
std::string interpreter(const std::string& path, std::string& looked_up) {
  std::ifstream f(path, std::ios::binary);
  std::string line;
  if (!std::getline(f, line) || line.compare(0, 2, "#!") != 0) return "";
  std::size_t from = line.find_first_not_of(" \t", 2);
  if (from == std::string::npos) return "";
  std::size_t to = line.find_first_of(" \t\r", from);
  std::string name = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, "/env") == 0 &&
      to != std::string::npos) {
    std::size_t a = line.find_first_not_of(" \t", to);
    std::size_t b = a == std::string::npos ? a : line.find_first_of(" \t\r", a);
    if (a != std::string::npos && line[a] != '-') looked_up = line.substr(a, b - a);
  }
  return name;
}

}  // namespace

std::string startable(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return platform::error_text(errno);
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a file";
  if (access(path.c_str(), X_OK) != 0) return platform::error_text(errno);
  std::string looked_up, name = interpreter(path, looked_up), why;
  if (name.empty()) return "";
  if (access(name.c_str(), X_OK) != 0)
    return "its interpreter " + name + ": " + platform::error_text(errno);
  if (!looked_up.empty() && looked_up.find('/') == std::string::npos &&
      locate(looked_up, why).empty())
    return "its interpreter " + looked_up + ": " + why;
  return "";
}

bool split(const std::string& command, std::vector<std::string>& words, std::string& why) {
  return split_posix(command, words, why);
}

std::string quoted(const std::string& word) { return quoted_posix(word); }

}  // namespace process
