// A run that is killed leaves every earlier test complete (no signal handling).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

class Interrupted : public Batch {
 protected:
  pid_t pid = -1;
  int control = -1;  // write end of the program's standard input

  void SetUp() override {
    Batch::SetUp();
    if (foreign_runner()) GTEST_SKIP() << "signals are tested on the native build";
  }

  void TearDown() override {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    if (control >= 0) close(control);
    Batch::TearDown();
  }

  void start(const std::string& text) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid = fork();
    if (pid == 0) {
      dup2(fds[0], 0);
      close(fds[0]);
      close(fds[1]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("KTHGEN_SEED", "5", 1);
      execl(KTHGEN_EXE, KTHGEN_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[0]);
    control = fds[1];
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

  // Kills the program and says whether the signal ended it.
  bool stop(int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
  }

  bool exists_nonempty(const char* name) const {
    std::error_code ec;
    return fs::file_size(dir / name, ec) > 0 && !ec;
  }
};

TEST_F(Interrupted, WhileWaitingForAPairLeavesItsInputFileEmpty) {
  start("13\n50 60\n");
  ASSERT_TRUE(wait_for([&] { return fs::exists(dir / ".12.in"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it block on the read
  ASSERT_TRUE(stop(SIGTERM));
  EXPECT_EQ(files(), (std::vector<std::string>{".11.in", ".11.out", ".12.in"}));
  EXPECT_EQ(fs::file_size(dir / ".12.in"), 0u);
  Outcome r = check();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ".11: ok (n = 50, m = 60)\n"
                   ".12: .12.in line 1: expected \"n m\", found end of file\n");
}

TEST_F(Interrupted, InTheMiddleOfALargeTestLeavesEarlierTestsComplete) {
  std::string verdicts;
  for (int attempt = 0; attempt < 5; attempt++) {
    clear();
    start("13\n1000 1000\n214748 785352\n");
    ASSERT_TRUE(wait_for([&] { return exists_nonempty(".12.in"); }));
    ASSERT_TRUE(stop(SIGKILL));
    close(control);
    control = -1;
    Outcome r = check();
    verdicts = r.out;
    if (r.status == 1) break;  // else the kill came after the test was written: again
  }
  EXPECT_EQ(verdicts.substr(0, verdicts.find('\n') + 1), ".11: ok (n = 1000, m = 1000)\n");
  EXPECT_EQ(verdicts.find(".12: ok"), std::string::npos) << verdicts;
  EXPECT_NE(verdicts.find(".12: .12.in line "), std::string::npos) << verdicts;
}

}  // namespace
