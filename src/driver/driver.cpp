#include "driver.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "../generator/generator.h"
#include "../generator/random.h"
#include "../solver/solver.h"
#include "crt.h"
#include "reader.h"
#include "tables.h"

namespace {

char infile[32], outfile[32];  // names of the current test's two files
const char* opened[2];         // the current test's files that this run has opened
int opened_count;
bool stdout_open = true;  // false once standard output has been closed for good

void remove_opened() {
  if (stdout_open) std::fclose(stdout);  // Windows removes no file that is still open
  stdout_open = false;
  for (int i = 0; i < opened_count; i++) std::remove(opened[i]);
  opened_count = 0;
}

// Removes the failing test's files, reports the fault and gives the exit status.
int fail(const char* format, ...) {
  remove_opened();
  std::va_list args;
  va_start(args, format);
  std::fputs("kthgen: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  return 1;
}

const char* reason() { return errno ? std::strerror(errno) : "unknown error"; }

// The files' stream buffer, set again after every re-opening (glibc ignores a
// size given without a buffer). Static, so it outlives every stream.
char out_buffer[1 << 20];

bool open_output(const char* name) {
  errno = 0;
  if (!std::freopen(name, "w", stdout)) {
    stdout_open = false;
    return false;
  }
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);  // without it only slower
  opened[opened_count++] = name;
  return true;
}

// True when everything written so far has reached the file.
bool written() {
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Parses KTHGEN_SEED: 1 to 10 digits with a value of at most 4294967295.
bool parse_seed(const char* text, std::uint32_t& seed) {
  std::size_t len = std::strlen(text);
  if (len == 0 || len > 10) return false;
  unsigned long long value = 0;
  for (std::size_t i = 0; i < len; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  if (value > 0xFFFFFFFFULL) return false;
  seed = static_cast<std::uint32_t>(value);
  return true;
}

// Reads one count of a test; a count that cannot be read keeps its old value,
// except in the first test, where it has none. Returns false to stop the pair.
bool read_count(int test_no, const char* name, int& count, int& status) {
  ReadResult r = read_int(stdin);
  if (r.status == ReadStatus::ok) {
    count = r.value;
    return true;
  }
  if (r.status == ReadStatus::out_of_range || test_no == FIRST_TEST)
    status = fail("test %d: %s cannot be read: %s", test_no, name, read_failure(r));
  return false;
}

int check_counts(int test_no, int n, int m) {
  if (n < 0 || n > MAX_N) return fail("test %d: n = %d is outside 0 .. %d", test_no, n, MAX_N);
  if (n == 0 && m != 0)
    return fail("test %d: m = %d is outside 0 .. 0: with n = 0 there can be no query", test_no, m);
  if (m < 0 || m > TABLE_CAPACITY - n)
    return fail("test %d: m = %d is outside 0 .. %d: n + m may be at most %d", test_no, m,
                TABLE_CAPACITY - n, TABLE_CAPACITY);
  return 0;
}

// One test: its input file, then its answer file. n and m carry over between tests.
int run_test(int test_no, int& n, int& m) {
  opened_count = 0;
  std::snprintf(infile, sizeof infile, ".%d.in", test_no);
  if (!open_output(infile)) return fail("test %d: cannot create %s: %s", test_no, infile, reason());
  int status = 0;
  if (read_count(test_no, "n", n, status)) read_count(test_no, "m", m, status);
  if (status || (status = check_counts(test_no, n, m))) return status;
  crt::printf("%d %d\n", n, m);
  reset_test(n);
  generate_script(n, m);
  compress_ranks(n);
  if (!written()) return fail("test %d: cannot write %s: %s", test_no, infile, reason());
  std::snprintf(outfile, sizeof outfile, ".%d.out", test_no);
  if (!open_output(outfile)) return fail("test %d: cannot create %s: %s", test_no, outfile, reason());
  answer_queries(n, m);
  if (!written()) return fail("test %d: cannot write %s: %s", test_no, outfile, reason());
  return 0;
}

}  // namespace

int run_batch() {
  std::uint32_t seed = 0;
  const char* seed_text = std::getenv("KTHGEN_SEED");
  if (seed_text && !parse_seed(seed_text, seed))
    return fail("KTHGEN_SEED is \"%.40s\", not a number from 0 to 4294967295", seed_text);
  ReadResult r = read_int(stdin);
  if (r.status != ReadStatus::ok)
    return fail("the highest test number cannot be read: %s", read_failure(r));
  int last_test = r.value;
  if (!seed_text) seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
  seed_draws(seed);
  int n = 0, m = 0;
  for (int test_no = FIRST_TEST; test_no <= last_test; test_no++) {
    if (int status = run_test(test_no, n, m)) return status;
    if (test_no == last_test) break;  // the counter must not pass the largest int
  }
  if (last_test >= FIRST_TEST) {
    errno = 0;
    stdout_open = false;
    if (std::fclose(stdout) != 0)
      return fail("test %d: cannot write %s: %s", last_test, outfile, reason());
  }
  return 0;
}
