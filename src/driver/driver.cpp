#include "driver.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "../generator/generator.h"
#include "../generator/random.h"
#include "../interrupt/interrupt.h"
#include "../lock/lock.h"
#include "../output/output.h"
#include "../platform/system.h"
#include "../solver/solver.h"
#include "reader.h"
#include "tables.h"

namespace {

char infile[32], outfile[32];  // names of the current test's two files
bool stdout_open = true;  // false once standard output has been closed for good
int progress_width;  // length of the progress line on standard error; 0 while none stands there

// Erases the progress line, so that a message starts on a clean line.
void erase_progress() {
  if (progress_width) std::fprintf(stderr, "\r%*s\r", progress_width, "");
  progress_width = 0;
}

// "kthgen: ", the kind, then the formatted text as one line on standard error.
void say(const char* kind, const char* format, std::va_list args) {
  erase_progress();
  std::fprintf(stderr, "kthgen: %s", kind);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

void close_stdout() {
  if (stdout_open) std::fclose(stdout);  // Windows removes no file that is still open
  stdout_open = false;
}

// Removes the failing test's files, reports the fault and gives the exit status.
// An interrupt from here on waits, and the process ends with it pending.
int fail(const char* format, ...) {
  interrupt::block();
  output::discard();  // nothing of the failed file may reach another
  close_stdout();
  interrupt::remove_paths();
  std::va_list args;
  va_start(args, format);
  say("", format, args);
  va_end(args);
  return 1;
}

const char* reason() { return errno ? std::strerror(errno) : "unknown error"; }

// A note on standard error: something the setter must know; it changes nothing.
void note(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  say("note: ", format, args);
  va_end(args);
}

bool progress_on;  // standard error is a terminal that no typed input shares
std::chrono::steady_clock::time_point started;

// The progress line, rewritten in place for each test that begins a second or more after the start.
void show_progress(int test_no, int last_test) {
  if (!progress_on || std::chrono::steady_clock::now() - started < std::chrono::seconds(1)) return;
  progress_width = std::fprintf(stderr, "\rkthgen: test %d of %d", test_no, last_test) - 1;
}

// The files' stream buffer, set once before the first file (glibc ignores a
// size given without a buffer). Static, so it outlives every stream.
char out_buffer[1 << 20];
bool buffered;  // whether standard output has out_buffer yet

enum class Opened { ok, failed, not_regular, no_memory };

// Opens name for writing into fd: a new file created exclusively and
// registered at once, so that the clean-up knows it whatever happens after; an
// existing one opened as platform::open_existing says, and only then
// registered. The caller holds an interrupt block.
Opened open_file(const char* name, int& fd) {
  fd = interrupt::create_file(name);
  if (fd >= 0) return Opened::ok;
  if (errno == ENOMEM) return Opened::no_memory;
  if (errno != EEXIST) return Opened::failed;
  platform::Opened how = platform::open_existing(name, fd);
  if (how == platform::Opened::not_regular) return Opened::not_regular;
  if (how == platform::Opened::failed) return Opened::failed;
  if (interrupt::add_path(name)) return Opened::ok;
  platform::close(fd);
  platform::remove_file(name);  // truncated by this run, so it goes
  return Opened::no_memory;
}

// Puts fd on standard output in place of the file there (binary mode stays fd's).
bool attach(int fd) {
  std::fflush(stdout);
  if (fd == 1) return true;  // standard output was closed, and the file took its place
  bool ok = platform::attach_stdout(fd);
  if (ok && !buffered) std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);  // else slower
  buffered = buffered || ok;
  return ok;
}

// Makes name the file on standard output; 0, or the failure's status once reported.
int open_output(int test_no, const char* name) {
  interrupt::block();
  errno = 0;
  int fd = -1;
  Opened how = open_file(name, fd);
  bool attached = how == Opened::ok && attach(fd);  // if not, the name stays registered
  interrupt::unblock();
  if (how == Opened::no_memory) return fail("test %d: out of memory", test_no);
  if (how == Opened::not_regular)
    return fail("test %d: %s exists and is not a regular file", test_no, name);
  if (!attached) return fail("test %d: cannot create %s: %s", test_no, name, reason());
  return 0;
}

// True when the file on standard output is complete: the output module's
// buffer handed over, the stream flushed, and a close reported no error (the
// close inside the next dup2 would drop any error).
bool closed_cleanly() {
  if (!output::flush() || std::fflush(stdout) != 0 || std::ferror(stdout)) return false;
  return platform::close_stdout_copy();
}

int line = 1;  // the line of the control stream that the reading has reached

// Reads one number of the control stream (first: the stream's first number);
// an interrupt may end the wait.
ReadResult read_control(bool first = false) {
  interrupt::wait_begins();
  ReadResult r = first ? read_first_int(stdin) : read_int(stdin);
  interrupt::wait_ends(r.status == ReadStatus::ended || r.status == ReadStatus::failed);
  line += r.lines;
  return r;
}

// The interrupt's message; after a carriage return it overwrites a progress line.
void set_message(const char* format, int test_no) {
  char text[96];
  int len = progress_on ? std::snprintf(text, sizeof text, "\r") : 0;
  std::snprintf(text + len, sizeof text - len, format, test_no);
  interrupt::set_message(text);
}

// The text with each byte outside printable ASCII written as \xHH.
std::string printable(const std::string& text) {
  std::string out;
  char hex[8];
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// Parses KTHGEN_SEED: 1 to 10 digits with a value of at most 4294967295,
// blanks and tabs around them ignored. Returns why it is refused, or "".
std::string parse_seed(const std::string& text, std::uint32_t& seed) {
  std::size_t from = text.find_first_not_of(" \t"), to = text.find_last_not_of(" \t");
  if (from == std::string::npos) return "it is empty";
  std::string trimmed = text.substr(from, to + 1 - from);
  std::size_t bad = trimmed.find_first_not_of("0123456789");
  if (bad != std::string::npos) return "'" + printable(trimmed.substr(bad, 1)) + "' is not a digit";
  if (trimmed.size() > 10) return "it has more than 10 digits";
  unsigned long long value = std::stoull(trimmed);
  if (value > 0xFFFFFFFFULL) return "it is above 4294967295";
  seed = static_cast<std::uint32_t>(value);
  return "";
}

int n_from, m_from;  // the tests where n and m were last read
ReadResult stop;  // a non-number or a lone sign that stopped this test's pair (else ok)
int stop_line;    // the line where it stands
bool stuck;       // a non-number stands at the head of the stream, and was noted

// Reads one count of a test; a count that cannot be read keeps its old value,
// except in the first test, where it has none. Returns false to stop the pair.
bool read_count(int test_no, const char* name, int& count, int& from, int& status) {
  ReadResult r = read_control();
  if (r.status == ReadStatus::ok) {
    count = r.value;
    from = test_no;
    return true;
  }
  if (r.status == ReadStatus::failed) {
    status = fail("test %d: cannot read the control stream: %s", test_no, read_failure(r));
    return false;
  }
  if (r.status == ReadStatus::out_of_range || test_no == FIRST_TEST)
    status = fail("test %d: %s cannot be read: %s", test_no, name, read_failure(r));
  else if (r.status != ReadStatus::ended && !stuck)
    stop = r, stop_line = line;
  return false;
}

// Says what stopped the reading of test_no's pair and what the test got instead;
// a non-number stays unread, so every later test repeats those counts.
void note_stop(int test_no, int last_test, int n) {
  char what[64], got[96], rest[64] = "";
  if (stop.status == ReadStatus::lone_sign)
    std::snprintf(what, sizeof what, "'%c' in line %d has no digit after it", stop.found, stop_line);
  else if (std::isprint(stop.found))
    std::snprintf(what, sizeof what, "'%c' in line %d is not a number", stop.found, stop_line);
  else
    std::snprintf(what, sizeof what, "byte %d in line %d is not a number", stop.found, stop_line);
  if (n_from == test_no)
    std::snprintf(got, sizeof got, "test %d has n = %d and the m of test %d", test_no, n, m_from);
  else if (n_from == m_from)
    std::snprintf(got, sizeof got, "test %d repeats the counts of test %d", test_no, n_from);
  else
    std::snprintf(got, sizeof got, "test %d has the n of test %d and the m of test %d", test_no,
                  n_from, m_from);
  if (stop.status == ReadStatus::not_a_number) {
    stuck = true;
    if (last_test - test_no > 1)
      std::snprintf(rest, sizeof rest, ", and tests %d to %d repeat its counts", test_no + 1, last_test);
    else if (last_test - test_no == 1)
      std::snprintf(rest, sizeof rest, ", and test %d repeats its counts", last_test);
  }
  note("%s; %s%s", what, got, rest);
  stop.status = ReadStatus::ok;
}

// "m = 5", or for a count that this test did not read "m = 5, carried over from test 11,".
const char* count_text(int test_no, const char* name, int value, int from) {
  static char text[80];
  int len = std::snprintf(text, sizeof text, "%s = %d", name, value);
  if (from != test_no) std::snprintf(text + len, sizeof text - len, ", carried over from test %d,", from);
  return text;
}

// The first check that fails is reported.
int check_counts(int test_no, int n, int m) {
  if (n < 0 || n > MAX_N)
    return fail("test %d: %s is outside 0 .. %d", test_no, count_text(test_no, "n", n, n_from), MAX_N);
  const char* m_text = count_text(test_no, "m", m, m_from);
  int m_max = n == 0 ? 0 : TABLE_CAPACITY - n;
  if (m < 0) return fail("test %d: %s is outside 0 .. %d", test_no, m_text, m_max);
  if (n == 0 && m != 0)
    return fail("test %d: %s is outside 0 .. 0: with n = 0 there can be no query", test_no, m_text);
  if (m > m_max)
    return fail("test %d: %s is outside 0 .. %d: n + m may be at most %d", test_no, m_text, m_max,
                TABLE_CAPACITY);
  return 0;
}

// One test: its input file, then its answer file. n and m carry over between tests.
int write_test(int test_no, int last_test, const Shape* shape, int& n, int& m) {
  show_progress(test_no, last_test);
  std::snprintf(infile, sizeof infile, ".%d.in", test_no);
  interrupt::block();
  set_message("kthgen: interrupted during test %d; its files were removed", test_no);
  int status = open_output(test_no, infile);
  interrupt::unblock();
  if (status) return status;
  if (read_count(test_no, "n", n, n_from, status)) read_count(test_no, "m", m, m_from, status);
  if (status || (status = check_counts(test_no, n, m))) return status;
  if (stop.status != ReadStatus::ok) note_stop(test_no, last_test, n);
  output::put(n, ' ');
  output::put(m, '\n');
  reset_test(n);
  if (shape)
    generate_shaped_script(n, m, *shape);
  else
    generate_script(n, m);
  compress_ranks(n);
  if (!closed_cleanly()) return fail("test %d: cannot write %s: %s", test_no, infile, reason());
  std::snprintf(outfile, sizeof outfile, ".%d.out", test_no);
  if ((status = open_output(test_no, outfile))) return status;
  answer_queries(n, m);
  interrupt::block();  // until finish_test: the test is whole once this check has passed
  if (!closed_cleanly()) return fail("test %d: cannot write %s: %s", test_no, outfile, reason());
  return 0;
}

// Out of memory ends the run as a write failure does; the way out allocates nothing.
int run_test(int test_no, int last_test, const Shape* shape, int& n, int& m) {
  try {
    return write_test(test_no, last_test, shape, n, m);
  } catch (const std::bad_alloc&) {
    return fail("test %d: out of memory", test_no);
  }
}

}  // namespace

// The test's files are complete: an interrupt removes nothing of them. Ends
// the block that run_test left.
void finish_test(int test_no) {
  interrupt::clear_paths();
  set_message("kthgen: interrupted after test %d", test_no);
  interrupt::unblock();
}

namespace {

// The shape that a --shape gave the test, or null.
const Shape* shape_of(const std::vector<ShapedTests>& shaped, int test_no) {
  for (const ShapedTests& s : shaped)
    if (s.first <= test_no && test_no <= s.last) return &s.shape;
  return nullptr;
}

// How to mend a UTF-16 control file in the shell in use, or in either of Windows' shells.
const char* utf16_fix() {
  const char* powershell = "(Get-Content control.txt) | Set-Content control.txt -Encoding ascii";
  const char* cmd = "type control.txt | kthgen.exe";
  static char both[160];
  switch (platform::parent_shell()) {
    case platform::Shell::powershell: return powershell;
    case platform::Shell::cmd: return cmd;
    case platform::Shell::posix: return "iconv -f UTF-16 -t UTF-8 control.txt | kthgen";
    case platform::Shell::unknown: break;
  }
  std::snprintf(both, sizeof both, "in PowerShell: %s; in cmd: %s", powershell, cmd);
  return both;
}

int batch(const std::vector<ShapedTests>& shaped) {
  std::uint32_t seed = 0;
  const char* seed_text = std::getenv("KTHGEN_SEED");
  if (std::string why = seed_text ? parse_seed(seed_text, seed) : ""; !why.empty())
    return fail("KTHGEN_SEED is \"%s\": %s", printable(seed_text).c_str(), why.c_str());
  if (folder_lock::take(".") == folder_lock::State::busy)
    return fail("another kthgen or kthpack is writing into this folder");
  ReadResult r = read_control(true);
  if (r.status == ReadStatus::utf16)
    return fail("the control stream is UTF-16 text (as PowerShell's > writes it); %s", utf16_fix());
  if (r.status != ReadStatus::ok)
    return fail("the highest test number cannot be read: %s", read_failure(r));
  int last_test = r.value;
  for (const ShapedTests& s : shaped)
    if (s.last > last_test)
      return fail("--shape %s: test %d is above the highest test number, %d", s.arg.c_str(), s.last,
                  last_test);
  if (last_test < FIRST_TEST)
    note("the highest test number is %d, below 11, so no test was written (the first number is the"
         " highest test number; tests start at 11)", last_test);
  if (!seed_text) {
    seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
    if (last_test >= FIRST_TEST)
      note("seed %u (from the clock); set KTHGEN_SEED=%u to write these tests again",
           static_cast<unsigned>(seed), static_cast<unsigned>(seed));
  }
  seed_draws(seed);
  int n = 0, m = 0;
  for (int test_no = FIRST_TEST; test_no <= last_test; test_no++) {
    if (int status = run_test(test_no, last_test, shape_of(shaped, test_no), n, m)) return status;
    if (test_no == last_test) break;  // the counter must not pass the largest int
    finish_test(test_no);
  }
  if (last_test >= FIRST_TEST) {  // still in run_test's block: the last file's close decides
    errno = 0;
    stdout_open = false;
    if (std::fclose(stdout) != 0)
      return fail("test %d: cannot write %s: %s", last_test, outfile, reason());
    finish_test(last_test);
  }
  erase_progress();
  interrupt::settle();  // an interrupt held back until now ends the run here
  return 0;
}

}  // namespace

void prepare_interrupts() {
  interrupt::set_message("kthgen: interrupted before test 11");
  interrupt::install(close_stdout);
  interrupt::ignore_write_signals();
}

int run_batch(const std::vector<ShapedTests>& shaped, bool progress) {
  started = std::chrono::steady_clock::now();
  progress_on = progress;
  try {
    return batch(shaped);
  } catch (const std::bad_alloc&) {
    return fail("out of memory before test 11");
  }
}
