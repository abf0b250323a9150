// wmain on Windows (linked with -municode): the arguments come as wide strings,
// so that a name outside the ANSI code page arrives intact.
#include "../platform/wide_windows.h"
#include "entry.h"

namespace {
int count;
wchar_t** given;
}  // namespace

std::vector<std::string> tool::arguments() {
  std::vector<std::string> args;
  for (int i = 1; i < count; i++) args.push_back(platform::narrow(given[i]));
  return args;
}

int wmain(int argc, wchar_t** argv);  // the entry point that -municode links in

int wmain(int argc, wchar_t** argv) {
  count = argc, given = argv;
  return tool::enter();
}
