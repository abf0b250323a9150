// The largest test and a long run of small ones, checked by kthcheck.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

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

// An input file with its values reordered or raised as kthgen's shapes do: order 1 rising along
// the script, -1 falling, 0 kept in place but raised so that the largest is 10000 n.
std::string shaped(const std::string& in, int order) {
  std::istringstream text(in);
  long long n, m;
  text >> n >> m;
  std::vector<long long> kinds, args, values;
  for (long long i = 0, kind, arg, value; i < n + m; i++) {
    text >> kind >> arg;
    kinds.push_back(kind), args.push_back(arg);
    if (kind == 1) text >> value, values.push_back(value);
  }
  long long raise = 10000 * n - *std::max_element(values.begin(), values.end());
  if (order == 1) std::sort(values.begin(), values.end());
  if (order == -1) std::sort(values.rbegin(), values.rend());
  std::string out = std::to_string(n) + " " + std::to_string(m) + "\n";
  for (std::size_t i = 0, j = 0; i < kinds.size(); i++)
    out += std::to_string(kinds[i]) + " " + std::to_string(args[i]) +
           (kinds[i] == 1 ? " " + std::to_string(values[j++] + (order == 0 ? raise : 0)) : "") + "\n";
  return out;
}

// The hints' example sizes catch their models, and shaped tests catch the rest: the report
// of a set of such tests catches every model.
TEST_F(Batch, ShapedLargestTestsCatchTheSlowModels) {
  ASSERT_EQ(run("14\n10 10\n100000 100000\n107375 107375\n214748 785352\n").status, 0);
  write(".13.in", shaped(file(".13.in"), 0));
  const std::string largest = file(".14.in");
  write(".15.in", shaped(largest, 1));
  write(".16.in", shaped(largest, -1));
  Outcome r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  std::string models = r.out.substr(r.out.find("\ncaught") + 1);
  EXPECT_EQ(models,
            "caught: k-th smallest (.11)\n"
            "caught: k off by one (.11)\n"
            "caught: later insertions counted (.11)\n"
            "caught: 100000 elements (.13)\n"
            "caught: 1000000 operations (.14)\n"
            "caught: values below 2^30 (.13)\n"
            "caught: unbalanced search tree (.15)\n"
            "caught: walk from the largest (.12)\n"
            "caught: sorted array, shifting inserts (.16)\n"
            "caught: scan per query (.12)\n");
}

}  // namespace
