// kthpack as a program: the kthpack of the build under test (kthpack.exe
// under Wine in the Windows suite), on sets that kthgen of that build wrote.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const OUT = "2\n";

std::string with_line_ends(const std::string& s, bool crlf) {
  std::string r;
  for (char c : s)
    if (c == '\n') r += crlf ? "\r\n" : "\n";
    else if (c != '\r') r += c;
  return r;
}

// Every file and folder below a folder, with '/', sorted.
std::vector<std::string> tree(const fs::path& top) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(top))
    names.push_back(entry.path().lexically_relative(top).generic_string());
  std::sort(names.begin(), names.end());
  return names;
}

class Kthpack : public Batch {
 protected:
  Outcome kthpack(const std::string& args) { return tool("kthpack", args); }

  // The set "set": tests 11 and 12 from kthgen, 13 by hand with CR LF line ends.
  void write_set() {
    ASSERT_EQ(run("12\n3 3\n2 1\n").status, 0);
    fs::create_directory(dir / "set");
    for (const std::string& name : files())
      if (name != "set") fs::rename(dir / name, dir / "set" / name);
    write("set/.13.in", with_line_ends(IN, true));
    write("set/.13.out", with_line_ends(OUT, true));
  }
};

TEST_F(Kthpack, WritesEachLayout) {
  write_set();
  struct Case {
    const char* args;
    std::vector<std::string> tree;
    const char* out;
    bool crlf;
    const char *folder, *in, *ans;  // where test t lands: FOLDER t IN and FOLDER t ANS
  } cases[] = {
      {"kattis set pack",
       {"data", "data/secret", "data/secret/11.ans", "data/secret/11.in", "data/secret/12.ans",
        "data/secret/12.in", "data/secret/13.ans", "data/secret/13.in"},
       ".11 -> data/secret/11.in, data/secret/11.ans\n"
       ".12 -> data/secret/12.in, data/secret/12.ans\n"
       ".13 -> data/secret/13.in, data/secret/13.ans\n",
       false, "data/secret/", ".in", ".ans"},
      {"polygon --crlf set pack",
       {"tests", "tests/11", "tests/11.a", "tests/12", "tests/12.a", "tests/13", "tests/13.a"},
       ".11 -> tests/11, tests/11.a\n.12 -> tests/12, tests/12.a\n.13 -> tests/13, tests/13.a\n", true,
       "tests/", "", ".a"},
      {"--crlf plain set ../pack/",
       {"11.in", "11.out", "12.in", "12.out", "13.in", "13.out"},
       ".11 -> 11.in, 11.out\n.12 -> 12.in, 12.out\n.13 -> 13.in, 13.out\n", true, "", ".in", ".out"},
      {"plain set deep/er/pack",
       {"11.in", "11.out", "12.in", "12.out", "13.in", "13.out"},
       ".11 -> 11.in, 11.out\n.12 -> 12.in, 12.out\n.13 -> 13.in, 13.out\n", false, "", ".in", ".out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    fs::path pack = dir / args.substr(args.rfind(' ') + 1);
    fs::remove_all(dir / "pack");
    fs::remove_all(dir / "deep");
    fs::remove_all(root / "pack");
    Outcome r = kthpack(c.args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(tree(pack), c.tree);
    for (std::string t : {"11", "12", "13"}) {
      std::string source = (dir / "set" / ("." + t)).string(), written = c.folder + t;
      auto converted = [&](const char* end) { return with_line_ends(read_bytes(source + end), c.crlf); };
      EXPECT_EQ(read_bytes(pack / (written + c.in)), converted(".in")) << t;
      EXPECT_EQ(read_bytes(pack / (written + c.ans)), converted(".out")) << t;
    }
  }
}

TEST_F(Kthpack, PadsNumbersToTheWidthOfTheLargest) {
  ASSERT_EQ(run("100\n0 0\n").status, 0);  // tests 11 .. 100, each "0 0"
  Outcome r = kthpack("plain . ../pack");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), ".11 -> 011.in, 011.out");
  EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), ".100 -> 100.in, 100.out\n");
  std::vector<std::string> names = tree(root / "pack");
  EXPECT_EQ(names.size(), 180u);
  EXPECT_EQ(names.front(), "011.in");
  EXPECT_EQ(names.back(), "100.out");
  EXPECT_EQ(read_bytes(root / "pack" / "099.in"), "0 0\n");
}

