#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "../interrupt/reserve.h"
#include "driver.h"
#include "tables.h"
#include "version.h"

namespace {

const char* const HELP =
    "usage: kthgen [--shape TESTS=SHAPE]... [FILE]\n"
    "       kthgen --help     this text (also -h; on Windows also /?, /h and -?)\n"
    "       kthgen --version  the name and version\n"
    "\n"
    "Writes test data for the k-th largest task. For each test N from 11 up to\n"
    "the highest number given, it writes the operation script .N.in and its exact\n"
    "answers .N.out into the working folder (the names start with a dot). It reads\n"
    "the control stream from FILE, or without one from standard input.\n"
    "\n"
    "Control stream: numbers separated by white space, first the highest test\n"
    "number, then \"n m\" for each test from 11 up to it: n insertions and m\n"
    "queries. When the stream ends or holds a non-number, the remaining tests\n"
    "repeat the last counts (a non-number gets a note); test 11 must give its\n"
    "own. Typed input ends with Ctrl-D (on Windows: Ctrl-Z, then Enter).\n"
    "\n"
    "Limits: n 0 .. 214748; m 0 .. 1000100 - n, and 0 when n = 0; a highest test\n"
    "number below 11 writes no test.\n"
    "\n"
    "--shape TESTS=SHAPE changes the values (or ids) of the tests TESTS, a number\n"
    "(39) or a range (35-40); their kinds and k, and the other tests, stay as drawn.\n"
    "Give it once for each group of tests. SHAPE joins with + at most one order\n"
    "(ascending or descending), top, dense and ids, in any order (such as\n"
    "ascending+dense+ids, descending+top):\n"
    "  ascending    the values rise along the script\n"
    "  descending   the values fall along the script\n"
    "  top          all raised by one amount, so that the largest is 10000*n\n"
    "  dense        replaced, in their order, by n consecutive integers from 1\n"
    "  ids          the ids given again by value: the largest gets id 1, the next 2\n"
    "\n"
    "KTHGEN_SEED: a number from 0 to 4294967295 (blanks and tabs around it are\n"
    "ignored). The same seed, control stream and shapes give the same files.\n"
    "Unset, the seed is the clock's current second, and a note names it.\n"
    "\n"
    "Notes (\"kthgen: note: ...\") go to standard error, and so does a progress line\n"
    "when it is a terminal (not while the counts are typed there). Exit status: 0\n"
    "when every file is written; 1 on an error, with a message naming the test\n"
    "(the files of that test are removed) or the argument. An interrupted run\n"
#ifdef _WIN32
    "(Ctrl-C, Ctrl-Break, a closed window) ends with status 0xC000013A, which cmd\n"
    "shows as -1073741510.\n"
    "\n"
    "Examples:\n"
#else
    "ends as the signal ends it: 130 in a shell for Ctrl-C, 143 for SIGTERM, 129\n"
    "for SIGHUP, 131 for SIGQUIT, 152 for SIGXCPU; on Windows 0xC000013A.\n"
    "\n"
    "Examples:\n"
    "  Linux:       KTHGEN_SEED=2026 kthgen --shape 20=descending control.txt\n"
#endif
    "  cmd:         set KTHGEN_SEED=2026\n"
    "               kthgen.exe control.txt\n"
    "  PowerShell:  $env:KTHGEN_SEED = \"2026\"\n"
    "               .\\kthgen.exe control.txt\n"
    "\n"
    "Next steps, in the folder of the tests:\n"
    "  kthcheck --report        check every test and list the cases that they cover\n"
#ifdef _WIN32
    "  kthpack kattis . ..\\pkg  pack the tests for a judge (kattis, polygon, plain)\n";
#else
    "  kthpack kattis . ../pkg  pack the tests for a judge (kattis, polygon, plain)\n";
#endif

bool is_help(const std::string& word) {
#ifdef _WIN32
  if (word == "/?" || word == "/h" || word == "-?") return true;
#endif
  return word == "--help" || word == "-h";
}

// Prints the help or the version; neither reads the control stream.
int print(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "kthgen: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// Refuses the command line before anything is read or written.
int refuse(const std::string& what) {
  std::fputs(("kthgen: " + what + "\n").c_str(), stderr);
  return 1;
}

// A test number of TESTS: plain digits, no sign, no leading zero; -1 if it is none.
int test_number(const std::string& text) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return -1;
  if (text.find_first_not_of("0123456789") != std::string::npos) return -1;
  long long value = std::stoll(text);
  return value <= INT_MAX ? static_cast<int>(value) : -1;
}

// SHAPE: parts joined by +, at most one of each group: an order, top, dense, ids.
bool shape_named(const std::string& text, Shape& shape) {
  shape = {0, false, false, false};
  for (std::size_t from = 0;;) {
    std::size_t plus = text.find('+', from);
    std::string part = text.substr(from, plus - from);
    if (part == "top" && !shape.top)
      shape.top = true;
    else if (part == "dense" && !shape.dense)
      shape.dense = true;
    else if (part == "ids" && !shape.ids)
      shape.ids = true;
    else if ((part == "ascending" || part == "descending") && !shape.order)
      shape.order = part == "ascending" ? 1 : -1;
    else
      return false;
    if (plus == std::string::npos) return true;
    from = plus + 1;
  }
}

// Reads the argument of one --shape into s; returns why it is refused, or "".
std::string parse_shape(const std::string& arg, ShapedTests& s) {
  s.arg = arg;
  std::size_t eq = arg.find('=');
  if (eq == std::string::npos) return "it is not TESTS=SHAPE (such as 12=ascending or 35-40=top)";
  std::string tests = arg.substr(0, eq), shape = arg.substr(eq + 1);
  std::size_t dash = tests.find('-');
  s.first = test_number(tests.substr(0, dash));
  s.last = dash == std::string::npos ? s.first : test_number(tests.substr(dash + 1));
  if (s.first < 0 || s.last < s.first)
    return "malformed tests \"" + tests + "\": give a test number or a range A-B with A <= B, in plain"
           " digits";
  if (s.first < FIRST_TEST) return "test " + std::to_string(s.first) + " is below 11 (tests start at 11)";
  if (!shape_named(shape, s.shape))
    return "unknown shape \"" + shape + "\"; the shapes are ascending or descending, top, dense and ids,"
           " joined by + with at most one of each (such as ascending+dense+ids)";
  return "";
}

// The first test that two groups of shaped tests share, or 0.
int shared_test(const ShapedTests& a, const ShapedTests& b) {
  return a.first <= b.last && b.first <= a.last ? std::max(a.first, b.first) : 0;
}

bool terminal(std::FILE* stream) {
#ifdef _WIN32
  DWORD mode;  // a console; _isatty is true of NUL too
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

#ifdef _WIN32
wchar_t** wide_words;  // the arguments as Windows gave them, for the control file's name
#endif

// Points standard input at the control file, argument `index` (from 1). A
// folder is refused here, where its name is known: Linux opens one, and
// Windows calls it a denied access.
bool open_control(const std::string& name, int index) {
#ifdef _WIN32
  (void)name;
  DWORD attributes = GetFileAttributesW(wide_words[index]);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = EISDIR;
    return false;
  }
  return _wfreopen(wide_words[index], L"r", stdin) != nullptr;
#else
  (void)index;
  struct stat st;
  if (!std::freopen(name.c_str(), "r", stdin)) return false;
  if (fstat(fileno(stdin), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
  errno = EISDIR;
  return false;
#endif
}

// The whole program, given the arguments after its name (UTF-8).
int start(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (is_help(word)) return print(HELP);
    if (word == "--version") return print("kthgen " KTHGEN_VERSION "\n");
  }
  prepare_interrupts();
  std::vector<ShapedTests> shaped;
  int file = -1;  // the index of FILE in words
  for (std::size_t i = 0; i < words.size(); i++) {
    const std::string& word = words[i];
    if (word == "--shape") {
      if (++i == words.size()) return refuse("--shape needs TESTS=SHAPE after it, such as --shape 12=ascending");
      ShapedTests s;
      if (std::string why = parse_shape(words[i], s); !why.empty())
        return refuse("--shape " + words[i] + ": " + why);
      for (const ShapedTests& other : shaped)
        if (int t = shared_test(s, other))
          return refuse("--shape " + s.arg + ": test " + std::to_string(t) + " is named twice (also by"
                        " --shape " + other.arg + ")");
      shaped.push_back(s);
    } else if (word.rfind("--shape=", 0) == 0) {
      return refuse("unknown option \"" + word + "\": give it as --shape " + word.substr(8));
    } else if (!word.empty() && word[0] == '-') {
      return refuse("unknown option \"" + word + "\" (kthgen --help lists them; a file named like an"
                    " option is given as ./" + word + ")");
    } else if (file >= 0) {
      return refuse("a second FILE \"" + word + "\" after \"" + words[file] + "\": kthgen reads one"
                    " control file");
    } else {
      file = static_cast<int>(i);
    }
  }
  errno = 0;
  if (file >= 0 && !open_control(words[file], file + 1))
    return refuse("cannot open " + words[file] + ": " + (errno ? std::strerror(errno) : "unknown error"));
  return run_batch(shaped, terminal(stderr) && !terminal(stdin));
}

#ifdef _WIN32
// The arguments after the program's name, as UTF-8.
std::vector<std::string> words_of(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; i++) {
    int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, word.data(), size, nullptr, nullptr);
    words.push_back(word);
  }
  return words;
}
#else
std::vector<std::string> words_of(int argc, char** argv) { return {argv + 1, argv + argc}; }
#endif

// Out of memory before the batch has begun: no file is written yet.
int out_of_memory() {
  std::fputs("kthgen: out of memory before test 11\n", stderr);
  return 1;
}

}  // namespace

#ifdef _WIN32
// wmain (linked with -municode): a control file's name outside the ANSI code page arrives intact.
int wmain(int argc, wchar_t** argv) {
  wide_words = argv;
#else
int main(int argc, char** argv) {
#endif
  if (!reserve::set_aside()) return out_of_memory();
  try {  // the arguments' copies too
    return start(words_of(argc, argv));
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}
