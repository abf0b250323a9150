// Interrupts: the test in progress is removed, earlier tests stay complete.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const DURING_12 = "kthgen: interrupted during test 12; its files were removed\n";

class Interrupted : public Batch {
 protected:
  pid_t pid = -1;
  int control = -1;  // write end of the program's standard input
  // After the program's name: one test at a time, whose input file exists
  // while its pair is awaited (tests/jobs_test.cpp interrupts a parallel batch).
  std::vector<std::string> options = {"--jobs", "1"};

  void TearDown() override {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (control >= 0) close(control);
    Batch::TearDown();
  }

  // Starts the program under test (through its runner, or after the words of
  // prefix) with text on a pipe as standard input and standard error in a file.
  // ignored: a signal that the program finds ignored at start (0: none).
  void start(const std::string& text, std::vector<std::string> prefix = {}, int ignored = 0) {
    bool traced = !prefix.empty();
    const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
    if (runner && *runner) prefix.push_back(runner);
    const char* exe = std::getenv("KTHGEN_E2E_EXE");
    prefix.push_back(exe && *exe ? exe : KTHGEN_EXE);
    prefix.insert(prefix.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& word : prefix) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string err = (root / "stderr").string();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid = fork();
    if (pid == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      close(fd);
      if (ignored) signal(ignored, SIG_IGN);
      struct rlimit core;  // as large as allowed: a core file would show in the folder
      getrlimit(RLIMIT_CORE, &core);
      core.rlim_cur = core.rlim_max;
      setrlimit(RLIMIT_CORE, &core);
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("KTHGEN_SEED", "5", 1);
      if (traced) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // LeakSanitizer fails under ptrace
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(fds[0]);
    control = fds[1];
    feed(text);
  }

  void feed(const std::string& text) {
    ASSERT_EQ(::write(control, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Polls until done() holds, for at most 60 seconds.
  static bool wait_for(const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }

  // Lets the program block on its read of the control stream.
  static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

  // The program that start() ran after a prefix such as strace: a child of pid,
  // or pid itself while there is none (never -1: kill(-1) would signal every process).
  pid_t program() const {
    pid_t child = child_of(pid);
    return child > 0 ? child : pid;
  }

  // The process of the Windows program, the one whose first word names
  // kthgen.exe: Wine's loader turns its own process (pid) into it, but a
  // runner may also leave it to a child.
  pid_t windows_program() const {
    for (pid_t p = pid; p > 0; p = child_of(p)) {
      std::string words = read_bytes("/proc/" + std::to_string(p) + "/cmdline");
      std::string first = words.substr(0, words.find('\0'));
      if (first.size() >= 10 && first.compare(first.size() - 10, 10, "kthgen.exe") == 0) return p;
    }
    return -1;
  }

  static pid_t child_of(pid_t parent) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string stat = read_bytes(entry.path() / "stat");
      std::size_t end = stat.rfind(')');  // the name in parentheses may hold blanks
      if (end != std::string::npos && std::atoi(stat.c_str() + end + 4) == parent)
        return std::atoi(entry.path().filename().c_str());
    }
    return -1;
  }

  // Sends a signal (to pid, or to the process to) and waits for the end with the
  // control stream still open (signal 0: closes it and waits); gives the wait status.
  int stop(int signal, pid_t to = 0) {
    if (signal)
      kill(to > 0 ? to : pid, signal);
    else
      close(control), control = -1;
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    if (control >= 0) close(control), control = -1;
    return status;
  }

  std::string err() const { return read_bytes(root / "stderr"); }

  bool exists_nonempty(const char* name) const {
    std::error_code ec;
    return fs::file_size(dir / name, ec) > 0 && !ec;
  }
};

bool signaled_by(int status, int signal) {
  return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Signals on Linux, on the native build.
class Signaled : public Interrupted {
 protected:
  void SetUp() override {
    Interrupted::SetUp();
    if (foreign_runner()) GTEST_SKIP() << "signals are tested on the native build";
  }
};

class WhileWaitingForAPair : public Signaled, public testing::WithParamInterface<int> {};

TEST_P(WhileWaitingForAPair, RemovesTheTestInProgressAndEndsByTheSignal) {
  start("13\n50 60\n");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  settle();
  int status = stop(GetParam());
  EXPECT_TRUE(signaled_by(status, GetParam())) << status;  // a shell sees 128 + the signal
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_EQ(err(), DURING_12);
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out"}));
  Outcome r = check();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ".11: ok (n = 50, m = 60)\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, WhileWaitingForAPair,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXCPU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Signals that arrive together (here while the program is stopped) still let the clean-up run.
TEST_F(Signaled, TwoSignalsAtOnceStillCleanUp) {
  start("13\n50 60\n");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  settle();
  kill(pid, SIGSTOP);
  kill(pid, SIGINT);
  kill(pid, SIGQUIT);
  int status = stop(SIGCONT);
  EXPECT_TRUE(signaled_by(status, SIGINT)) << status;  // the lower number is delivered first
  EXPECT_EQ(err(), DURING_12);
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out"}));
}

TEST_F(Signaled, BeforeTheFirstTestRemovesNothing) {
  start("");
  settle();
  EXPECT_TRUE(signaled_by(stop(SIGINT), SIGINT));
  EXPECT_EQ(err(), "kthgen: interrupted before test 11\n");
  EXPECT_TRUE(files().empty());
}

// Opening a control FILE that is a FIFO waits for a writer; an interrupt there still gets its line.
TEST_F(Signaled, WhileOpeningAControlFileRemovesNothing) {
  ASSERT_EQ(mkfifo((dir / "control").c_str(), 0644), 0);
  start("", {"sh", "-c", "exec \"$0\" control"});
  settle();
  EXPECT_TRUE(signaled_by(stop(SIGTERM), SIGTERM));
  EXPECT_EQ(err(), "kthgen: interrupted before test 11\n");
  EXPECT_EQ(files(), std::vector<std::string>{"control"});
}

// nohup and a shell's background jobs start a program with a signal ignored.
TEST_F(Signaled, ASignalIgnoredAtStartStaysIgnored) {
  for (int signal : {SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    clear();
    start("12\n5 5\n", {}, signal);
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
    settle();
    kill(pid, signal);
    feed("6 6\n");
    int status = stop(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(err(), "");
    EXPECT_EQ(check().out, ".11: ok (n = 5, m = 5)\n.12: ok (n = 6, m = 6)\n");
  }
}

TEST_F(Signaled, InTheMiddleOfALargeTestRemovesItsPartialFile) {
  int status = 0;
  for (int attempt = 0; attempt < 5; attempt++) {
    clear();
    start("12\n1000 1000\n214748 785352\n");
    ASSERT_TRUE(wait_for([&] { return exists_nonempty(".12.in"); }));
    status = stop(SIGTERM);
    if (!WIFEXITED(status)) break;  // else the signal came after the test was written: again
  }
  EXPECT_TRUE(signaled_by(status, SIGTERM));
  EXPECT_EQ(err(), DURING_12);
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out"}));
}

// A parallel batch stopped in the middle: the tests named until then whole and
// exact (as --jobs 1 writes them), nothing of the others, no worker's file left.
TEST_F(Signaled, InTheMiddleOfAParallelBatchKeepsOnlyTheWholeTests) {
  std::string pairs;
  for (int t = 11; t < 40; t++) pairs += t % 3 ? "100000 200000\n" : "30 20\n";
  for (const char* jobs : {"3", "8"}) {
    SCOPED_TRACE(jobs);
    clear();
    options = {"--jobs", jobs};
    start("40\n" + pairs);  // the pair of test 40 never comes: the run cannot end by itself
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".13.out"); }));
    EXPECT_TRUE(signaled_by(stop(SIGINT), SIGINT));
    std::vector<std::string> left = files();
    int whole = static_cast<int>(left.size() / 2);  // tests 11 .. 10 + whole
    EXPECT_EQ(err(), "kthgen: interrupted during test " + std::to_string(11 + whole) +
                         "; its files were removed\n");
    std::map<std::string, std::string> kept = snapshot(dir);
    clear();
    setenv("KTHGEN_SEED", "5", 1);
    Outcome one = tool("kthgen", "--jobs 1", std::to_string(10 + whole) + "\n" + pairs);
    unsetenv("KTHGEN_SEED");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(snapshot(dir), kept);
  }
}

// SIGKILL cannot be caught: the test in progress stays partial, and kthcheck says so.
TEST_F(Signaled, KilledInTheMiddleOfALargeTestLeavesEarlierTestsComplete) {
  std::string verdicts;
  for (int attempt = 0; attempt < 5; attempt++) {
    clear();
    start("13\n1000 1000\n214748 785352\n");
    ASSERT_TRUE(wait_for([&] { return exists_nonempty(".12.in"); }));
    EXPECT_TRUE(signaled_by(stop(SIGKILL), SIGKILL));
    Outcome r = check();
    verdicts = r.out;
    if (r.status == 1) break;  // else the kill came after the test was written: again
  }
  EXPECT_EQ(verdicts.substr(0, verdicts.find('\n') + 1), ".11: ok (n = 1000, m = 1000)\n");
  EXPECT_EQ(verdicts.find(".12: ok"), std::string::npos) << verdicts;
  EXPECT_NE(verdicts.find(".12: .12.in line "), std::string::npos) << verdicts;
}

// SIGKILL of a parallel batch: the workers, finding kthgen gone once their test
// is written, remove every temporary file that they wrote.
TEST_F(Signaled, KilledInTheMiddleOfAParallelBatchLeavesNoWorkerFile) {
  std::string control = "30\n";
  for (int t = 11; t <= 30; t++) control += "100000 200000\n";
  options = {"--jobs", "3"};
  start(control);
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".13.out"); }));
  EXPECT_TRUE(signaled_by(stop(SIGKILL), SIGKILL));
  auto no_part = [&] {
    for (const std::string& name : files())
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) return false;
    return true;
  };
  EXPECT_TRUE(wait_for(no_part)) << files().size() << " files";
}

