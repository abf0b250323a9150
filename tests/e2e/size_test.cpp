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

// The report without its slow models' lines: on the largest tests a run may end near the
// threshold, and then which test and block size a line names may change from run to run.
std::string unmeasured(const std::string& out) {
  std::string r;
  for (std::size_t at = 0, end; at < out.size(); at = end + 1) {
    end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    if (line.find(" s here") == std::string::npos) r += line + "\n";
  }
  return r;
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
    EXPECT_EQ(unmeasured(r.out), unmeasured(one.out));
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

// Each slow model's line says what its measured run took: caught where the run reached 1.25
// times the limit, else not. The models estimated at many times the limit are caught whatever
// the machine; the answer models are caught by the tests that show their bugs.
void expect_measured(const std::string& report) {
  for (std::size_t at = 0; (at = report.find("caught: ", at)) != std::string::npos; at++) {
    std::size_t end = report.find('\n', at), here = report.find(" s here", at);
    if (here > end) continue;  // an answer model
    std::size_t from = report.rfind(", ", here) + 2;
    double seconds = report.compare(from, 11, "under 0.001") == 0
                         ? 0
                         : std::stod(report.substr(from, here - from));
    // Two digits: a run that ended just short of 2.5 s reads 2.5 too.
    if (at == 0 || report[at - 1] == '\n')
      EXPECT_GE(seconds, 2.5) << report.substr(at, end - at);
    else
      EXPECT_LE(seconds, 2.5) << report.substr(at, end - at);
  }
}

TEST_F(Shapes, LargestTestsCatchTheSlowModels) {
  Outcome r = shaped("18\n10 10\n100000 100000\n150000 150000\n214748 785352\n",
                     "--shape 13=top --shape 15=ascending --shape 16=descending --shape 17=dense"
                     " --shape 18=ids");
  ASSERT_EQ(r.status, 0) << r.err;
  r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* line :
       {"\ncaught: k-th smallest (.11)\n", "\ncaught: k off by one (.11)\n",
        "\ncaught: later insertions counted (.11)\n", "\ncaught: 100000 elements (.13)\n",
        "\ncaught: 1000000 operations (.14)\n", "\ncaught: values below 2^30 (.13)\n",
        "\ncaught: unbalanced search tree (.1", "\ncaught: walk from the largest (.",
        "\ncaught: walk from the nearer end (.", "\ncaught: scan per query (.",
        "\ncaught: search tree with the id as priority (.18, "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  expect_measured(r.out);
}

// The sample set, made as examples/make-sample.sh makes it, covers every case and catches
// every answer model; what its slow lines say is what their runs measured.
TEST_F(Shapes, TheSampleSetCoversEveryCaseAndCatchesEveryModel) {
  std::ifstream file(std::string(KTHGEN_SOURCE_DIR) + "/examples/control.txt");
  std::string control((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  int last = std::stoi(control.substr(0, control.find('\n')));
  auto shape = [&](int back, const char* name) {
    return " --shape " + std::to_string(last - back) + "=" + name;
  };
  ASSERT_EQ(shaped(control, shape(5, "top") + shape(4, "descending") + shape(3, "ascending") +
                                shape(2, "dense") + shape(1, "ids") + shape(0, "first+deep"))
                .status,
            0);
  Outcome r = check("--report");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not covered"), std::string::npos) << r.out;
  for (std::size_t at = 0; (at = r.out.find("not caught: ", at)) != std::string::npos; at++) {
    std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(line.find(" s here"), std::string::npos) << line;  // a slow model, not an answer one
  }
  EXPECT_NE(r.out.find("\ncaught: search tree with the id as priority"), std::string::npos)
      << r.out;
  expect_measured(r.out);
}

}  // namespace