TEST_F(Kthpack, RefusesBeforeWritingAnything) {
  write_set();
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "full");
  write("full/x", "");
  write("file", "");
  struct Case {
    const char* args;
    const char* err;
  } cases[] = {
      {"", "usage: kthpack [--crlf] kattis|polygon|plain SOURCE DEST"},
      {"kattis set", "usage: kthpack [--crlf] kattis|polygon|plain SOURCE DEST"},
      {"kattis set out more", "usage: kthpack [--crlf] kattis|polygon|plain SOURCE DEST"},
      {"kattis set ''", "usage: kthpack [--crlf] kattis|polygon|plain SOURCE DEST"},
      {"--crlf judge set out", "unknown layout \"judge\": expected kattis, polygon or plain"},
      {"plain missing out", "cannot read folder missing: No such file or directory"},
      {"plain empty out",
       "no test in folder empty: no .N.in or .N.out (kthgen), data/sample, data/secret or tests "
       "(a package), NN.in, NN.ans, NN.out, NN or NN.a (a folder of packed tests)"},
      {"plain set file", "file exists and is not a folder"},
      {"plain set full", "full is not empty"},
      {"plain set set", "set is not empty"},
      {"plain set set/out", "set/out lies inside the set's folder set"},
      {"plain set ./set/../set/a/b", "./set/../set/a/b lies inside the set's folder set"},
      {"kattis set ../work/set/out", "../work/set/out lies inside the set's folder set"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    Outcome r = kthpack(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string("kthpack: ") + c.err + "\n") << c.args;
    EXPECT_EQ(tree(root), before) << c.args;
  }
}

// A DEST of which nothing exists yet, inside the set all the same; on Windows
// also one that names the set's folder in other letter case.
TEST_F(Kthpack, RefusesANewDestInsideTheSet) {
  write(".11.in", IN);
  write(".11.out", OUT);
  fs::create_directory(dir / "Set");
  write("Set/.11.in", IN);
  write("Set/.11.out", OUT);
  std::vector<std::pair<std::string, std::string>> cases = {
      {".", "pkg"}, {".", "new/sub"}, {".", "./new/../pkg"}, {"Set", "Set/new/sub"}};
  if (foreign_runner()) cases.push_back({"Set", "SET/pkg"});
  std::vector<std::string> before = tree(dir);
  for (const auto& [source, dest] : cases) {
    Outcome r = kthpack("kattis " + source + " " + dest);
    EXPECT_EQ(r.status, 2) << dest;
    EXPECT_EQ(r.err, "kthpack: " + dest + " lies inside the set's folder " + source + "\n") << dest;
    EXPECT_EQ(tree(dir), before) << dest;
  }
}

TEST_F(Kthpack, AFailingSetGetsItsVerdictsAndNothingIsWritten) {
  write(".11.in", IN);
  write(".11.out", OUT);
  write(".12.in", IN);
  write(".14.in", IN);
  write(".14.out", "1\n");
  Outcome r = kthpack("kattis . ../pack");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            ".12: no answer file\n"
            ".13: missing (between .12 and .14)\n"
            ".14: .14.out line 1: expected 2, found 1\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(root / "pack"));

  clear();
  write(".11.in", IN);
  fs::create_directory(dir / ".11.out");
  r = kthpack("kattis . ../pack");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ".11: .11.out is not a regular file\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(root / "pack"));
}

