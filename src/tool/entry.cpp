// The entry point of kthcheck and kthpack: hands tool::run the arguments as UTF-8.
// On Windows they come as wide strings (wmain, linked with -municode), so that a
// name outside the ANSI code page arrives intact.
#include <cstdio>
#include <new>

#include "../interrupt/interrupt.h"
#include "../interrupt/reserve.h"
#include "tool.h"

namespace {

// Out of memory ends the run with status 2 after the lines printed so far. What
// the run created goes; the way out allocates nothing.
int out_of_memory() {
  interrupt::block();
  interrupt::remove_paths();
  std::fflush(stdout);  // the lines so far come first where both streams go to one file
  std::fputs(tool::program, stderr);
  std::fputs(": out of memory\n", stderr);
  return 2;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  tool::program = KTH_PROGRAM;  // for a message before run() names it
  if (!reserve::set_aside()) return out_of_memory();
  try {
    std::vector<std::string> args;
    for (int i = 1; i < argc; i++) args.push_back(tool::name(argv[i]));
    return tool::run(args);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}
#else
int main(int argc, char** argv) {
  tool::program = KTH_PROGRAM;  // for a message before run() names it
  if (!reserve::set_aside()) return out_of_memory();
  try {
    return tool::run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}
#endif
