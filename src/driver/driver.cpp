// The batch: for each test its two files, one after the other, with the
// stages between them, and the run's first and last steps.
#include "driver.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "../tool/tool.h"
#include "counts.h"
#include "jobs.h"
#include "messages.h"
#include "seed.h"
#include "stdout_file.h"
#include "tables.h"

namespace {

char infile[32], outfile[32];  // names of the current test's two files

// One test: its input file, then its answer file. n and m carry over between tests.
int write_test(int test_no, int last_test, const Shape* shape, int& n, int& m) {
  show_progress(test_no, last_test);
  std::snprintf(infile, sizeof infile, ".%d.in", test_no);
  std::snprintf(outfile, sizeof outfile, ".%d.out", test_no);
  interrupt::block();
  set_message("kthgen: interrupted during test %d; its files were removed", test_no);
  int status = open_output(test_no, infile);
  interrupt::unblock();
  if (status) return status;
  if ((status = read_pair(test_no, last_test, n, m))) return status;
  return write_body(test_no, shape, n, m, infile, outfile);
}

// Out of memory ends the run as a write failure does; the way out allocates nothing.
int run_test(int test_no, int last_test, const Shape* shape, int& n, int& m) {
  try {
    return write_test(test_no, last_test, shape, n, m);
  } catch (const std::bad_alloc&) {
    return stop_run("test %d: out of memory", test_no);
  }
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

// The highest test number, first in the control stream, against the tests
// that the shapes name; 0, or the failure's status once reported.
int read_highest(const std::vector<ShapedTests>& shaped, int& last_test) {
  ReadResult r = read_control(true);
  if (r.status == ReadStatus::utf16)
    return stop_run("the control stream is UTF-16 text (as PowerShell's > writes it); %s",
                    utf16_fix());
  if (r.status != ReadStatus::ok)
    return stop_run("the highest test number cannot be read: %s", read_failure(r));
  last_test = r.value;
  for (const ShapedTests& s : shaped)
    if (s.last > last_test)
      return stop_run("--shape %s: test %d is above the highest test number, %d", s.arg.c_str(),
                      s.last, last_test);
  if (last_test < FIRST_TEST)
    note(
        "the highest test number is %d, below 11, so no test was written (the first number is the"
        " highest test number; tests start at 11)",
        last_test);
  return 0;
}

}  // namespace

int begin(const std::vector<ShapedTests>& shaped, int& last_test) {
  std::uint32_t seed = 0;
  const char* seed_text = std::getenv("KTHGEN_SEED");
  if (std::string why = seed_text ? parse_seed(seed_text, seed) : ""; !why.empty())
    return stop_run("KTHGEN_SEED is \"%s\": %s", tool::printable(seed_text).c_str(), why.c_str());
  folder_lock::State lock = folder_lock::take(".");
  if (lock == folder_lock::State::busy)
    return stop_run("another kthgen or kthpack is writing into this folder");
  if (lock == folder_lock::State::reading)
    return stop_run("a kthrun is reading this folder's tests: write into it once that kthrun ends");
  if (int status = read_highest(shaped, last_test)) return status;
  if (!seed_text) {
    seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
    if (last_test >= FIRST_TEST)
      note("seed %u (from the clock); set KTHGEN_SEED=%u to write these tests again",
           static_cast<unsigned>(seed), static_cast<unsigned>(seed));
  }
  seed_draws(seed);
  return 0;
}

namespace {

int batch(const std::vector<ShapedTests>& shaped, int jobs) {
  int last_test = 0;
  if (int status = begin(shaped, last_test)) return status;
  if (int workers = workers_for(jobs, last_test); workers > 1)
    return run_jobs(shaped, last_test, workers);
  int n = 0, m = 0;
  for (int test_no = FIRST_TEST; test_no <= last_test; test_no++) {
    if (int status = run_test(test_no, last_test, shape_of(shaped, test_no), n, m)) return status;
    if (test_no == last_test) break;  // the counter must not pass the largest int
    finish_test(test_no);
  }
  if (last_test >= FIRST_TEST) {  // still in run_test's block: the last file's close decides
    errno = 0;
    if (!close_stdout())
      return stop_run("test %d: cannot write %s: %s", last_test, outfile,
                      platform::error_text(errno));
    finish_test(last_test);
  }
  erase_progress();
  interrupt::settle();  // an interrupt held back until now ends the run here
  return 0;
}

}  // namespace

int write_body(int test_no, const Shape* shape, int n, int m, const char* in, const char* out) {
  put_counts(n, m, output::put);
  reset_test(n);
  if (shape)
    generate_shaped_script(n, m, *shape);
  else
    generate_script(n, m);
  compress_ranks(n);
  if (!closed_cleanly())
    return stop_run("test %d: cannot write %s: %s", test_no, in, platform::error_text(errno));
  if (int status = open_output(test_no, out)) return status;
  answer_queries(n, m);
  interrupt::block();  // until finish_test: the test is whole once this check has passed
  if (!closed_cleanly())
    return stop_run("test %d: cannot write %s: %s", test_no, out, platform::error_text(errno));
  return 0;
}

void finish_test(int test_no) {
  interrupt::clear_paths();
  set_message("kthgen: interrupted after test %d", test_no);
  interrupt::unblock();
}

const Shape* shape_of(const std::vector<ShapedTests>& shaped, int test_no) {
  for (const ShapedTests& s : shaped)
    if (s.first <= test_no && test_no <= s.last) return &s.shape;
  return nullptr;
}

void prepare_interrupts() {
  interrupt::set_message("kthgen: interrupted before test 11");
  interrupt::install([] { close_stdout(); });
  interrupt::ignore_write_signals();
}

int run_batch(const std::vector<ShapedTests>& shaped, bool progress_line, int jobs) {
  progress.start(progress_line, std::chrono::seconds(1), std::chrono::milliseconds(0));
  try {
    return batch(shaped, jobs);
  } catch (const std::bad_alloc&) {
    return stop_run("out of memory before test 11");
  }
}
