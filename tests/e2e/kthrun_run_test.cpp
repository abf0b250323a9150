// kthrun's runs as a judge's: the program's own peak, nothing left of a run,
// standard streams, the shell's lower limits, programs that did not run, as
// typed, the time-limit line and the set held still (Linux: under Wine these
// are the Windows side's).
#include <signal.h>

#include "kthrun_support.h"

namespace {

// The peak that a program's line shows, in MiB; -1 when none.
double peak_of(const std::string& line) {
  std::size_t at = line.find(", peak ");
  return at == std::string::npos ? -1 : std::stod(line.substr(at + 7));
}

class KthrunRuns : public Kthrun {
 protected:
  void SetUp() override {
    Kthrun::SetUp();
    if (foreign_runner() || windows()) GTEST_SKIP() << "the Linux side of kthrun's runs";
  }
};

// The probe's peak against its own (VmHWM, from inside), within 3 MiB: what the process that
// starts it holds at the fork (under 1 MiB; 3 and more in a sanitizer build, allowed 6). kthrun
// once counted what the program shared with it, which grows with the set (15 MiB for a probe of 4
// on the large one).
#ifdef KTHGEN_SANITIZED
constexpr double KEEPER_MIB = 6;  // the keeper, built with the sanitizers, holds more at the fork
#else
constexpr double KEEPER_MIB = 3;
#endif

TEST_F(KthrunRuns, APeakIsTheProgramsOwnOnASmallAndALargeSet) {
  auto check = [&](int x, const std::string& options) {
    std::string command = probe + " touch " + std::to_string(x) + " own.txt";
    Outcome r = kthrun(options + " '" + command + "'");
    std::string line = line_of(r.out, command);
    double peak = peak_of(line), own = std::stod(file("own.txt")) / 1024;
    EXPECT_TRUE(peak >= x && peak <= own + KEEPER_MIB)
        << line << "; its own peak " << own << " MiB";
    EXPECT_EQ(line.find("memory limit"), std::string::npos) << line;
  };
  for (int x : {1, 64, 900}) check(x, "--memory-limit 2048");
  std::string control = "100\n";
  for (int t = 11; t <= 100; t++) control += "20000 20000\n";  // 50 MB
  clear();
  ASSERT_EQ(run(control).status, 0);
  fs::copy_file(program_path("kthrun_probe"), dir / probe);
  for (int x : {1, 64}) check(x, "");  // at the default --jobs
  check(1, "--memory-limit 16");
}

// A child in a session of its own that writes into the output after its program ends, then a
// correct program on the same job, then a double-forking daemon: each is ended with its run.
TEST_F(KthrunRuns, NothingOutlivesItsRun) {
  std::string setsid = probe + " setsid writer.pid", ok = probe + " spin 0.3",
              daemon = probe + " daemon daemon.pid";
  Outcome r = kthrun("--jobs 1 '" + setsid + "' --accepted '" + ok + "' '" + daemon + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(line_of(r.out, ok).find(": accepted, 2 of 2"), std::string::npos) << r.out;
  for (const char* name : {"writer.pid", "daemon.pid"}) {
    int pid = std::stoi(file(name));
    EXPECT_NE(kill(pid, 0), 0) << name << " " << pid << " still runs";
  }
}

TEST_F(KthrunRuns, ProgramsGetTheirStreamsWhenKthrunsAreClosed) {
  std::string kthrun = shell_quoted(program_path("kthrun")) + " '" + probe + " ok'";
  for (const char* closed : {"<&-", "2>&-", "<&- 2>&-"}) {  // inside: the outer ones redirect
    Outcome r = execute("{ " + kthrun + " " + closed + "; }");
    EXPECT_EQ(r.status, 0) << closed << ": " << r.err;
    EXPECT_NE(r.out.find(": accepted, 2 of 2"), std::string::npos) << closed << ": " << r.out;
  }
  Outcome r =
      execute("{ " + kthrun + " >&-; }");  // the results cannot be written, and that is said
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthrun: cannot write the results: Bad file descriptor\n");
}

TEST_F(KthrunRuns, LimitsThatTheShellKeepsLowerAreSaidAndNamed) {
  struct Case {
    std::string ulimit, mode, line, note;
  } cases[] = {
      {"ulimit -s 8192", "recurse 100",
       "\\.11 crashed \\(SIGSEGV; the shell caps the stack at 8 MiB\\)",
       "the shell's hard limit caps the stack at 8 MiB, below the 1024 MiB that a run may take: "
       "deep recursion may crash; `ulimit -s unlimited` in a shell that allows it lifts the cap"},
      {"ulimit -t 1", "spin 1.5", "\\.11 time limit \\([01]\\.[0-9][0-9] s\\)",
       "the shell's hard limit caps CPU time at 1 s, below the 3 s"},
      {"ulimit -f 1000", "flood", "\\.11 output limit",
       "the shell's hard limit caps a file's size at 500 KiB, below the 1 MiB"},
      {"ulimit -v 8000000", "ok", "accepted",
       "the shell's hard limit caps the address space at 7812 MiB, below the 16384 MiB"},
  };
  for (const Case& c : cases) {
    if (execute(c.ulimit + " && " + shell_quoted(program_path("kthrun")) + " --version").status)
      continue;  // kthrun itself cannot run so (a sanitizer build under ulimit -v)
    std::string command = probe + " " + c.mode;
    Outcome r = execute(c.ulimit + " && " + shell_quoted(program_path("kthrun")) + " '" + command +
                        "' '" + probe + " ok'");
    EXPECT_TRUE(found(line_of(r.out, command), "^" + dots_escaped(command) + ": " + c.line))
        << c.ulimit << ": " << r.out;
    std::size_t at = r.err.find("kthrun: " + c.note);
    EXPECT_NE(at, std::string::npos) << c.ulimit << ": " << r.err;
    EXPECT_EQ(r.err.find(c.note, at + 9), std::string::npos) << c.ulimit << ": said twice";
  }
}

// Under a finite hard stack limit above the memory limit, the stack limit is the memory limit and
// each thread reserves as much: the threads still start, and nothing is said.
TEST_F(KthrunRuns, AFiniteHardStackLimitStillRecursesAndStartsThreads) {
  std::string threads = probe + " threads", deep = probe + " recurse 700";
  Outcome r = execute("ulimit -Hs 4194304 && ulimit -Ss 8192 && " +
                      shell_quoted(program_path("kthrun")) + " '" + threads + "' '" + deep + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const std::string& command : {threads, deep})
    EXPECT_NE(line_of(r.out, command).find(": accepted, 2 of 2"), std::string::npos) << r.out;
}

TEST_F(KthrunRuns, AProgramThatDidNotRunIsNoRejection) {
  std::string noread = probe + " noread", abort = probe + " abort";
  Outcome r = kthrun("--rejected '" + noread + "' '" + abort + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(line_of(r.out, noread),
            noread +
                ": did not run: on every test it exited before reading its input (exit "
                "status 2): probe: cannot open its script; expected rejected: FAILED, it "
                "did not run");
  EXPECT_NE(line_of(r.out, abort).find("crashed (SIGABRT), 0 of 2 tests passed"), std::string::npos)
      << r.out;
  EXPECT_NE(line_of(r.out, abort).find("; rejected as expected"), std::string::npos) << r.out;
  r = kthrun("--stress '" + noread + "'");  // no failing test kept: there is none
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("kthrun: " + noread +
                       " did not run: it exited before reading its input "
                       "(exit status 2): probe: cannot open its script\n"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "stress.in"));
  r = kthrun("--verbose '" + probe + " exit3'");
  EXPECT_NE(r.out.find(probe + " exit3 .12: crashed (exit status 3): probe: exits with 3, "),
            std::string::npos)
      << r.out;
  if (std::system("command -v python3 > /dev/null") == 0) {  // the typo of a script's name
    r = kthrun("--rejected 'python3 wrnog.py'");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(found(r.out,
                      "^python3 wrnog\\.py: did not run: .*\\(exit status 2\\): .*can't open "
                      "file .*wrnog\\.py.*; expected rejected: FAILED, it did not run\n"))
        << r.out;
  }
}

TEST_F(KthrunRuns, ProgramsAreNamedAsTypedAndCheckedBeforeAnyRun) {
  fs::copy_file(dir / probe, dir / "my probe");
  fs::create_directory(dir / "adir");
  write("s9", "#!/nonexistent/python9\n");
  fs::permissions(dir / "s9", fs::perms::owner_all);
  struct Case {
    std::string args, out_line, err;
    int status;
  } cases[] = {
      {"'my probe'", "my probe: accepted, 2 of 2 tests passed", "", 0},
      {"\"'./my probe' wrong\"", "'./my probe' wrong: .11 wrong answer", "", 0},
      {"'\"./my probe\" ok'", "\"./my probe\" ok: accepted", "", 0},
      {"'./my\\ probe ok'", "./my\\ probe ok: accepted", "", 0},
      {"'" + probe + " sleep ran' ./adir", "", "kthrun: cannot start ./adir: is a folder\n", 2},
      {"'" + probe + " sleep ran' ./s9", "",
       "kthrun: cannot start ./s9: its interpreter /nonexistent/python9: No such file or "
       "directory\n",
       2},
      {"\"" + probe + " 'ok\"", "",
       "kthrun: cannot start " + probe + " 'ok: the quote ' is not closed\n", 2},
  };
  for (const Case& c : cases) {
    Outcome r = kthrun(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_EQ(r.out.substr(0, c.out_line.size()), c.out_line) << c.args << ": " << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "ran"));  // nothing ran before the late program was refused
}

TEST_F(KthrunRuns, TheTimeLimitLineCountsOnlyWhatShouldPass) {
  Outcome r = kthrun("--time-limit 0.5 '" + probe + " ok' --rejected '" + probe + " spin 0.3'");
  EXPECT_TRUE(found(r.out, "time limit 0\\.50 s: the slowest accepted run is " + probe + " ok on"))
      << r.out;
  // At 0.9 s the CPU limit stops it at 1 s, well before the wall clock's 2.8 s even on a busy
  // machine.
  r = kthrun("--time-limit 0.9 --jobs 1 '" + probe + " loop'");
  EXPECT_TRUE(found(r.out, probe + " loop failed only by time: stopped at [01]\\.[0-9][0-9] s, at "
                                   "least [0-9]+% over the limit\n"))
      << r.out;
  // A limit below a hundredth of a second shows its own digits, not 0.00 s.
  r = kthrun("--time-limit 0.001 --rejected '" + probe + " spin 0.3'");
  EXPECT_TRUE(found(r.out, "\ntime limit 0\\.001 s: no program passed every test")) << r.out;
}

TEST_F(KthrunRuns, TheSetHoldsStillWhileKthrunsReadIt) {
  fs::create_directory(root / "other");
  for (const char* name : {".11.in", ".11.out", ".12.in", ".12.out"})
    fs::copy_file(dir / name, root / "other" / name);
  std::string kthrun_path = shell_quoted(program_path("kthrun"));
  Outcome r = execute(
      "{ " + kthrun_path + " --time-limit 0.5 '" + probe +
      " sleep pid' > first.txt & i=0; while [ ! -s pid ] && [ $i -lt 200 ]; do sleep 0.05; "
      "i=$((i+1)); done; " +
      kthrun_path + " '" + probe + " ok' && printf '12\\n3 4\\n' | " +
      shell_quoted(program_path("kthgen")) + "; echo \"kthgen $?\"; " +
      shell_quoted(program_path("kthpack")) + " plain ../other .; echo \"kthpack $?\"; wait; }");
  EXPECT_NE(r.out.find(probe + " ok: accepted, 2 of 2"), std::string::npos) << r.out;  // beside it
  EXPECT_NE(r.out.find("kthgen 1\nkthpack 2\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.err,
            "kthgen: a kthrun is reading this folder's tests: write into it once that kthrun "
            "ends\nkthpack: a kthrun is reading .: pack into it once that kthrun ends\n");
  EXPECT_NE(file("first.txt").find("time limit (wall clock)"), std::string::npos);
}

TEST_F(KthrunRuns, JobsAreLoweredToTheProcessors) {
  if (std::system("command -v taskset > /dev/null") != 0) GTEST_SKIP() << "no taskset";
  for (std::string jobs : {"3", "1024"}) {  // 1024: --jobs's top, above the runs held at once
    Outcome r = execute("taskset -c 0 " + shell_quoted(program_path("kthrun")) + " --jobs " + jobs +
                        " '" + probe + " ok'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kthrun: --jobs " + jobs +
                         " lowered to 1, the processors that kthrun may use, so that no run "
                         "waits for one\n");
  }
}

}  // namespace
