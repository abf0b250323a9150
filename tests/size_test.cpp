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

// Under an address-space limit that holds the check of one largest test, or
// of a few, three of them go to as many threads as it holds: no thread runs
// out of memory, and the output is that of --jobs 1.
TEST_F(Batch, AnAddressSpaceLimitHoldsFewerThreads) {
  ASSERT_EQ(run("11\n214748 785352\n").status, 0);
  std::string kthcheck = shell_quoted(program_path("kthcheck")),
              kthpack = shell_quoted(program_path("kthpack"));
  auto under = [&](long kib, const std::string& command) {
    return execute("ulimit -v " + std::to_string(kib) + " && " + command);
  };
  long lo = 1024, hi = 4L << 20;  // KiB
  if (under(hi, kthcheck + " --report --jobs 1").status != 0)
    GTEST_SKIP() << "no limit holds one (a sanitizer build?)";
  while (hi - lo > 4096)
    (under((lo + hi) / 2, kthcheck + " --report --jobs 1").status == 0 ? hi : lo) = (lo + hi) / 2;
  ASSERT_EQ(run("13\n214748 785352\n").status, 0);
  Outcome one = check("--report --jobs 1");
  ASSERT_EQ(one.status, 0);
  for (long limit : {hi + 8192, hi + (100L << 10), hi + (200L << 10)}) {
    SCOPED_TRACE(limit);
    Outcome r = under(limit, kthcheck + " --report --jobs 3");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, one.out);
    EXPECT_EQ(r.err, "");
    r = under(limit, kthpack + " --jobs 3 plain . ../pack");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::filesystem::remove_all(root / "pack");
  }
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

// The largest test of each shape catches the slow models that some test within the task's
// limits can catch at 2 s, and the estimates in the hints are those of the tests they name.
TEST_F(Shapes, LargestTestsCatchTheSlowModels) {
  Outcome r = shaped("18\n10 10\n100000 100000\n107375 107375\n214748 785352\n",
                     "--shape 13=top --shape 15=ascending --shape 16=descending --shape 17=dense"
                     " --shape 18=ids");
  ASSERT_EQ(r.status, 0) << r.err;
  r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(
      r.out.substr(r.out.find("\ncaught") + 1),
      "caught: k-th smallest (.11)\n"
      "caught: k off by one (.11)\n"
      "caught: later insertions counted (.11)\n"
      "caught: 100000 elements (.13)\n"
      "caught: 1000000 operations (.14)\n"
      "caught: values below 2^30 (.13)\n"
      "caught: unbalanced search tree (.15, about 182 s)\n"
      "caught: walk from the largest (.12, about 11 s)\n"
      "caught: walk from the nearer end (.12, about 5.4 s)\n"
      "not caught: sorted array, kept ascending (slowest .16, about 1.3 s): no test within the task's "
      "limits takes more than 2 s; the slowest, kthgen --shape N=descending, n = 214748, m = 785352, "
      "takes about 1.3 s and would catch it at a time limit below 1.1 s\n"
      "not caught: sorted array, kept descending (slowest .15, about 1.3 s): no test within the task's "
      "limits takes more than 2 s; the slowest, kthgen --shape N=ascending, n = 214748, m = 785352, "
      "takes about 1.3 s and would catch it at a time limit below 1.1 s\n"
      "caught: scan per query (.12, about 5.5 s)\n"
      "caught: search tree with the id as priority (.18, about 371 s)\n"
      "not caught: buckets over the value range (slowest .17, about 0.76 s): no test within the task's "
      "limits takes more than 2 s; the slowest, kthgen --shape N=dense, n = 214748, m = 785352, takes "
      "about 0.76 s and would catch it at a time limit below 0.61 s\n");
  // At a limit that no test reaches, each slow model's slowest test takes what the hint says
  // of the largest test of its shape, within 2 %.
  r = check("--report --time-limit 1000");
  int slow = 0;
  for (std::size_t at = 0; (at = r.out.find("not caught: ", at)) != std::string::npos; at++) {
    std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    std::size_t slowest = line.find("(slowest ."), hint = line.find("takes about ");
    if (slowest == std::string::npos) continue;  // an answer model
    slow++;
    double measured = std::stod(line.substr(line.find(", about ", slowest) + 8));
    double said = std::stod(line.substr(hint + 12));
    EXPECT_NEAR(measured, said, said * 0.02) << line;
  }
  EXPECT_EQ(slow, 8);
}

// The sample set, made as examples/make-sample.sh makes it, covers every case and catches
// every model that some test within the task's limits can catch at 2 s.
TEST_F(Shapes, TheSampleSetCoversEveryCaseAndCatchesEveryModel) {
  std::ifstream file(std::string(KTHGEN_SOURCE_DIR) + "/examples/control.txt");
  std::string control((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int last = std::stoi(control.substr(0, control.find('\n')));
  auto shape = [&](int back, const char* name) {
    return " --shape " + std::to_string(last - back) + "=" + name;
  };
  ASSERT_EQ(shaped(control, shape(3, "descending+top") + shape(2, "ascending") + shape(1, "dense") +
                                shape(0, "ids"))
                .status,
            0);
  Outcome r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not covered"), std::string::npos) << r.out;
  for (std::size_t at = 0; (at = r.out.find("not caught: ", at)) != std::string::npos; at++) {
    std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(line.find("no test within the task's limits takes more than 2 s"), std::string::npos)
        << line;
  }
  EXPECT_NE(r.out.find("\ncaught: search tree with the id as priority"), std::string::npos)
      << r.out;
}

}  // namespace
