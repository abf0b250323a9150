// kthrun against a small set of kthgen's, with the probe solution in each of its modes.
#include <signal.h>

#include <cstdlib>

#include "kthrun_support.h"

namespace {

// Under Wine kthrun.exe sees no CPU time of another process (its runs are
// timed by the wall clock) and no stack overflow (Wine ends the program with
// no exception code): those cases are left to a Windows machine.
TEST_F(Kthrun, EachVerdict) {
  std::string x = second_answer();
  struct Case {
    const char* mode;
    std::string options;
    std::string line;          // a pattern of the program's line, after "probe MODE: "
    std::string windows_line;  // the same on Windows, if not line; "-" when Wine cannot show it
  };
  std::string time = foreign_runner() ? "s of wall clock \\(CPU time not measured\\)" : "s";
  std::string rest =
      ", 0 of 2 tests passed, slowest \\.1[12] [0-9]+\\.[0-9][0-9] " + time + ", peak [0-9.]+ MiB";
  std::vector<Case> cases = {
      {"ok", "",
       "accepted, 2 of 2 tests passed, slowest \\.1[12] [0-9]+\\.[0-9][0-9] " + time +
           ", peak [0-9.]+ MiB",
       ""},
      {"wrong", "",
       "\\.11 wrong answer \\(line 2: expected " + x + ", got " + std::to_string(std::stoi(x) + 1) +
           "\\)" + rest,
       ""},
      {"missing", "", "\\.11 wrong answer \\(line 4: expected [0-9]+, got nothing\\)" + rest, ""},
      {"extra", "", "\\.11 wrong answer \\(line 5: expected nothing, got 7\\)" + rest, ""},
      {"exit3", "", "\\.11 crashed \\(exit status 3\\): probe: exits with 3" + rest, ""},
      {"abort", "", "\\.11 crashed \\(SIGABRT\\)" + rest, "-"},
      {"loop", "--time-limit 0.5", "\\.11 time limit \\([0-9]\\.[0-9][0-9] s\\)" + rest,
       "\\.11 time limit \\(1\\.[0-9][0-9] s of wall clock\\)" + rest},
      {"sleep", "--time-limit 0.1", "\\.11 time limit \\(wall clock\\)" + rest,
       "\\.11 time limit \\(1\\.[0-9][0-9] s of wall clock\\)" + rest},  // Wine: as loop
      {"alloc", "--memory-limit 64", "\\.11 memory limit \\([0-9.]+ MiB\\)" + rest, ""},
      {"flood", "", "\\.11 output limit" + rest, ""},
      {"flood-on", "", "\\.11 output limit" + rest, ""},
      {"recurse", "--memory-limit 512", "accepted, 2 of 2 tests passed.*", "-"},
      {"recurse 700", "", "accepted, 2 of 2 tests passed.*", "-"},  // the stack up to the limit
      {"threads", "--memory-limit 64", "accepted, 2 of 2 tests passed.*", "-"},  // each thread's
      {"threads", "", "accepted, 2 of 2 tests passed.*", "-"},  // stack is not the stack limit
      {"threads", "--memory-limit 8192", "accepted, 2 of 2 tests passed.*", "-"},
      {"segv", "", "\\.11 crashed \\(SIGSEGV\\)" + rest,
       "\\.11 crashed \\(0xC0000005 access violation\\)" + rest},
  };
  for (const Case& c : cases) {
    std::string pattern = windows() && !c.windows_line.empty() ? c.windows_line : c.line;
    if (pattern == "-") continue;
    std::string command = probe + " " + c.mode;
    Outcome r = kthrun(c.options + " --jobs 2 '" + command + "'");
    EXPECT_EQ(r.status, 0) << c.mode << ": " << r.err;
    std::string line = r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(found(line, "^" + dots_escaped(command) + ": " + pattern + "$"))
        << c.mode << ": " << line;
  }
}

TEST_F(Kthrun, Expectations) {
  std::string ok = "'" + probe + " ok'", wrong = "'" + probe + " wrong'";
  struct Case {
    std::string args;
    int status;
    std::string text;
  } cases[] = {
      {"--accepted " + ok + " --rejected " + wrong, 0, "wrong: .11 wrong answer"},
      {ok + " --rejected " + wrong, 0, "; rejected as expected"},
      {ok + " --accepted " + wrong, 1, "; expected accepted: FAILED"},
      {"--rejected " + ok, 1, "; expected rejected: FAILED, it passed every test"},
      {wrong, 0, "0 of 2 tests passed, slowest"},
  };
  for (const Case& c : cases) {
    Outcome r = kthrun(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out << r.err;
    EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << ": " << r.out;
  }
}

TEST_F(Kthrun, VerboseAndTheTimeLimitLine) {
  if (foreign_runner()) GTEST_SKIP() << "kthrun.exe sees no CPU time of another process under Wine";
  Outcome r =
      kthrun("--verbose --time-limit 0.5 '" + probe + " spin 0.3' '" + probe + " spin 0.6'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      found(r.out, (probe + " spin 0\\.3 \\.12: accepted, 0\\.[0-9][0-9] s, [0-9.]+ MiB\n")))
      << r.out;
  EXPECT_TRUE(found(r.out, ("time limit 0\\.50 s: the slowest accepted run is " + probe +
                            " spin 0\\.3 on \\.1[12], 0\\.[34][0-9] s, the limit 1\\.[0-9] times "
                            "that; WARNING: under 2 times, a slower judge may reject it\n")))
      << r.out;
  EXPECT_TRUE(found(r.out, (probe + " spin 0\\.6 failed only by time: up to 0\\.[6-9][0-9] s, "
                                    "[0-9]+% over the limit; a faster judge may accept it\n")))
      << r.out;
}

// A run that spends more CPU time than the limit, then waits until the wall clock stops it,
// failed by its CPU time: it computed too long, it did not only wait.
TEST_F(Kthrun, OverTheCpuLimitThenStoppedByTheWallClock) {
  if (foreign_runner()) GTEST_SKIP() << "kthrun.exe sees no CPU time of another process under Wine";
  Outcome r = kthrun("--verbose --time-limit 0.5 \"sh -c './" + probe +
                     " spin 0.7 > /dev/null; exec sleep 100'\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(found(r.out, " \\.11: time limit \\(0\\.[7-9][0-9] s\\), ")) << r.out;
  EXPECT_TRUE(found(r.out,
                    "failed only by time: stopped at 0\\.[7-9][0-9] s, at least [0-9]+% "
                    "over the limit\n"))
      << r.out;
  EXPECT_EQ(r.out.find("wall clock"), std::string::npos) << r.out;
}

TEST_F(Kthrun, RefusesAndFails) {
  write("notes.txt", "not a program\n");
  struct Case {
    std::string args, err;
    int status;
    bool linux_only;
  } cases[] = {
      {"./nosuch",
       windows() ? "kthrun: cannot start ./nosuch: "
                 : "kthrun: cannot start ./nosuch: No such file or directory\n",
       2, false},
      {"nosuch-at-all",
       "kthrun: cannot start nosuch-at-all: not in the working folder nor on the PATH\n", 2, false},
      {"./notes.txt", "kthrun: cannot start ./notes.txt: Permission denied\n", 2, true},
      {"notes.txt", "kthrun: cannot start notes.txt: Permission denied\n", 2,
       true},  // from the folder, not the PATH
      {"", "kthrun: no program to run\n", 2, false},
      {"--jobs 0 " + probe,
       "kthrun: --jobs 0: expected a number of tests run at once from 1 to 1024\n", 2, false},
      {"--time-limit 2.5s " + probe,
       "kthrun: --time-limit 2.5s: expected seconds above 0 and at most 1000, such as 2 or 1.5\n",
       2, false},
      {"--seed 3 " + probe, "kthrun: --runs, --max-n and --seed go with --stress\n", 2, false},
  };
  for (const Case& c : cases) {
    if (c.linux_only && windows()) continue;
    Outcome r = kthrun(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
  }
  // Windows' reason for a file that is no program names it where the system's text has "%1".
  if (windows()) {
    Outcome r = kthrun("./notes.txt");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, 34), "kthrun: cannot start ./notes.txt: ") << r.err;
    EXPECT_EQ(r.err.find("%1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("./notes.txt", 34), std::string::npos) << r.err;
  }
  // Under Wine a Linux program starts with no process to watch: refused, not a crash of kthrun.exe.
  if (foreign_runner()) {
    fs::copy_file("/bin/true", dir / "linux-true");
    Outcome r = kthrun("./linux-true");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kthrun: cannot start ./linux-true: not a Windows program\n");
  }
  // A folder that a kthgen or kthpack is writing into: flock(1) holds its lock as they do.
  if (!windows() && std::system("command -v flock > /dev/null") == 0) {
    Outcome r =
        execute("flock . " + shell_quoted(program_path("kthrun")) + " '" + probe + " sleep ran'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kthrun: another kthgen or kthpack is writing into .\n");
  }
  // A set that fails its check: its verdicts, and nothing run.
  write(".12.out", "1\n");
  Outcome r = kthrun("'" + probe + " sleep ran'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, 5), ".12: ") << r.out;
  EXPECT_EQ(r.err, "kthrun: . fails its check: nothing was run\n");
  EXPECT_FALSE(fs::exists(dir / "ran"));
  // A test that cannot be read: its verdict, and the error named inside SET, as kthpack names it
  // (a link that leads nowhere is not listed under Wine).
  if (windows()) return;
  fs::create_directory(dir / "set");
  write("set/.11.in", "2 1\n1 2 9557\n2 1\n1 1 2866\n");
  fs::create_symlink("nowhere.out", dir / "set" / ".11.out");
  r = kthrun("set '" + probe + " sleep ran'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, ".11: cannot read .11.out: No such file or directory\n");
  EXPECT_EQ(r.err,
            "kthrun: cannot read set/.11.out: No such file or directory\n"
            "kthrun: set fails its check: nothing was run\n");
  EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST_F(Kthrun, AnInterruptStopsTheRunAndRemovesItsFiles) {
  if (foreign_runner()) GTEST_SKIP() << "signals reach a program under Wine differently";
  fs::create_directory(root / "tmp");
  Outcome r = execute(
      "{ TMPDIR=../tmp " + shell_quoted(program_path("kthrun")) + " --time-limit 100 '" + probe +
      " sleep pid' & k=$!; i=0; while [ ! -s pid ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); "
      "done; kill -TERM $k; wait $k; echo $?; }");
  EXPECT_EQ(r.out, "143\n");
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),  // then the shell's own "Terminated"
            "kthrun: interrupted; the programs were stopped and their files removed\n");
  int pid = std::stoi(file("pid"));
  EXPECT_NE(kill(pid, 0), 0) << "the probe still runs";
  EXPECT_TRUE(fs::is_empty(root / "tmp"));
}

TEST_F(Kthrun, StressFindsThePlantedFaultAtItsSmallestSize) {
  clear();
  fs::copy_file(program_path("kthrun_probe"), dir / probe);
  Outcome r = kthrun("--stress '" + probe + " plant' --seed 5 --runs 300");
  EXPECT_EQ(r.status, 1) << r.err;
  std::string q = windows() ? "\"" : "'";  // the quotes of the system's shell
  EXPECT_NE(r.out.find("seed 5; to repeat: kthrun --stress " + q + probe + " plant" + q +
                       " --seed 5 --runs 300 --max-n 10\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(found(r.out, ("\\(n = 4, m = [0-9]\\): wrong answer \\(line 1: .*the test is in "
                            "stress\\.in and stress\\.ans\n--- stress\\.in\n4 ")))
      << r.out;
  EXPECT_EQ(read_bytes(dir / "stress.in").substr(0, 2), "4 ");
  EXPECT_EQ(check("stress.in stress.ans").status, 0);
  // The same again: the first pair stays, the second goes beside it.
  std::string first = read_bytes(dir / "stress.in");
  EXPECT_EQ(kthrun("--stress '" + probe + " plant' --seed 5 --runs 300").status, 1);
  EXPECT_EQ(read_bytes(dir / "stress.in"), first);
  EXPECT_EQ(read_bytes(dir / "stress-2.in"), first);

  // The limits go into the repeat command too.
  r = kthrun("--stress '" + probe + " ok' --seed 7 --runs 2 --time-limit 1.5 --memory-limit 256");
  EXPECT_NE(r.out.find("seed 7; to repeat: kthrun --stress " + q + probe + " ok" + q +
                       " --seed 7 --runs 2 --max-n 10 --time-limit 1.5 --memory-limit 256\n"),
            std::string::npos)
      << r.out;
  // A limit comes back as a word that --time-limit takes again, as it was given.
  for (std::string limit : {"0.00001", "0.1234567", "1000"}) {
    r = kthrun("--stress '" + probe + " ok' --seed 7 --runs 1 --time-limit " + limit);
    EXPECT_NE(r.out.find(" --max-n 10 --time-limit " + limit + "\n"), std::string::npos) << r.out;
  }

  r = kthrun("--stress '" + probe + " ok' --runs 200");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("all 200 runs passed, n up to 10\n"), std::string::npos) << r.out;
}

// Scripts larger than any output buffer (the second and last run's n is --max-n, 10000) go to
// the program alone: standard output holds the run's own lines, and a failing test is kept whole.
TEST_F(Kthrun, StressWritesOnlyItsLinesAtAnySize) {
  clear();
  fs::copy_file(program_path("kthrun_probe"), dir / probe);
  std::string q = windows() ? "\"" : "'";
  std::string repeat = "seed 3; to repeat: kthrun --stress " + q + probe + " ok" + q +
                       " --seed 3 --runs 2 --max-n 10000\n";
  Outcome r = kthrun("--stress '" + probe + " ok' --seed 3 --runs 2 --max-n 10000");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, repeat + "all 2 runs passed, n up to 10000\n");
  r = kthrun("--stress '" + probe + " plant' --seed 3 --runs 2 --max-n 10000");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(found(r.out,
                    "^seed 3; [^\n]*\nrun 2 \\(n = 10000, m = [0-9]+\\): wrong answer [^\n]*; "
                    "the test is in stress\\.in and stress\\.ans\n$"))
      << r.out;
  EXPECT_GT(read_bytes(dir / "stress.in").size(), 1u << 16);
  EXPECT_EQ(check("stress.in stress.ans").status, 0);
}

// On a terminal the progress line (due each 200 ms) is rewritten in place and erased before the
// run's last line.
TEST_F(Kthrun, StressProgressLineOnATerminal) {
  if (foreign_runner()) GTEST_SKIP() << "a pseudo-terminal is no Windows console";
  if (!terminal_works()) GTEST_SKIP() << "script(1) cannot make a pseudo-terminal here";
  std::string command = shell_quoted(program_path("kthrun")) + " --stress " +
                        shell_quoted("./" + probe + " spin 0.05") + " --seed 7 --runs 10";
  Outcome tty = execute("script -qec " + shell_quoted(command) + " /dev/null < /dev/null");
  EXPECT_EQ(tty.status, 0);
  EXPECT_TRUE(found(tty.out,
                    "^seed 7; [^\r\n]*\r\n(\rkthrun: run [0-9]+ of 10, n = [0-9]+)+\r +\r"
                    "all 10 runs passed, n up to 10\r\n$"))
      << tty.out;
}

// A message that ends the stress run while the progress line stands starts on a line of its own:
// a program that is gone after a few runs, and an interrupt.
TEST_F(Kthrun, StressMessageAfterTheProgressLine) {
  if (foreign_runner()) GTEST_SKIP() << "a pseudo-terminal is no Windows console";
  if (!terminal_works()) GTEST_SKIP() << "script(1) cannot make a pseudo-terminal here";
  write("gone.sh",
        "#!/bin/sh\nn=$(cat runs 2>/dev/null || echo 0)\necho $((n + 1)) > runs\n"
        "[ $n -lt 8 ] || rm -f \"$0\"\nexec ./" +
            probe + " spin 0.05\n");
  fs::permissions(dir / "gone.sh", fs::perms::owner_all);
  std::string kthrun = shell_quoted(program_path("kthrun")) + " --stress ";
  const struct {
    std::string command, message;
  } cases[] = {
      {kthrun + shell_quoted(fs::absolute(dir / "gone.sh").string()) + " --runs 1000",
       "kthrun: cannot start [^\r\n]*gone\\.sh: No such file or directory\r\n$"},
      {"sh -c " + shell_quoted(kthrun + shell_quoted("./" + probe + " spin 0.05") +
                               " --runs 1000 & sleep 1; kill -TERM $!; wait"),
       "kthrun: interrupted; the programs were stopped and their files removed\r\n$"},
  };
  for (const auto& c : cases) {
    Outcome tty = execute("script -qec " + shell_quoted(c.command) + " /dev/null < /dev/null");
    // The line stands when the message comes, and is overwritten or erased first.
    EXPECT_TRUE(found(tty.out, "\rkthrun: run [0-9]+ of 1000, n = [0-9]+(\r +)?\r" + c.message))
        << c.command << "\n"
        << tty.out;
  }
}

}  // namespace
