// kthgen's messages on standard error, each a line that starts with "kthgen: ".
#include "messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "../interrupt/interrupt.h"
#include "../output/output.h"
#include "../platform/system.h"
#include "../tool/tool.h"
#include "stdout_file.h"

tool::ProgressLine progress;

void erase_progress() { progress.erase(); }

namespace {

std::string* held;  // where the lines go while a parallel batch reads ahead of its tests

// "kthgen: ", the kind, then the formatted text as one line on standard error
// (through tool::complain), or held. A short line allocates nothing on its way
// out, so that out of memory can be reported; a longer one is written whole.
void say(const char* kind, const char* format, std::va_list args) {
  char text[480];
  std::va_list again;
  va_copy(again, args);
  int k = std::snprintf(text, sizeof text, "%s", kind);
  int n = std::vsnprintf(text + k, sizeof text - k, format, args);
  std::string longer;
  if (n >= 0 && k + n >= static_cast<int>(sizeof text)) {
    longer.assign(kind).resize(k + n + 1);
    std::vsnprintf(&longer[k], n + 1, format, again);
    longer.pop_back();
  }
  va_end(again);
  std::string_view line = longer.empty() ? std::string_view(text) : std::string_view(longer);
  if (held) {
    *held += tool::message(line);
    return;
  }
  erase_progress();
  tool::complain(line);
}

}  // namespace

void hold_messages(std::string* into) { held = into; }

void show_held(const std::string& lines) {
  erase_progress();
  platform::print(stderr, lines);
}

int stop_run(const char* format, ...) {
  if (!held) {
    interrupt::block();
    output::discard();  // nothing of the failed file may reach another
    close_stdout();
    interrupt::remove_paths();
  }
  std::va_list args;
  va_start(args, format);
  say("", format, args);
  va_end(args);
  return 1;
}

void note(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  say("note: ", format, args);
  va_end(args);
}

void show_progress(int test_no, int last_test) {
  if (progress.due())
    progress.show("kthgen: test " + std::to_string(test_no) + " of " + std::to_string(last_test));
}

void set_message(const char* format, int test_no) {
  char text[96];
  int len = progress.on() ? std::snprintf(text, sizeof text, "\r") : 0;
  std::snprintf(text + len, sizeof text - len, format, test_no);
  interrupt::set_message(text);
}
