// The other ways a run can end: limits on file size and memory, names that are
// not regular files, and make-sample's clean-up beside names that are no tests.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// Limits and FIFOs are Linux's: these run on the native build.
class Native : public Batch {
 protected:
  void SetUp() override {
    Batch::SetUp();
    if (foreign_runner()) GTEST_SKIP() << "tested on the native build";
  }

  // A program of the build, its shell words after it, run in the folder.
  Outcome shell(const std::string& prefix, const std::string& program, const std::string& args) {
    return execute(prefix + "env KTHGEN_SEED=1 " + shell_quoted(program_path(program)) + " " +
                   args);
  }

  // The lowest limit on virtual memory (KiB, to within 1 MiB) under which the
  // command passes; 0 when none up to 16 GiB does, as in a sanitizer build.
  long lowest_limit(const std::string& program, const std::string& args) {
    auto passes = [&](long kib) {
      bool passed = shell("ulimit -v " + std::to_string(kib) + " && ", program, args).status == 0;
      fs::remove_all(root / "pack");  // kthpack's DEST
      return passed;
    };
    long lo = 1024, hi = 16L << 20;
    if (!passes(hi)) return 0;
    while (hi - lo > 1024) (passes((lo + hi) / 2) ? hi : lo) = (lo + hi) / 2;
    return hi;
  }
};

const char* const SMALL = "11\n5 5\n";
const char* const SMALL_THEN_LARGEST = "12\n5 5\n214748 785352\n";
const Names SET = {".11.in", ".11.out", ".12.in", ".12.out"};

// ulimit -f (KiB here): kthgen and kthpack get EFBIG and take the write-failure
// path, instead of being ended by SIGXFSZ with a partial file; so does kthcheck
// --answers, whose standard output is a file that the shell made.
struct FileLimit {
  const char* name;
  const char* set;      // the control stream of the set made first, or nullptr
  const char* control;  // the program's standard input, ../control
  const char* program;
  const char* args;
  int status;
  const char* err;
  Names files;  // in the folder afterwards
};

void PrintTo(const FileLimit& c, std::ostream* os) { *os << c.name; }

class FileLimits : public Native, public testing::WithParamInterface<FileLimit> {};

TEST_P(FileLimits, EndWithTheirMessage) {
  const FileLimit& c = GetParam();
  if (c.set) {
    ASSERT_EQ(run(c.set).status, 0);
  }
  std::ofstream(root / "control") << c.control;
  Outcome r = shell("ulimit -f 64 && ", c.program, c.args + std::string(" < ../control"));
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(files(), c.files);
  EXPECT_FALSE(fs::exists(root / "pack"));
}

const char* const SMALL_THEN_LARGE = "12\n5 5\n20000 20000\n";  // .12.in: 300 KiB

const FileLimit file_limits[] = {
    {"kthgen",
     nullptr,
     SMALL_THEN_LARGE,
     "kthgen",
     "",
     1,
     "kthgen: test 12: cannot write .12.in: File too large\n",
     {".11.in", ".11.out"}},
    {"kthcheck", SMALL_THEN_LARGE, "", "kthcheck", "", 0, "", SET},
    {"kthcheck_answers", SMALL_THEN_LARGE, "", "kthcheck", "--answers .12.in", 2,
     "kthcheck: cannot write the answers: File too large\n", SET},
    {"kthpack", SMALL_THEN_LARGE, "", "kthpack", "plain . ../pack", 2,
     "kthpack: cannot write ../pack.kthpack-new/12.in: File too large\n", SET},
};

INSTANTIATE_TEST_SUITE_P(Table, FileLimits, testing::ValuesIn(file_limits),
                         [](const auto& info) { return std::string(info.param.name); });

// ulimit -s 64: the main thread's stack is small, and each worker's is its own
// size: every program does its whole work as it does without the limit.
struct StackLimit {
  const char* name;
  const char* program;
  const char* args;
  const char* out_has;  // for output with figures (times, memory): a part of it, else all of it
  const char* err;      // what it says of the small stack, else the same as without the limit
};

void PrintTo(const StackLimit& c, std::ostream* os) { *os << c.name; }

class StackLimits : public Native, public testing::WithParamInterface<StackLimit> {};

