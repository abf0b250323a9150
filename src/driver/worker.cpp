// A worker of a parallel batch: the tests that its parent hands it, one line
// each ("TEST N M STATE", STATE the random sequence's at the test's start),
// written under temporary names; "+TEST" on standard error once a test is whole.
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "../generator/random.h"
#include "../platform/children.h"
#include "../platform/system.h"
#include "jobs.h"
#include "messages.h"
#include "stdout_file.h"

namespace {

bool parent_gone = false;  // a report found no one to read it

// One line of standard input, without its end; false at the end of the input.
bool read_line(std::string& line) {
  line.clear();
  for (int c; (c = std::getc(stdin)) != EOF;) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty();
}

// The test's two files under the temporary names, closed once whole.
int write_files(const std::vector<ShapedTests>& shaped, int test_no, int n, int m,
                const std::string& in, const std::string& out) {
  if (int status = open_output(test_no, in.c_str())) return status;
  if (int status = write_body(test_no, shape_of(shaped, test_no), n, m, in.c_str(), out.c_str()))
    return status;
  if (!platform::detach_stdout())
    return stop_run("test %d: cannot close %s: %s", test_no, out.c_str(),
                    platform::error_text(errno));
  finish_test(test_no);  // the parent names the files, or removes them
  // Unheard, the parent would wait for this test for ever: ending lets it see the end.
  parent_gone = std::fprintf(stderr, "+%d\n", test_no) < 0;
  return parent_gone ? 1 : 0;
}

// One test of the batch; 0, or the failure's status once reported.
int write_one(const std::vector<ShapedTests>& shaped, int parent, const std::string& job,
              std::vector<std::string>& written) {
  int test_no = 0, n = 0, m = 0, at = 0;
  if (std::sscanf(job.c_str(), "%d %d %d %n", &test_no, &n, &m, &at) != 3 ||
      !set_draws_state(job.substr(at)))
    return stop_run("a worker was handed \"%.40s\", which is not a test", job.c_str());
  char in_name[32], out_name[32];
  std::snprintf(in_name, sizeof in_name, ".%d.in", test_no);
  std::snprintf(out_name, sizeof out_name, ".%d.out", test_no);
  try {
    std::string in = temporary_name(in_name, parent), out = temporary_name(out_name, parent);
    written.push_back(in);
    written.push_back(out);
    return write_files(shaped, test_no, n, m, in, out);
  } catch (const std::bad_alloc&) {
    return stop_run("test %d: out of memory", test_no);
  }
}

}  // namespace

int run_worker(const std::vector<ShapedTests>& shaped, int parent) {
  std::vector<std::string> written;
  int status = 0;
  for (std::string job; !status && read_line(job);)
    status = write_one(shaped, parent, job, written);
  // The input ends, or a report fails, when the parent is done with this
  // worker or gone: the files it did not name go (a name it gave them is gone
  // already). After another failure the parent, still naming them, removes them.
  if (!status || parent_gone)
    for (const std::string& name : written) platform::remove_file(name);
  return status;
}
