// Test names that reach a file of the run itself (its standard streams, its
// control file, a test file written before) through a link, a hard link or
// /proc/self/fd: refused before anything is written, naming what they reach.
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

struct SelfLink {
  const char* name;
  const char* link;    // the test name made a link
  const char* target;  // what it links to; a hard link when it starts with '='
  bool file;           // the control stream given as FILE (standard input: /dev/null)
  const char* reached;
  const char* not_under_wine;  // why the case cannot run under Wine, or null
  // What a parallel batch names instead: its own standard output stays as it
  // was (/dev/stdout and /proc/self/fd/1 lead there), its workers write the tests.
  const char* reached_in_parallel = nullptr;
};

const char* const DEV = "/dev and /proc are Linux's";
// Wine gives the standard handles that it makes of a shell's files no identity.
const char* const WINE_STREAMS = "Wine's standard handles answer no identity";

void PrintTo(const SelfLink& c, std::ostream* os) { *os << c.name; }

class SelfLinks : public Batch, public testing::WithParamInterface<SelfLink> {};

TEST_P(SelfLinks, AreRefusedAndNothingIsWritten) {
  const SelfLink& c = GetParam();
  if (c.not_under_wine && foreign_runner()) GTEST_SKIP() << c.not_under_wine;
  const std::string control = "13\n3 3\n";
  for (const char* jobs : {"--jobs 1 ", "--jobs 2 "}) {
    SCOPED_TRACE(jobs);
    clear();
    std::ofstream(root / "control", std::ios::binary) << control;
    std::ofstream(root / "stdout");
    if (c.target[0] == '=')
      fs::create_hard_link(root / (c.target + 1), dir / c.link);
    else
      fs::create_symlink(c.target, dir / c.link);
    setenv("KTHGEN_SEED", "1", 1);
    Outcome r =
        c.file ? tool("kthgen", jobs + std::string("../control")) : tool("kthgen", jobs, control);
    unsetenv("KTHGEN_SEED");
    int test = c.link[2] - '0' + 10;
    const char* reached =
        jobs[7] == '2' && c.reached_in_parallel ? c.reached_in_parallel : c.reached;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kthgen: test " + std::to_string(test) + ": " + c.link +
                         " is another name for " + reached +
                         ", which this run has open or has written\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_bytes(root / "control"), control);
    std::vector<std::string> kept = {c.link};  // the earlier tests' files and the name, untouched
    if (test == 12) kept = {".11.in", ".11.out", c.link};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(files(), kept);
    if (c.target[0] != '=') {
      EXPECT_EQ(fs::read_symlink(dir / c.link), c.target);
    }
  }
}

const SelfLink self_links[] = {
    {"stdout_before_the_first_test", ".11.in", "/dev/stdout", false, "standard output", DEV},
    {"stdout_once_a_test_is_written", ".12.in", "/dev/stdout", false, ".11.out", DEV,
     "standard output"},
    {"stdin_as_control", ".12.in", "/dev/stdin", false, "standard input", DEV},
    {"stdin_with_a_control_file", ".12.in", "/dev/stdin", true, "the control file ../control", DEV},
    {"stderr", ".12.in", "/dev/stderr", false, "standard error", DEV},
    {"fd_0_with_a_control_file", ".12.in", "/proc/self/fd/0", true, "the control file ../control",
     DEV},
    {"fd_1", ".12.out", "/proc/self/fd/1", true, ".12.in", DEV, "standard output"},
    {"fd_2_with_a_control_file", ".12.in", "/proc/self/fd/2", true, "standard error", DEV},
    {"an_earlier_test", ".12.out", ".11.in", false, ".11.in", nullptr},
    {"the_same_tests_input", ".12.out", ".12.in", false, ".12.in", nullptr},
    {"hard_link_to_standard_input", ".11.in", "=control", false, "standard input", WINE_STREAMS},
    {"hard_link_to_the_control_file", ".12.in", "=control", true, "the control file ../control",
     nullptr},
    {"hard_link_to_standard_output", ".11.out", "=stdout", true, "standard output", WINE_STREAMS},
};

INSTANTIATE_TEST_SUITE_P(Table, SelfLinks, testing::ValuesIn(self_links),
                         [](const auto& info) { return std::string(info.param.name); });

// The look at the name fails (strace fakes it): the file once open is checked
// all the same, before anything is written to it.
TEST_F(Batch, ASelfLinkIsRefusedWhenItsLookFails) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  const std::string control = "13\n3 3\n";
  std::ofstream(root / "control", std::ios::binary) << control;
  fs::create_symlink("../control", dir / ".12.in");
  std::string kthgen = "KTHGEN_SEED=1 ASAN_OPTIONS=detect_leaks=0 strace -o ../trace -P .12.in ";
  std::string args = " " + shell_quoted(program_path("kthgen")) + " ../control < /dev/null";
  ASSERT_EQ(execute(kthgen + "-e trace=newfstatat,stat" + args).status, 1);
  int look = 0;  // which of the calls on the file is the look at the name
  std::istringstream trace(read_bytes(root / "trace"));
  for (std::string line; std::getline(trace, line) && line.find("\".12.in\"") == std::string::npos;)
    look++;
  Outcome r = execute(
      kthgen + "-e inject=newfstatat,stat:error=EIO:when=" + std::to_string(look + 1) + args);
  EXPECT_EQ(r.status, 1);
  const std::string line =
      "kthgen: test 12: .12.in is another name for the control file ../control, which this run has "
      "open or has written\n";
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(root / "control"), control);
}

// The look at an existing test file's name fails (strace fakes it) where the
// batch names a finished file: the line gives the system's reason, and the
// file, which the run has not touched, stays as it was.
TEST_F(Batch, AnExistingFileWhoseLookFailsIsLeftAsItWas) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  std::ofstream(root / "control", std::ios::binary) << "13\n3 3\n";
  std::ofstream(dir / ".12.in", std::ios::binary) << "old\n";
  // the main flow's second look at .12.in, without following links (its workers untraced)
  Outcome r = execute(
      "KTHGEN_SEED=1 ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -P .12.in -e trace=newfstatat "
      "-e inject=newfstatat:error=EIO:when=2 " +
      shell_quoted(program_path("kthgen")) + " --jobs 2 ../control < /dev/null");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("kthgen: test 12: cannot create .12.in: Input/output error\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_bytes(dir / ".12.in"), "old\n");
}

}  // namespace
