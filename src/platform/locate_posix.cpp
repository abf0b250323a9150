// Finding the program that kthrun is to run: the working folder, then the PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "process.h"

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
      why = std::strerror(errno);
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

}  // namespace process