// A second run in the folder of a run that waits for its control stream is
// refused and touches nothing; the first one goes on.
TEST_F(Interrupted, ASecondRunInTheSameFolderIsRefused) {
  start("12\n5 5\n");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  Outcome second = run("11\n7 7\n");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "kthgen: another kthgen or kthpack is writing into this folder\n");
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out", ".12.in"}));
  feed("6 6\n");
  int status = stop(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(check().out, ".11: ok (n = 5, m = 5)\n.12: ok (n = 6, m = 6)\n");
  EXPECT_EQ(run("11\n7 7\n").status, 0);  // the lock ended with the first run
}

// Under strace: the program sits for seconds at a chosen system call.
class Delayed : public Signaled {
 protected:
  void SetUp() override {
    Signaled::SetUp();
    if (!IsSkipped() && !strace_works())
      GTEST_SKIP() << "strace cannot trace here: ptrace is not permitted";
  }

  void start_delayed(const std::string& text, const std::string& injection) {
    start(text, {"strace", "-f", "-o", "/dev/null", "-e", "inject=" + injection});
  }
};

// Between two tests nothing is in progress. The program is held on its way out
// of the call that ends the bookkeeping of test 11, which a trace of a normal run finds.
TEST_F(Delayed, BetweenTwoTestsRemovesNothing) {
  const std::string control = "12\n1 1\n2 2\n";
  std::vector<std::string> trace;
  traced(control, "-e trace=dup,rt_sigprocmask", &trace);
  int masks = 0, dups = 0, held = 0;
  for (const std::string& line : trace) {
    if (line.find(" dup(1)") != std::string::npos) dups++;
    if (line.find(" rt_sigprocmask(") == std::string::npos) continue;
    masks++;
    if (dups == 2 && !held && line.find("SIG_SETMASK") != std::string::npos) held = masks;
  }
  ASSERT_GT(held, 0) << "no end of the bookkeeping after test 11 in the trace";
  clear();
  start_delayed(control, "rt_sigprocmask:delay_exit=3000000:when=" + std::to_string(held));
  ASSERT_TRUE(wait_for([&] { return exists_nonempty(".11.out"); }));
  settle();
  EXPECT_TRUE(signaled_by(stop(SIGINT, program()), SIGINT));
  EXPECT_EQ(err(), "kthgen: interrupted after test 11\n");
  EXPECT_EQ(check().out, ".11: ok (n = 1, m = 1)\n");
}

