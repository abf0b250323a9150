// kthgen's messages on standard error, each a line that starts with "kthgen: ".
#include "messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "../interrupt/interrupt.h"
#include "../output/output.h"
#include "../platform/system.h"
#include "stdout_file.h"

Progress progress;

void erase_progress() {
  if (progress.width) std::fprintf(stderr, "\r%*s\r", progress.width, "");
  progress.width = 0;
}

namespace {

std::string* held;  // where the lines go while a parallel batch reads ahead of its tests

// "kthgen: ", the kind, then the formatted text as one line on standard error.
void say(const char* kind, const char* format, std::va_list args) {
  if (held) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    *held += std::string("kthgen: ") + kind + text + "\n";
    return;
  }
  erase_progress();
  std::fprintf(stderr, "kthgen: %s", kind);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

}  // namespace

void hold_messages(std::string* into) { held = into; }

void show_held(const std::string& lines) {
  erase_progress();
  std::fputs(lines.c_str(), stderr);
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

const char* errno_text() { return platform::error_text(errno); }

void note(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  say("note: ", format, args);
  va_end(args);
}

void show_progress(int test_no, int last_test) {
  if (!progress.on || std::chrono::steady_clock::now() - progress.started < std::chrono::seconds(1))
    return;
  progress.width = std::fprintf(stderr, "\rkthgen: test %d of %d", test_no, last_test) - 1;
}

void set_message(const char* format, int test_no) {
  char text[96];
  int len = progress.on ? std::snprintf(text, sizeof text, "\r") : 0;
  std::snprintf(text + len, sizeof text - len, format, test_no);
  interrupt::set_message(text);
}
