// Linux's side of the console's width and colours and the environment (system.h).
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "system.h"

namespace platform {

int console_columns(std::FILE* stream) {
  struct winsize w = {};
  if (!isatty(fileno(stream)) || ioctl(fileno(stream), TIOCGWINSZ, &w) != 0) return 0;
  return w.ws_col;
}

bool console_colours(std::FILE* stream) {
  const char* term = std::getenv("TERM");
  return isatty(fileno(stream)) && term && *term && std::strcmp(term, "dumb") != 0;
}

bool variable(const char* name, std::string& value) {
  const char* v = std::getenv(name);
  if (v) value = v;
  return v != nullptr;
}

}  // namespace platform