// The program is held as it removes .12.in, and a second signal comes.
struct Overlap {
  const char* name;
  const char* control;
  int first;   // a signal that begins the clean-up (0: an error begins it)
  int second;  // the signal that comes during the clean-up
  int killed_by;
  int exit_status;  // when not killed
  const char* message;
};

void PrintTo(const Overlap& c, std::ostream* os) { *os << c.name; }

class Overlapping : public Delayed, public testing::WithParamInterface<Overlap> {};

TEST_P(Overlapping, SignalsDuringTheCleanUp) {
  const Overlap& c = GetParam();
  start_delayed(c.control, "unlink:delay_enter=3000000:when=1");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  settle();
  if (c.first) kill(program(), c.first);
  settle();
  int status = stop(c.second, program());
  if (c.killed_by)
    EXPECT_TRUE(signaled_by(status, c.killed_by)) << status;
  else
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exit_status) << status;
  EXPECT_EQ(err(), c.message);
  for (const std::string& name : files())
    EXPECT_NE(name.rfind("core", 0), 0u) << name;  // a core file
}

const Overlap overlaps[] = {
    {"second_signal_ends_the_run_at_once", "12\n1 1\n", SIGINT, SIGTERM, SIGTERM, 0, ""},
    {"second_signal_sigquit_drops_no_core", "12\n1 1\n", SIGINT, SIGQUIT, SIGQUIT, 0, ""},
    {"error_path_finishes", "12\n1 1\n-1 0\n", 0, SIGINT, 0, 1,
     "kthgen: test 12: n = -1 is outside 0 .. 214748\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, Overlapping, testing::ValuesIn(overlaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Under Wine, SIGINT reaches the Windows program's console handler as Ctrl-C.
// The handler runs on a thread of its own while the main thread stays blocked
// in its read of the pipe, so the control stream stays open until the end.
class CtrlC : public Interrupted {
 protected:
  void SetUp() override {
    Interrupted::SetUp();
    if (!foreign_runner()) GTEST_SKIP() << "Ctrl-C is tested on the Windows build under Wine";
  }
};

const int CONTROL_C_EXIT = 0xC000013A & 0xFF;  // what a Linux parent sees of it

struct CtrlCCase {
  const char* name;
  const char* control;
  const char* when;     // Ctrl-C once this file exists and is not empty ("": exists)
  const char* message;  // standard error, CR LF included
  const char* verdicts;
};

void PrintTo(const CtrlCCase& c, std::ostream* os) { *os << c.name; }

class CtrlCs : public CtrlC, public testing::WithParamInterface<CtrlCCase> {};

TEST_P(CtrlCs, RemoveOnlyTheTestInProgress) {
  const CtrlCCase& c = GetParam();
  start(c.control);
  if (*c.when) {
    ASSERT_TRUE(wait_for([&] { return exists_nonempty(c.when); }));
  } else {
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
    settle();  // let it block on the read of the pair
  }
  pid_t target = windows_program();
  if (target < 0) GTEST_SKIP() << "no process of kthgen.exe under the runner to send SIGINT to";
  int status = stop(SIGINT, target);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == CONTROL_C_EXIT) << status;
  EXPECT_EQ(err(), c.message);
  EXPECT_EQ(check().out, c.verdicts);
}

// A parallel batch under Wine: the workers end, their files go, the tests
// named until then stay whole.
TEST_F(CtrlC, InTheMiddleOfAParallelBatchKeepsOnlyTheWholeTests) {
  std::string control = "40\n";
  for (int t = 11; t < 40; t++) control += t % 3 ? "100000 200000\n" : "30 20\n";
  options = {"--jobs", "3"};
  start(control);  // the pair of test 40 never comes
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".13.out"); }));
  pid_t target = windows_program();
  if (target < 0) GTEST_SKIP() << "no process of kthgen.exe under the runner to send SIGINT to";
  int status = stop(SIGINT, target);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == CONTROL_C_EXIT) << status;
  std::vector<std::string> left = files(), whole;
  for (int t = 11; t < 11 + static_cast<int>(left.size() / 2); t++)
    for (const char* end : {".in", ".out"}) whole.push_back("." + std::to_string(t) + end);
  std::sort(whole.begin(), whole.end());
  EXPECT_EQ(left, whole);
  EXPECT_EQ(err(), "kthgen: interrupted during test " + std::to_string(11 + left.size() / 2) +
                       "; its files were removed\r\n");
  EXPECT_EQ(check().status, 0);
}

// While the main flow writes, the handler waits: a test being written is
// finished, and the interrupt strikes at the next wait for a pair, or once the
// last test is complete.
const CtrlCCase ctrl_cs[] = {
    {"while_waiting_for_a_pair", "13\n50 60\n", "",
     "kthgen: interrupted during test 12; its files were removed\r\n",
     ".11: ok (n = 50, m = 60)\n"},
    {"while_writing_at_the_next_wait", "13\n1000 1000\n214748 785352\n", ".12.in",
     "kthgen: interrupted during test 13; its files were removed\r\n",
     ".11: ok (n = 1000, m = 1000)\n.12: ok (n = 214748, m = 785352)\n"},
    {"while_writing_the_last_test", "12\n1000 1000\n214748 785352\n", ".12.in",
     "kthgen: interrupted after test 12\r\n",
     ".11: ok (n = 1000, m = 1000)\n.12: ok (n = 214748, m = 785352)\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, CtrlCs, testing::ValuesIn(ctrl_cs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
