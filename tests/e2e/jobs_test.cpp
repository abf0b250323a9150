// kthgen --jobs: every number of worker processes writes the files, messages
// and status of one, also when a test in the middle of the batch fails.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const JOBS[] = {"--jobs 2", "--jobs 7", ""};  // against --jobs 1; "" is the default

struct Written {
  Outcome outcome;
  std::map<std::string, std::string> files;
};

class Jobs : public Batch {
 protected:
  void SetUp() override {
    Batch::SetUp();
    setenv("KTHGEN_SEED", "42", 1);
  }
  void TearDown() override {
    unsetenv("KTHGEN_SEED");
    Batch::TearDown();
  }

  // kthgen with these options in an emptied folder that set_up prepares; with
  // limit, after it in the same shell (the native build only).
  Written generate(const std::string& options, const std::string& control,
                   const std::string& set_up = "", const std::string& limit = "") {
    clear();
    if (!set_up.empty()) execute(set_up);
    std::ofstream(root / "control", std::ios::binary) << control;
    Outcome r = limit.empty() ? tool("kthgen", options, control)
                              : execute(limit + "; " + shell_quoted(program_path("kthgen")) + " " +
                                        options + " < ../control");
    return {r, snapshot(dir)};
  }

  // Each number of workers against --jobs 1: status, messages and every file.
  void expect_as_one(const std::string& options, const std::string& control,
                     const std::string& set_up = "") {
    Written one = generate("--jobs 1 " + options, control, set_up);
    for (const char* jobs : JOBS) {
      SCOPED_TRACE(jobs);
      Written many = generate(std::string(jobs) + " " + options, control, set_up);
      EXPECT_EQ(many.outcome.status, one.outcome.status);
      EXPECT_EQ(many.outcome.err, one.outcome.err);
      EXPECT_TRUE(many.files == one.files)
          << many.files.size() << " files, not " << one.files.size();
    }
  }
};

// A control stream of a random length with random counts, and random shapes over its tests.
void random_batch(unsigned seed, std::string& control, std::string& options) {
  std::mt19937 r(seed);
  int last = 11 + static_cast<int>(r() % 30);
  control = std::to_string(last) + "\n";
  for (int t = 11; t <= last; t++) {
    int n = r() % 4 == 0 ? static_cast<int>(r() % 3) : static_cast<int>(r() % 60000);
    int m = n == 0 ? 0 : static_cast<int>(r() % 90000);
    control += std::to_string(n) + " " + std::to_string(m) + (r() % 2 ? "\n" : " ");
  }
  const char* shapes[] = {
      "ascending",  "descending+top", "dense+ids",       "top",
      "first+deep", "dense+middle",   "ascending+dense", "descending+first+middle"};
  options.clear();
  for (int t = 11; t <= last; t += 1 + static_cast<int>(r() % 6))
    if (r() % 2) {
      int to = std::min(last, t + static_cast<int>(r() % 3));
      options += " --shape " + std::to_string(t) + "-" + std::to_string(to) + "=" +
                 shapes[r() % std::size(shapes)];
      t = to;
    }
}

TEST_F(Jobs, EveryNumberOfWorkersWritesTheFilesOfOne) {
  const char* const streams[] = {
      "12\n3 3\n2 1\n",  // the frozen files (e2e_test.cpp)
      "17\n1 0\n7 9\n0 0\n1000 1000\n30000 50000\n20 1\n5 5\n",
      "19\n5 5\n100 3\n",       // the stream ends: the rest repeat the last counts
      "16\n10 10\n3 4\nx 9\n",  // a non-number: a note, and the rest repeat
      "15\n4 4\n7\n",           // a lone n
      "10\n",
      "11\n0 0\n",  // no test; one test: no worker
  };
  for (const char* control : streams) {
    SCOPED_TRACE(control);
    expect_as_one("", control);
  }
  for (unsigned seed = 1; seed <= 4; seed++) {
    std::string control, options;
    random_batch(seed, control, options);
    SCOPED_TRACE(control + options);
    expect_as_one(options, control);
  }
}

