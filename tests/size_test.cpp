// The largest test and a long run of small ones, checked by kthcheck.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

class Shapes : public Batch {
 protected:
  // Runs the native kthgen with KTHGEN_SEED=42 and these shell words before the control stream.
  Outcome shaped(const std::string& control, const std::string& args) {
    std::ofstream(root / "control") << control;
    return execute("KTHGEN_SEED=42 " + shell_quoted(KTHGEN_EXE) + " " + args + " < ../control");
  }
};

// The hints' example sizes catch their models, and shaped tests catch the rest.
TEST_F(Shapes, LargestTestsCatchTheSlowModels) {
  Outcome r = shaped("16\n10 10\n100000 100000\n107375 107375\n214748 785352\n"
                     "214748 785352\n214748 785352\n",
                     "--shape 13=top --shape 15=ascending --shape 16=descending");
  ASSERT_EQ(r.status, 0) << r.err;
  r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.substr(r.out.find("\ncaught") + 1),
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

// The sample set, made as examples/make-sample.sh makes it, covers every case and catches
// every model.
TEST_F(Shapes, TheSampleSetCoversEveryCaseAndCatchesEveryModel) {
  std::ifstream file(std::string(KTHGEN_SOURCE_DIR) + "/examples/control.txt");
  std::string control((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string last = control.substr(0, control.find('\n'));
  ASSERT_EQ(shaped(control, "--shape " + last + "=descending+top").status, 0);
  Outcome r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\ncaught: "), std::string::npos) << r.out;
}

}  // namespace
