// kthrun.exe under Wine, where the system shows no CPU time of another process:
// runs timed by the wall clock and said so, a program that needs MinGW's DLLs,
// standard error's last line, the shared lock, what a program leaves running,
// and closed standard handles.
#include <algorithm>
#include <cstdlib>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const NOTE =
    "kthrun: this system shows no CPU time of another process: one run at a time, each judged by "
    "its wall clock against the time limit\n";

class KthrunUnderWine : public Batch {
 protected:
  void SetUp() override {
    if (!foreign_runner()) GTEST_SKIP() << "kthrun.exe under Wine";
    Batch::SetUp();
    ASSERT_EQ(run("12\n3 4\n2 3\n").status, 0);  // .11 with four queries, .12 with three
    fs::copy_file(program_path("kthrun_probe"), dir / "probe.exe");
    fs::copy_file(program_path("kthrun_dll_probe"), dir / "dll.exe");
  }
  // Runs kthrun.exe with these shell words (and redirections), CRs dropped.
  Outcome kthrun(const std::string& args) {
    Outcome r = execute(std::string(std::getenv("KTHGEN_E2E_RUNNER")) + " " +
                        shell_quoted(program_path("kthrun")) + " " + args);
    for (std::string* s : {&r.out, &r.err})
      s->erase(std::remove(s->begin(), s->end(), '\r'), s->end());
    return r;
  }
  static bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(KthrunUnderWine, RunsAreTimedByTheWallClockAndSaySo) {
  Outcome r = kthrun(
      "--verbose --jobs 4 --time-limit 1 'probe.exe spin 0.3' 'probe.exe spin 1.4' "
      "< /dev/null");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, NOTE);
  for (const char* line : {
           "probe.exe spin 0.3 .12: accepted, 0.3",
           "probe.exe spin 0.3: accepted, 2 of 2 tests passed, slowest .1",
           " s of wall clock (CPU time not measured), peak ",
           "probe.exe spin 1.4: .11 time limit (1.",  // its wall time, above the limit
           "time limit 1.00 s: the slowest accepted run is probe.exe spin 0.3 on .1",
           "probe.exe spin 1.4 failed only by time: up to 1.",
       })
    EXPECT_TRUE(has(r.out, line)) << line << " in\n" << r.out;
  EXPECT_TRUE(has(r.out, " s of wall clock, the limit ")) << r.out;
  EXPECT_FALSE(has(r.out, "wall clock)\n")) << r.out;  // the wall limit stopped none
}

// On every test it exits before reading, with a line on standard error: it did not run; a
// crash stays a crash, and counts as rejected.
TEST_F(KthrunUnderWine, AProgramThatDidNotRunAndACrashSayWhy) {
  Outcome r = kthrun("--rejected 'probe.exe noread' --rejected 'probe.exe segv' < /dev/null");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(has(r.out,
                  "probe.exe noread: did not run: on every test it exited before reading "
                  "its input (exit status 2): probe: cannot open its script; expected "
                  "rejected: FAILED, it did not run\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "probe.exe segv: .11 crashed (0xC0000005 access violation), 0 of 2"))
      << r.out;
  EXPECT_TRUE(has(r.out, "; rejected as expected\n")) << r.out;
}

// Found before any run when the DLL is nowhere; said by the system's words when the loader
// fails on one (here a file of that name that is no DLL).
TEST_F(KthrunUnderWine, AProgramThatNeedsMinGWsDllsCannotStart) {
  Outcome r = kthrun("'probe.exe ok' --rejected dll.exe < /dev/null");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "kthrun: cannot start dll.exe: it needs MinGW-w64's libstdc++-6.dll, which is neither "
            "beside it nor on the PATH: link it with -static, so that it needs none\n");
  write("libstdc++-6.dll", "not a DLL\n");
  r = kthrun("--rejected dll.exe < /dev/null");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(has(r.err, "kthrun: cannot start dll.exe: ")) << r.err;
  EXPECT_TRUE(has(r.err, "); it needs MinGW-w64's libstdc++-6.dll (beside it or on the PATH"))
      << r.err;
}

// The set's lock is shared: a second kthrun runs beside the first, a kthgen into the folder
// is refused while they read it.
TEST_F(KthrunUnderWine, TheSetHoldsStillWhileItIsRead) {
  std::string runner = std::getenv("KTHGEN_E2E_RUNNER");
  std::string wait_pid =
      "i=0; while [ ! -s pid ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done";
  Outcome r =
      execute("{ " + runner + " " + shell_quoted(program_path("kthrun")) +
              " --time-limit 2 'probe.exe sleep pid' < /dev/null > first.out 2>&1 & k=$!; " +
              wait_pid + "; " + runner + " " + shell_quoted(program_path("kthrun")) +
              " --accepted probe.exe < /dev/null > second.out 2>&1; echo second $?; " + runner +
              " " + shell_quoted(program_path("kthgen")) +
              " < /dev/null > kthgen.out 2>&1; echo kthgen $?; wait $k; }");
  EXPECT_TRUE(has(r.out, "second 0\n")) << file("second.out");
  EXPECT_TRUE(has(r.out, "kthgen 1\n")) << read_bytes(dir / "kthgen.out");
  EXPECT_TRUE(
      has(read_bytes(dir / "kthgen.out"), "kthgen: a kthrun is reading this folder's tests"))
      << read_bytes(dir / "kthgen.out");
}

// What a program leaves running (the probe again, appending to "alive" every tenth of a second,
// and in setsid's case writing into the output) ends with its run: its output stays the
// program's, and once kthrun has ended nothing appends any more.
TEST_F(KthrunUnderWine, NothingOutlivesItsRun) {
  Outcome r =
      kthrun("--accepted 'probe.exe setsid alive' 'probe.exe daemon alive' probe.exe < /dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "probe.exe setsid alive: accepted, 2 of 2")) << r.out;
  auto lines = [&] { return fs::exists(dir / "alive") ? file("alive").size() : 0; };
  std::size_t after = lines();
  execute("sleep 0.5");
  EXPECT_EQ(lines(), after) << "a process of a run still appends: " << file("alive");
}

// With its standard handles closed, kthrun.exe still gives each program its input and output.
TEST_F(KthrunUnderWine, ClosedStandardHandles) {
  Outcome r = kthrun("--accepted probe.exe <&- >&-");  // status 1: a program got no input
  EXPECT_NE(r.status, 1) << r.err;
  EXPECT_FALSE(has(r.err, "cannot start")) << r.err;
  r = kthrun("--accepted probe.exe <&- 2>&-");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, "probe.exe: accepted, 2 of 2 tests passed")) << r.out;
}

}  // namespace
