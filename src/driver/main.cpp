#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver.h"
#include "version.h"

namespace {

const char* const HELP =
    "Usage: kthgen < control.txt   write the tests that control.txt asks for\n"
    "       kthgen --help          this text (also -h, and /? on Windows)\n"
    "       kthgen --version       the name and version\n"
    "\n"
    "Writes test data for the k-th largest task. For each test N from 11 up to\n"
    "the highest number given, it writes the operation script .N.in and its exact\n"
    "answers .N.out into the working folder (the names start with a dot). It reads\n"
    "the control stream on standard input and ignores other arguments.\n"
    "\n"
    "Control stream: numbers separated by white space, first the highest test\n"
    "number, then \"n m\" for each test from 11 up to it: n insertions and m\n"
    "queries. When the stream ends or holds a non-number, the remaining tests\n"
    "repeat the last counts; test 11 must give its own. Typed input ends with\n"
    "Ctrl-D (on Windows: Ctrl-Z, then Enter).\n"
    "\n"
    "Limits: n 0 .. 214748; m 0 .. 1000100 - n, and 0 when n = 0; a highest test\n"
    "number below 11 writes no test.\n"
    "\n"
    "KTHGEN_SEED: a number from 0 to 4294967295 (blanks and tabs around it are\n"
    "ignored). The same seed and control stream give the same files. Unset, the\n"
    "seed is the clock's current second.\n"
    "\n"
    "Exit status: 0 when every file is written; 1 on an error, with a message\n"
    "naming the test (the files of that test are removed). An interrupted run\n"
    "ends as the signal ends it: 130 in a shell for Ctrl-C, 143 for SIGTERM, 129\n"
    "for SIGHUP; on Windows 0xC000013A.\n"
    "\n"
    "Examples:\n"
    "  cmd:         set KTHGEN_SEED=2026\n"
    "               kthgen.exe < control.txt\n"
    "  PowerShell:  $env:KTHGEN_SEED = \"2026\"\n"
    "               Get-Content control.txt | .\\kthgen.exe\n";

bool is_help(const char* arg) {
#ifdef _WIN32
  if (std::strcmp(arg, "/?") == 0) return true;
#endif
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// Prints the help or the version; neither reads the control stream.
int print(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "kthgen: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (is_help(argv[i])) return print(HELP);
    if (std::strcmp(argv[i], "--version") == 0) return print("kthgen " KTHGEN_VERSION "\n");
  }
  return run_batch();
}
