// Interrupts: the test in progress is removed, earlier tests stay complete.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const DURING_12 = "kthgen: interrupted during test 12; its files were removed\n";

class Interrupted : public Batch {
 protected:
  pid_t pid = -1;
  int control = -1;  // write end of the program's standard input

  void TearDown() override {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (control >= 0) close(control);
    Batch::TearDown();
  }

  // Starts the program under test (through its runner, or after the words of
  // prefix) with text on a pipe as standard input and standard error in a file.
  // ignored: a signal that the program finds ignored at start (0: none).
  void start(const std::string& text, std::vector<std::string> prefix = {}, int ignored = 0) {
    const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
    if (runner && *runner) prefix.push_back(runner);
    const char* exe = std::getenv("KTHGEN_E2E_EXE");
    prefix.push_back(exe && *exe ? exe : KTHGEN_EXE);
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
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("KTHGEN_SEED", "5", 1);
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

  // Sends a signal and waits for the end with the control stream still open
  // (signal 0: closes it and waits); gives the raw wait status.
  int stop(int signal) {
    if (signal) kill(pid, signal);
    else close(control), control = -1;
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

bool signaled_by(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

// Signals on Linux, on the native build.
class Signaled : public Interrupted {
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
  EXPECT_TRUE(signaled_by(stop(GetParam()), GetParam()));
  EXPECT_EQ(err(), DURING_12);
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out"}));
  Outcome r = check();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, ".11: ok (n = 50, m = 60)\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, WhileWaitingForAPair, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(Signaled, BeforeTheFirstTestRemovesNothing) {
  start("");
  settle();
  EXPECT_TRUE(signaled_by(stop(SIGINT), SIGINT));
  EXPECT_EQ(err(), "kthgen: interrupted before test 11\n");
  EXPECT_TRUE(files().empty());
}

// nohup and a shell's background jobs start a program with a signal ignored.
TEST_F(Signaled, ASignalIgnoredAtStartStaysIgnored) {
  start("12\n5 5\n", {}, SIGHUP);
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  settle();
  kill(pid, SIGHUP);
  feed("6 6\n");
  int status = stop(0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(err(), "");
  EXPECT_EQ(check().out, ".11: ok (n = 5, m = 5)\n.12: ok (n = 6, m = 6)\n");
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

// Under Wine, SIGINT reaches the Windows program's console handler as Ctrl-C.
TEST_F(Interrupted, CtrlCOnWindowsRemovesTheTestInProgress) {
  if (!foreign_runner()) GTEST_SKIP() << "tested on the Windows build under Wine";
  start("13\n50 60\n");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  settle();
  int status = stop(SIGINT);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (0xC000013A & 0xFF)) << status;
  EXPECT_EQ(err(), "kthgen: interrupted during test 12; its files were removed\r\n");
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out"}));
  EXPECT_EQ(check().out, ".11: ok (n = 50, m = 60)\n");
}

}  // namespace