TEST_P(StackLimits, ChangeNothing) {
  const StackLimit& c = GetParam();
  ASSERT_EQ(run(SMALL_THEN_LARGE).status, 0);
  Outcome plain = shell("", c.program, c.args);
  auto made = snapshot(root);
  fs::remove_all(root / "pack");
  Outcome small = shell("ulimit -s 64 && ", c.program, c.args);
  EXPECT_EQ(small.status, plain.status);
  EXPECT_EQ(small.err, c.err ? plain.err + c.err : plain.err);
  if (c.out_has)
    EXPECT_NE(small.out.find(c.out_has), std::string::npos) << small.out;
  else
    EXPECT_EQ(small.out, plain.out);
  fs::remove(root / "stdout");  // the two runs' own output, compared above
  fs::remove(root / "stderr");
  made.erase("stdout"), made.erase("stderr");
  EXPECT_EQ(snapshot(root), made);
}

const char* const STACK_NOTE =
    "kthrun: the shell's hard limit caps the stack at 64 KiB, below the 1024 MiB that a run may take: deep recursion may crash; `ulimit -s unlimited` in a shell that allows it lifts the cap\n";

const StackLimit stack_limits[] = {
    {"kthgen", "kthgen", "< ../control", nullptr, nullptr},
    {"kthcheck", "kthcheck", "--jobs 1", nullptr, nullptr},
    // the report's measured runs take what they take: their figures differ from run to run
    {"kthcheck_jobs", "kthcheck", "--jobs 4 --report", "caught: later insertions counted (.11)",
     nullptr},
    {"kthpack", "kthpack", "--jobs 1 kattis . ../pack", nullptr, nullptr},
    {"kthpack_jobs", "kthpack", "--jobs 4 --samples 11 kattis . ../pack", nullptr, nullptr},
    // kthrun says once that the shell's stack cap is below what its runs may take
    {"kthrun", "kthrun", "--jobs 1 . --rejected cat", "cat: .11 wrong answer", STACK_NOTE},
    {"kthrun_jobs", "kthrun", "--jobs 4 . --rejected cat", "cat: .11 wrong answer", STACK_NOTE},
};

INSTANTIATE_TEST_SUITE_P(Table, StackLimits, testing::ValuesIn(stack_limits),
                         [](const auto& info) { return std::string(info.param.name); });

// ulimit -v a little above what a small run needs: the largest test runs out
// of memory, which each program reports as an error after what it had done.
struct MemoryLimit {
  const char* name;
  const char* program;
  const char* args;
  bool set_first;  // the largest test is made first, and the program reads it
  int status;
  const char* out;
  const char* err;
  Names files;
};

void PrintTo(const MemoryLimit& c, std::ostream* os) { *os << c.name; }

class MemoryLimits : public Native, public testing::WithParamInterface<MemoryLimit> {};

