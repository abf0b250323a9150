// kthpack cut off or failing while it writes a new DEST: killed at several
// points, two interrupts close together, a full file system at one and at
// many threads. Native only (strace, kill, a tmpfs in a user namespace).
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <vector>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

class KthpackFaults : public Batch {
 protected:
  std::string k;  // kthpack, for the shell

  void SetUp() override {
    Batch::SetUp();
    if (foreign_runner()) GTEST_SKIP() << "strace, kill and unshare run the native build";
    k = "env ASAN_OPTIONS=detect_leaks=0 " + shell_quoted(program_path("kthpack"));
    fs::create_directory(dir / "set");  // 30 tests of about 300 KiB: a copy that takes a while
    ASSERT_EQ(execute("cd set && printf '40\\n20000 20000\\n' | KTHGEN_SEED=1 " +
                      shell_quoted(program_path("kthgen")))
                  .status,
              0);
    ASSERT_EQ(execute(k + " kattis set whole").status, 0);  // what a whole DEST holds
  }

  // What a run cut off left of a folder that it makes new (DEST, or a folder
  // under DEST) is none or the whole one, and at most the folder it was built
  // under, which the next run names; they go.
  void expect_none_or_whole(const std::string& dest, const std::string& folder) {
    if (fs::exists(dir / dest / folder)) {
      EXPECT_EQ(snapshot(dir / dest / folder), snapshot(dir / "whole" / folder));
      fs::remove_all(dir / dest / folder);
    }
    std::string made = (fs::path(dest) / folder).lexically_normal().generic_string();
    if (made.back() == '/') made.pop_back();
    if (fs::exists(dir / (made + ".kthpack-new"))) {
      Outcome r = execute(k + " kattis set " + dest);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err, "kthpack: " + made +
                           ".kthpack-new is left from a kthpack run that was cut off before it "
                           "named it " +
                           made + "; it holds a new set, perhaps in part: remove it\n");
      fs::remove_all(dir / (made + ".kthpack-new"));
    }
  }

  // How often a run into DEST makes the call (strace -c's count); what it wrote goes.
  int calls(const std::string& call, const std::string& dest) {
    execute("strace -c -o ../count -e trace=" + call + " " + k + " --jobs 1 kattis set " + dest);
    fs::remove_all(dir / dest / "data");
    std::error_code ec;
    fs::remove(dir / dest, ec);  // when it was new: empty now
    std::istringstream rows(read_bytes(root / "count"));
    for (std::string row; std::getline(rows, row);) {
      std::istringstream words(row);
      std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
      if (w.size() >= 5 && w.back() == call) return std::atoi(w[3].c_str());
    }
    return 0;
  }
};

// Killed at several points, a run into a new DEST and one into an existing
// folder (a new data/secret there) leave no such folder or the whole one.
TEST_F(KthpackFaults, AKillLeavesNoFolderOrTheWholeOne) {
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  fs::create_directory(dir / "prob");
  write("prob/problem.yaml", "name: x\n");
  for (const std::string dest : {"pk", "prob"}) {
    std::string folder = dest == "pk" ? "" : "data/secret";
    int last = calls("write", dest);  // the list's last line, once everything is in place
    ASSERT_GT(last, 40);
    const std::string points[] = {
        "mkdir:signal=SIGKILL:when=2",
        "write:signal=SIGKILL:when=1",  // the first file's first buffer
        "write:signal=SIGKILL:when=40",
        "fsync:signal=SIGKILL:when=7",
        "rename,renameat2:signal=SIGKILL:when=1",  // the rename into place
        "write:signal=SIGKILL:when=" + std::to_string(last),
    };
    bool whole = false;
    for (const std::string& point : points) {
      SCOPED_TRACE(dest + " " + point);
      execute("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=" + point + " " + k +
              " --jobs 1 kattis set " + dest);  // one thread: strace counts each thread's calls
      whole = whole || fs::exists(dir / dest / "data/secret/40.ans");
      expect_none_or_whole(dest, folder);
    }
    EXPECT_TRUE(whole) << "no kill came after the rename";
    EXPECT_EQ(read_bytes(dir / "prob/problem.yaml"), "name: x\n");
  }
}

// The second interrupt (1 ms after the first) ends kthpack at once, whatever its clean-up has done:
// no DEST with part of the set, and the line once the clean-up is done.
TEST_F(KthpackFaults, TwoInterruptsCloseTogether) {
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    for (int round = 0; round < 3; round++) {
      // SIGTERM: a shell starts a job in the background with SIGINT ignored
      Outcome r = execute("(" + k + " --jobs " + jobs + " kattis set pk > /dev/null 2> ../err &" +
                          " p=$!; while [ ! -e pk.kthpack-new/data/secret/11.in ]; do :; done;" +
                          " kill $p; sleep 0.001; kill $p; wait $p; echo $?) 2> /dev/null");
      EXPECT_EQ(r.out, "143\n");
      std::string err = read_bytes(root / "err");
      if (fs::exists(dir / "pk.kthpack-new"))
        EXPECT_EQ(err, "");  // cut off during the clean-up
      else
        EXPECT_EQ(err, "kthpack: interrupted; pk was removed\n");
      EXPECT_FALSE(fs::exists(dir / "pk"));
      expect_none_or_whole("pk", "");
    }
  }
}

// A file system that the set does not fit (a tmpfs of 2 MiB): one line, that
// names the file which could not be written, and nothing left, at one thread
// and at many (where a later test may have taken the space first).
TEST_F(KthpackFaults, AFullFileSystemGivesOneLine) {
  if (execute("unshare -rm true").status != 0) GTEST_SKIP() << "unshare -rm is not permitted here";
  fs::create_directory(dir / "small");
  for (const char* jobs : {"1", "15"}) {
    SCOPED_TRACE(jobs);
    Outcome r = execute("unshare -rm sh -c 'mount -t tmpfs -o size=2m none small && " + k +
                        " --jobs " + jobs + " kattis set small/pk; echo $?; ls -A small'");
    EXPECT_EQ(r.out, "2\n");  // and nothing in small
    // "kthpack: cannot write small/pk.kthpack-new/data/secret/NN.in (or .ans): No space ..."
    const std::string head = "kthpack: cannot write small/pk.kthpack-new/data/secret/";
    const std::string tail = ": No space left on device\n";
    bool one = r.err.compare(0, head.size(), head) == 0 &&
               r.err.size() > head.size() + tail.size() &&
               r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0;
    std::string file =
        one ? r.err.substr(head.size(), r.err.size() - head.size() - tail.size()) : "";
    std::size_t digits = file.find_first_not_of("0123456789");
    one = one && digits > 0 && digits != std::string::npos &&
          (file.substr(digits) == ".in" || file.substr(digits) == ".ans");
    EXPECT_TRUE(one) << r.err;
  }
}

}  // namespace