// A test that fails in the middle of the batch: the tests before it whole
// and exact, nothing of it or of any later test, its message alone, status 1.
TEST_F(Jobs, AFailureInTheMiddleLeavesTheTestsBeforeItWhole) {
  std::string big;
  for (int i = 0; i < 12; i++) big += "50000 100000\n";
  struct Case {
    const char* name;
    std::string control, set_up, message;
  } cases[] = {
      {"a count out of range", "30\n" + big + "-1 4\n" + big, "",
       "kthgen: test 23: n = -1 is outside 0 .. 214748\n"},
      {"a name in the way", "30\n" + big, "mkdir .17.out",
       "kthgen: test 17: cannot create .17.out: Is a directory\n"},
      {"a name that is not a regular file", "30\n" + big, "ln -s /dev/null .16.in",
       "kthgen: test 16: .16.in exists and is not a regular file\n"},
      {"a full disk", "30\n" + big + "150000 300000\n" + big, "",
       "kthgen: test 23: cannot write .23.in: File too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool full = c.name == std::string("a full disk");
    if ((full || c.set_up.rfind("ln", 0) == 0) && foreign_runner()) continue;
    // ulimit -f: a file past 2 MiB fails as on a full disk (SIGXFSZ is ignored)
    std::string limit = full ? "ulimit -f 4096" : "";
    Written one = generate("--jobs 1", c.control, c.set_up, limit);
    EXPECT_EQ(one.outcome.status, 1);
    if (!foreign_runner()) {  // Wine words a system error its own way
      EXPECT_EQ(one.outcome.err, c.message);
    }
    for (const char* jobs : JOBS) {
      SCOPED_TRACE(jobs);
      Written many = generate(jobs, c.control, c.set_up, limit);
      EXPECT_EQ(many.outcome.status, 1);
      EXPECT_EQ(many.outcome.err, one.outcome.err);
      EXPECT_TRUE(many.files == one.files)
          << many.files.size() << " files, not " << one.files.size();
    }
  }
}

// Any write, read or close of kthgen or a worker that fails (strace fakes it):
// the run ends, never waits for ever, and leaves only whole tests, as --jobs 1
// writes them, and no worker's file.
TEST_F(Jobs, EveryFailedCallEndsTheRunWithWholeTestsOnly) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here: ptrace is not permitted";
  const std::string control = "14\n1 1\n3 3\n200 300\n0 0\n";
  Written one = generate("--jobs 1", control);
  ASSERT_EQ(one.outcome.status, 0);
  for (const char* call : {"write", "read", "close"})
    for (int when = 1; when <= 14; when++) {
      SCOPED_TRACE(std::string(call) + " " + std::to_string(when));
      clear();
      std::ofstream(root / "control", std::ios::binary) << control;
      Outcome r = execute("timeout 60 strace -f -o /dev/null -e inject=" + std::string(call) +
                          ":error=EIO:when=" + std::to_string(when) + " " +
                          shell_quoted(program_path("kthgen")) + " --jobs 2 < ../control");
      // 127: the loader's own reads and closes, before any of kthgen runs; 124 would be a hang
      EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 127) << r.status << r.err;
      std::map<std::string, std::string> left = snapshot(dir), whole;
      for (const auto& [name, bytes] : one.files)
        if (left.count(name)) whole[name] = bytes;
      EXPECT_TRUE(left == whole) << left.size() << " files";
      int tests = static_cast<int>(left.size() / 2);
      EXPECT_EQ(left.size(), 2u * tests);
      for (int t = 11; t < 11 + tests; t++)
        EXPECT_EQ(left.count("." + std::to_string(t) + ".out"), 1u);
    }
}

TEST_F(Jobs, BadNumbersAreRefusedBeforeAnythingIsWritten) {
  const char* const what = "expected a number of worker processes from 1 to 1024";
  for (const char* n : {"0", "1025", "-2", "x", "2.5", "01025", "''"}) {
    SCOPED_TRACE(n);
    Outcome r = tool("kthgen", std::string("--jobs ") + n, "11\n1 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kthgen: --jobs " + std::string(n == std::string("''") ? "" : n) + ": " +
                         what + "\n");
    EXPECT_TRUE(files().empty());
  }
  Outcome r = tool("kthgen", "--jobs", "11\n1 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kthgen: --jobs needs N after it, such as --jobs 4\n");
  EXPECT_TRUE(files().empty());
}

}  // namespace