TEST_P(MemoryLimits, EndWithOutOfMemory) {
  const MemoryLimit& c = GetParam();
  ASSERT_EQ(run(SMALL).status, 0);  // a small set, and kthgen's small control stream
  long limit = lowest_limit(c.program, c.args);
  if (limit == 0)
    GTEST_SKIP() << "no memory limit lets " << c.program << " run (a sanitizer build?)";
  clear();
  if (c.set_first) {
    ASSERT_EQ(run(SMALL_THEN_LARGEST).status, 0);
  }
  std::ofstream(root / "control") << SMALL_THEN_LARGEST;
  Outcome r = shell("ulimit -v " + std::to_string(limit + 512) + " && ", c.program, c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(files(), c.files);
  EXPECT_FALSE(fs::exists(root / "pack"));
  // Both streams into one file (as "> log 2>&1"): the message comes after the verdicts.
  r = shell("ulimit -v " + std::to_string(limit + 512) + " && { ", c.program,
            c.args + std::string(" 2>&1; }"));
  EXPECT_EQ(r.out, std::string(c.out) + c.err);
}

const MemoryLimit memory_limits[] = {
    {"kthgen",
     "kthgen",
     "< ../control",
     false,
     1,
     "",
     "kthgen: test 12: out of memory\n",
     {".11.in", ".11.out"}},
    {"kthcheck", "kthcheck", "", true, 2, ".11: ok (n = 5, m = 5)\n", "kthcheck: out of memory\n",
     SET},
    {"kthpack", "kthpack", "plain . ../pack", true, 2, "", "kthpack: out of memory\n", SET},
};

INSTANTIATE_TEST_SUITE_P(Table, MemoryLimits, testing::ValuesIn(memory_limits),
                         [](const auto& info) { return std::string(info.param.name); });

void make_socket(const fs::path& path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  close(s);
}

// A FIFO, a socket or a device (by link or by node) where kthgen would write
// a file: refused at once (a FIFO opened as usual would block kthgen until
// something read it, a device would swallow the test) and left in place.
struct OddName {
  const char* name;
  const char* file;
  char kind;  // 'p' FIFO, 'r' FIFO that a reader holds open, 's' socket,
              // 'l' link to /dev/null, 't' link to /dev/tty, 'n' node of /dev/null
  Names files;
};

void PrintTo(const OddName& c, std::ostream* os) { *os << c.name; }

class OddNames : public Native, public testing::WithParamInterface<OddName> {};

TEST_P(OddNames, AreRefusedAndLeftInPlace) {
  const OddName& c = GetParam();
  fs::path path = dir / c.file;
  int reader = -1;
  if (c.kind == 's') {
    make_socket(path);
  } else if (c.kind == 'l' || c.kind == 't') {
    fs::create_symlink(c.kind == 'l' ? "/dev/null" : "/dev/tty", path);
  } else if (c.kind == 'n') {
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
  } else {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  }
  struct stat before;
  ASSERT_EQ(lstat(path.c_str(), &before), 0);
  if (c.kind == 'r') reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  std::ofstream(root / "control") << "12\n1 1\n2 2\n";
  Outcome r = shell("timeout -s KILL 60 ", "kthgen", "< ../control");
  if (reader >= 0) close(reader);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            std::string("kthgen: test 12: ") + c.file + " exists and is not a regular file\n");
  EXPECT_EQ(files(), c.files);
  struct stat after;
  ASSERT_EQ(lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

const OddName odd_names[] = {
    {"fifo_as_input", ".12.in", 'p', {".11.in", ".11.out", ".12.in"}},
    {"fifo_as_answers", ".12.out", 'p', {".11.in", ".11.out", ".12.out"}},
    {"fifo_with_a_reader", ".12.in", 'r', {".11.in", ".11.out", ".12.in"}},
    {"socket_as_input", ".12.in", 's', {".11.in", ".11.out", ".12.in"}},
    {"device_by_link_as_input", ".12.in", 'l', {".11.in", ".11.out", ".12.in"}},
    {"device_by_link_as_answers", ".12.out", 'l', {".11.in", ".11.out", ".12.out"}},
    {"terminal_by_link_as_input", ".12.in", 't', {".11.in", ".11.out", ".12.in"}},
    {"device_by_node_as_input", ".12.in", 'n', {".11.in", ".11.out", ".12.in"}},
};

INSTANTIATE_TEST_SUITE_P(Table, OddNames, testing::ValuesIn(odd_names),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that kthgen may not write is reported and kept. Root may write any
// file, so as root the run is made as the user nobody, where that can run it.
TEST_F(Native, AReadOnlyFileIsReportedAndKept) {
  write(".12.in", "kept\n");
  fs::permissions(dir / ".12.in",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  std::string as;
  if (geteuid() == 0) {
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(dir, fs::perms::all);
    chown((dir / ".12.in").c_str(), 65534, 65534);
    if (execute(as + "test -x " + shell_quoted(program_path("kthgen"))).status != 0)
      GTEST_SKIP() << "the user nobody cannot run kthgen here";
  }
  std::ofstream(root / "control") << "12\n1 1\n2 2\n";
  Outcome r =
      execute(as + "env KTHGEN_SEED=1 " + shell_quoted(program_path("kthgen")) + " < ../control");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kthgen: test 12: cannot create .12.in: Permission denied\n");
  EXPECT_EQ(files(), (Names{".11.in", ".11.out", ".12.in"}));
  EXPECT_EQ(read_bytes(dir / ".12.in"), "kept\n");
}

// kthcheck with a memory limit a little above what a one-test set needs:
// what a file could make it read or hold is bounded by the counts of its line 1.
struct Unbounded {
  const char* name;
  const char* verdict;  // of .12
};

void PrintTo(const Unbounded& c, std::ostream* os) { *os << c.name; }

class Unboundeds : public Native, public testing::WithParamInterface<Unbounded> {};

TEST_P(Unboundeds, GetAVerdictInBoundedMemory) {
  const Unbounded& c = GetParam();
  ASSERT_EQ(run(SMALL).status, 0);
  long limit = lowest_limit("kthcheck", "");  // 0 in a sanitizer build: the verdicts alone
  std::string name = c.name;
  if (name == "dev_zero") fs::create_symlink("/dev/zero", dir / ".12.in");
  if (name == "fifo") {
    ASSERT_EQ(mkfifo((dir / ".12.in").c_str(), 0644), 0);
  }
  if (name == "folder") fs::create_directory(dir / ".12.in");
  if (name == "largest_counts_claimed") write(".12.in", "214748 785352\n");
  if (name == "oversized_input" || name == "oversized_answers") {
    std::string lines;
    for (int i = 0; i < (1 << 22); i++) lines += "2 1\n";  // 16 MiB
    write(".12.in", name == "oversized_input" ? "5 3\n" + lines : file(".11.in"));
    if (name == "oversized_answers") write(".12.out", lines);
  }
  std::string ulimit = limit ? "ulimit -v " + std::to_string(limit + 4096) + " && " : "";
  Outcome r = shell(ulimit + "timeout -s KILL 60 ", "kthcheck", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, std::string(".11: ok (n = 5, m = 5)\n.12: ") + c.verdict + "\n");
  EXPECT_EQ(r.err, "");
}

const Unbounded unboundeds[] = {
    {"dev_zero", ".12.in is not a regular file"},
    {"fifo", ".12.in is not a regular file"},
    {"folder", ".12.in is not a regular file"},
    {"oversized_input", ".12.in: larger than a test with n = 5, m = 3 can be"},
    {"oversized_answers", ".12.out: larger than the answers to a test with n = 5, m = 5 can be"},
    {"largest_counts_claimed",
     ".12.in line 2: expected 1000101 lines (1 + n + m), found end of file"},
};

INSTANTIATE_TEST_SUITE_P(Table, Unboundeds, testing::ValuesIn(unboundeds),
                         [](const auto& info) { return std::string(info.param.name); });

// Standard output on a full device: the failed write is reported with its reason,
// also one that fails before the last flush (the verdicts and answers take 8 KiB and more).
TEST_F(Native, AFullStandardOutputIsReportedWithItsReason) {
  ASSERT_EQ(run("300\n2000 2000\n1 1\n").status, 0);
  const struct {
    const char* program;
    const char* args;
    const char* err;
  } cases[] = {
      {"kthgen", "--help", "kthgen: cannot write to standard output: No space left on device\n"},
      {"kthcheck", "", "kthcheck: cannot write the verdicts: No space left on device\n"},
      {"kthcheck", "--answers .11.in",
       "kthcheck: cannot write the answers: No space left on device\n"},
      {"kthcheck", "--help",
       "kthcheck: cannot write to standard output: No space left on device\n"},
      {"kthpack", "--version",
       "kthpack: cannot write to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args);
    Outcome r = shell("{ ", c.program, c.args + std::string(" > /dev/full; }"));
    EXPECT_EQ(r.status, c.program == std::string("kthgen") ? 1 : 2);
    EXPECT_EQ(r.err, c.err);
  }
}

// A first line with no line end in sight is not read to its end.
TEST_F(Native, ALongFirstLineIsNotReadToItsEnd) {
  write(".11.in", std::string(1 << 20, '7'));
  Outcome r = check();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            ".11: .11.in line 1: expected \"n m\", found no line end in the first 65536 bytes\n");
}

// make-sample, with the build and kthgen's run stood in for, in a copy of its
// place in the tree: an earlier sample's tests go, every other name stays.
TEST_F(Native, MakeSampleRemovesOnlyTestNames) {
  fs::path tree = root / "tree";
  for (const char* folder : {"examples", "cmake", "build", "bin", "sample"})
    fs::create_directories(tree / folder);
  fs::copy_file(fs::path(KTHGEN_SOURCE_DIR) / "examples" / "make-sample.sh",
                tree / "examples" / "make-sample.sh");
  std::ofstream(tree / "examples" / "control.txt") << "12\n2 2\n3 3\n";
  for (const char* stub : {"cmake/install-deps.sh", "bin/cmake"}) {
    std::ofstream(tree / stub) << "#!/bin/sh\nexit 0\n";
    fs::permissions(tree / stub, fs::perms::owner_all);
  }
  fs::create_symlink(program_path("kthgen"), tree / "build" / "kthgen");
  fs::create_symlink(program_path("kthcheck"), tree / "build" / "kthcheck");
  const Names kept = {".+5.in",     ".0.in",    ".0.out",   ".011.in",
                      ".12.in.bak", ".1e3.out", "notes.txt"};
  for (const std::string& name : kept) std::ofstream(tree / "sample" / name) << "kept\n";
  for (const char* stale : {".11.in", ".13.in", ".13.out", ".140.out"})
    std::ofstream(tree / "sample" / stale) << "stale\n";
  Outcome r = execute("PATH=" + shell_quoted((tree / "bin").string()) + ":\"$PATH\" bash " +
                      shell_quoted((tree / "examples" / "make-sample.sh").string()));
  ASSERT_EQ(r.status, 0) << r.err;
  Names left;
  for (const auto& entry : fs::directory_iterator(tree / "sample"))
    left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  Names expected = kept;
  for (const char* test : {".11.in", ".11.out", ".12.in", ".12.out"}) expected.push_back(test);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  for (const std::string& name : kept)
    EXPECT_EQ(read_bytes(tree / "sample" / name), "kept\n") << name;
}

}  // namespace
