// The start of every program: the memory reserve, the program's name for its
// messages, then tool::run on the arguments as UTF-8; and --help and --version.
#include "entry.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "../interrupt/interrupt.h"
#include "../interrupt/reserve.h"
#include "../platform/system.h"
#include "options.h"
#include "tool.h"
#include "version.h"

namespace {

// Out of memory ends the run after the lines printed so far. What the run
// created goes; the way out allocates nothing.
int out_of_memory() {
  interrupt::block();
  interrupt::remove_paths();
  std::fflush(stdout);  // the lines so far come first where both streams go to one file
  tool::complain(tool::ending.out_of_memory);
  return tool::ending.status;
}

// Writes text on standard output; the exit status: 0, or ending.status when the write fails.
int answer(const std::string& text) {
  platform::print(stdout, text);
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  tool::complain(std::string("cannot write to standard output: ") + platform::error_text(errno));
  return tool::ending.status;
}

}  // namespace

int tool::enter() {
  tool::program = KTH_PROGRAM;  // for a message before run() names it
  if (!reserve::set_aside()) return out_of_memory();
  try {
    return tool::run(arguments());
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

int tool::standard_option(const std::vector<std::string>& args, const std::string& usage) {
  for (const std::string& arg : args) {
    if (tool::is_help_word(arg)) return answer(usage);
    if (arg == "--version") return answer(std::string(tool::program) + " " KTHGEN_VERSION "\n");
  }
  return -1;
}
