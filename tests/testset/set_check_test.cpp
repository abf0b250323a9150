// The check of a set: one verdict record and one status rule for kthcheck,
// kthpack and kthrun, the same lines for any number of threads, and a test
// that cannot be read named on standard error inside the set's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../src/testset/set_check.h"
#include "../../src/tool/tool.h"
#include "folder.h"

namespace {

TEST(SetStatus, TheWorstTestDecides) {
  struct Case {
    std::vector<Result> results;
    int status;
  } cases[] = {
      {{}, 0},
      {{Result::passed, Result::passed}, 0},
      {{Result::passed, Result::failed, Result::passed}, 1},
      {{Result::unreadable, Result::failed}, 2},  // a later failure does not lower it
      {{Result::failed, Result::unreadable, Result::passed}, 2},
  };
  for (const Case& c : cases) {
    int status = 0;
    for (Result r : c.results) status = status_after(status, r);
    EXPECT_EQ(status, c.status) << c.results.size();
  }
}

using SetCheckTest = SetFolder;

TEST_F(SetCheckTest, EachTestOnceInOrderForAnyThreads) {
  write("set/.11.in", VALID_IN);
  write("set/.11.out", VALID_OUT);
  write("set/.12.in", VALID_IN);
  write("set/.12.out", "1\n");  // a wrong answer
  write("set/.13.in", VALID_IN);
  std::filesystem::create_symlink("nowhere", dir / "set" / ".13.out");  // cannot be opened
  write("set/.14.in", VALID_IN);
  write("set/.14.out", VALID_OUT);
  std::vector<Entry> tests;
  ASSERT_EQ(list_folder(dir / "set", tests), "");
  tool::program = "kthtest";
  for (bool print_passed : {false, true})
    for (int jobs : {1, 3}) {
      std::vector<std::size_t> measured(tests.size()), passed;
      SetCheck how;
      how.answers_needed = true;
      how.print_passed = print_passed;
      how.folder = "set/";
      how.jobs = jobs;
      how.measure = [&](std::size_t i, const Judgement& j) { measured[i] = j.in.size(); };
      how.passed = [&](std::size_t i) { passed.push_back(i); };
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      int status = check_set(tests, how);
      std::fflush(stdout);
      std::string out = testing::internal::GetCapturedStdout();
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(status, 2);
      std::string failing =
          ".12: .12.out line 1: expected 2, found 1\n"
          ".13: cannot read .13.out: No such file or directory\n";
      EXPECT_EQ(out, print_passed
                         ? ".11: ok (n = 2, m = 1)\n" + failing + ".14: ok (n = 2, m = 1)\n"
                         : failing);
      EXPECT_EQ(err, "kthtest: cannot read set/.13.out: No such file or directory\n");
      EXPECT_EQ(passed, (std::vector<std::size_t>{0, 3}));
      std::size_t size = std::string(VALID_IN).size();
      EXPECT_EQ(measured, (std::vector<std::size_t>{size, 0, 0, size}));  // only the passing ones
    }
}

}  // namespace
