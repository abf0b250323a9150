// The largest test and a long run of small ones, checked by kthcheck.
#include <algorithm>
#include <filesystem>

#include "e2e_support.h"

namespace {

TEST_F(Batch, LargestTestPassesTheChecker) {
  Outcome r = run("11\n214748 785352\n");
  ASSERT_EQ(r.status, 0) << r.err;
  Outcome verdict = check();
  EXPECT_EQ(verdict.status, 0);
  EXPECT_EQ(verdict.out, ".11: ok (n = 214748, m = 785352)\n");
}

TEST_F(Batch, ThousandsOfSmallTestsPassTheChecker) {
  const int last = 3010;
  std::string control = std::to_string(last) + "\n";
  for (int t = 11; t <= last; t++) {
    int n = t % 9;
    control += std::to_string(n) + " " + std::to_string(n ? t % 13 : 0) + "\n";
  }
  ASSERT_EQ(run(control).status, 0);
  EXPECT_EQ(files().size(), 2u * (last - 10));
  Outcome verdict = check();
  EXPECT_EQ(verdict.status, 0);
  EXPECT_EQ(std::count(verdict.out.begin(), verdict.out.end(), '\n'), last - 10);
}

}  // namespace