// A full disk, faked by strace: what the run created goes, and nothing else.
TEST_F(Kthpack, AFailedWriteRemovesWhatTheRunCreated) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (execute("strace -o /dev/null true").status != 0) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  write_set();
  fs::create_directory(dir / "empty");
  write("file", "");
  struct Case {
    const char* when;  // the write that fails; 999: none, a folder cannot be made
    const char* dest;
    const char* err;
  } cases[] = {
      {"1", "a/b/pack", "cannot write a/b/pack/data/secret/11.in: No space left on device"},
      {"4", "a/b/pack", "cannot write a/b/pack/data/secret/12.ans: No space left on device"},
      {"6", "empty", "cannot write empty/data/secret/13.ans: No space left on device"},
      {"999", "file/pack", "cannot write file: File exists"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when + std::string(" ") + c.dest);
    // LeakSanitizer cannot run under ptrace: off, in the sanitizer build.
    Outcome r = execute(std::string("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=write "
                                    "-e inject=write:error=ENOSPC:when=") +
                        c.when + " " + shell_quoted(program_path("kthpack")) + " kattis set " + c.dest);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("kthpack: ") + c.err + "\n");
    EXPECT_EQ(tree(root), before);
  }
}

TEST_F(Kthpack, NonAsciiNames) {
  const std::string source = "\xd0\xa2\xd0\xb5\xd1\x81\xd1\x82\xd1\x8b";  // "Тесты"
  const std::string dest = "\xd0\x92\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4";   // "Выход"
  fs::create_directory(dir / source);
  write(source + "/.11.in", IN);
  write(source + "/.11.out", OUT);
  Outcome r = kthpack("plain " + source + " " + dest + "/" + source);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ".11 -> 11.in, 11.out\n");
  EXPECT_EQ(read_bytes(dir / dest / source / "11.in"), IN);
  EXPECT_EQ(read_bytes(dir / dest / source / "11.out"), OUT);
  r = kthpack("plain " + source + " " + dest + "/" + source);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthpack: " + dest + "/" + source + " is not empty\n");
}

// An interrupt while the files are written: what the run created goes, and
// kthpack ends as an interrupted program ends. Under Wine, SIGINT reaches
// kthpack.exe's console handler as Ctrl-C.
class KthpackInterrupted : public Kthpack {
 protected:
  pid_t pid = -1;

  void TearDown() override {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    Kthpack::TearDown();
  }

  // Starts kthpack plain . DEST, its standard error in a file.
  void start(const std::string& dest) {
    std::vector<std::string> words;
    const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
    if (runner && *runner) words.push_back(runner);
    for (std::string w : {program_path("kthpack"), std::string("plain"), std::string("."), dest})
      words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string err = (root / "stderr").string();
    pid = fork();
    if (pid == 0) {
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      dup2(open("/dev/null", O_RDWR), 1);
      if (chdir(dir.c_str()) != 0) _exit(127);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }

  // Waits until path exists, for at most 60 seconds.
  static bool wait_for(const fs::path& path) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path))
      if (std::chrono::steady_clock::now() > until) return false;
      else std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
  }
};

TEST_F(KthpackInterrupted, RemovesWhatTheRunCreated) {
  ASSERT_EQ(run("310\n0 0\n").status, 0);  // 600 files to write: time for a signal
  fs::create_directory(root / "empty");
  struct Case {
    int signal;
    const char* dest;
    const char* message;
  } cases[] = {
      {SIGINT, "../a/pack", "kthpack: interrupted; ../a/pack was removed"},
      {SIGINT, "../empty", "kthpack: interrupted; what it wrote into ../empty was removed"},
      {SIGTERM, "../pack", "kthpack: interrupted; ../pack was removed"},
      {SIGHUP, "../pack", "kthpack: interrupted; ../pack was removed"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest + std::string(" ") + sigabbrev_np(c.signal));
    if (foreign_runner() && c.signal != SIGINT) continue;  // Wine passes on only Ctrl-C
    int status = 0;
    for (int attempt = 0; attempt < 5; attempt++) {
      start(c.dest);
      ASSERT_TRUE(wait_for(dir / c.dest / "011.in"));
      kill(pid, c.signal);
      waitpid(pid, &status, 0);
      pid = -1;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
      fs::remove_all(dir / c.dest);  // it had finished: again
      fs::create_directory(root / "empty");
    }
    if (foreign_runner()) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (0xC000013A & 0xFF)) << status;
    else EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(read_bytes(root / "stderr"), c.message + std::string(foreign_runner() ? "\r\n" : "\n"));
    EXPECT_EQ(tree(root), before);
  }
}

}  // namespace
