// The entry point of kthcheck and kthpack: hands tool::run the arguments as UTF-8.
// On Windows they come as wide strings (wmain, linked with -municode), so that a
// name outside the ANSI code page arrives intact.
#include "tool.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) args.push_back(tool::name(argv[i]));
  return tool::run(args);
}
#else
int main(int argc, char** argv) { return tool::run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
