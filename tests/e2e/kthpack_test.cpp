// kthpack as a program: the kthpack of the build under test (kthpack.exe
// under Wine in the Windows suite), on sets that kthgen of that build wrote.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const OUT = "2\n";

std::string with_line_ends(const std::string& s, bool crlf) {
  std::string r;
  for (char c : s)
    if (c == '\n')
      r += crlf ? "\r\n" : "\n";
    else if (c != '\r')
      r += c;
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

// The success lines without the summary line that ends them.
std::string body(const std::string& out) {
  std::size_t last = out.rfind('\n', out.size() - 2);
  return last == std::string::npos ? "" : out.substr(0, last + 1);
}
std::string summary(const std::string& out) {
  std::size_t last = out.rfind('\n', out.size() - 2);
  return out.substr(last == std::string::npos ? 0 : last + 1);
}

// The parts of a path that kthpack adds to a name, as the program under test
// writes them: with '\\' on Windows.
std::string added(std::string part) {
  if (foreign_runner()) std::replace(part.begin(), part.end(), '/', '\\');
  return part;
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
       false,
       "data/secret/",
       ".in",
       ".ans"},
      {"polygon --crlf set pack",
       {"tests", "tests/01", "tests/01.a", "tests/02", "tests/02.a", "tests/03", "tests/03.a"},
       ".11 -> tests/01, tests/01.a\n.12 -> tests/02, tests/02.a\n.13 -> tests/03, tests/03.a\n",
       true,
       "tests/",
       "",
       ".a"},
      {"--crlf plain set ../pack/",
       {"11.in", "11.out", "12.in", "12.out", "13.in", "13.out"},
       ".11 -> 11.in, 11.out\n.12 -> 12.in, 12.out\n.13 -> 13.in, 13.out\n",
       true,
       "",
       ".in",
       ".out"},
      {"plain set deep/er/pack",
       {"11.in", "11.out", "12.in", "12.out", "13.in", "13.out"},
       ".11 -> 11.in, 11.out\n.12 -> 12.in, 12.out\n.13 -> 13.in, 13.out\n",
       false,
       "",
       ".in",
       ".out"},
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
    EXPECT_EQ(body(r.out), c.out);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(tree(pack), c.tree);
    std::uintmax_t total = 0, largest = 0;
    std::string largest_name;
    for (const std::string& name : c.tree)
      if (fs::is_regular_file(pack / name)) total += fs::file_size(pack / name);
    for (std::string t : {"11", "12", "13"}) {
      std::string source = (dir / "set" / ("." + t)).string();
      std::string written = c.folder + (c.in[0] ? t : "0" + std::to_string(std::stoi(t) - 10));
      auto converted = [&](const char* end) {
        return with_line_ends(read_bytes(source + end), c.crlf);
      };
      EXPECT_EQ(read_bytes(pack / (written + c.in)), converted(".in")) << t;
      EXPECT_EQ(read_bytes(pack / (written + c.ans)), converted(".out")) << t;
      if (fs::file_size(pack / (written + c.ans)) > largest || largest_name.empty())
        largest = fs::file_size(pack / (written + c.ans)), largest_name = written + c.ans;
    }
    EXPECT_EQ(summary(r.out), "3 tests, " + std::to_string(total) +
                                  " bytes in all; the largest answer file is " + largest_name +
                                  " (" + std::to_string(largest) + " bytes)\n");
  }
}

TEST_F(Kthpack, PadsNumbersToTheWidthOfTheLargest) {
  ASSERT_EQ(run("100\n0 0\n").status, 0);  // tests 11 .. 100, each "0 0"
  Outcome r = kthpack("plain . ../pack");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), ".11 -> 011.in, 011.out");
  EXPECT_EQ(summary(body(r.out)), ".100 -> 100.in, 100.out\n");
  EXPECT_EQ(summary(r.out),
            "90 tests, 360 bytes in all; the largest answer file is 011.out (0 bytes)\n");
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
  write("full/11.in", "");
  fs::create_directories(dir / "pkg/data/secret");
  write("pkg/data/secret/a.in", "");
  write("pkg/data/secret/b.ans", "");
  fs::create_directories(dir / "cut/tests.kthpack-new");  // beside a tests folder, and without one
  fs::create_directories(dir / "cut/tests");
  fs::create_directories(dir / "new/tests.kthpack-new");
  fs::create_directories(dir / "gone.kthpack-new");  // a new DEST's
  fs::create_directories(dir / "linked/data");
  fs::create_symlink("../../pkg/data/secret", dir / "linked/data/secret");
  write("file", "");
  fs::create_symlink("nowhere", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  fs::create_directories(dir / "via");
  fs::create_symlink("../set", dir / "via/data");  // via/data/secret is set/secret
  for (const char* inner : {"inner/data/secret", "inner/tests"}) {
    fs::create_directories(dir / inner);
    for (const char* name : {".11.in", ".11.out"})
      fs::copy_file(dir / "set" / name, dir / inner / name);
  }
  const std::string usage =
      "usage: kthpack [--crlf] [--samples LIST] [--replace] [--jobs N] kattis|polygon|plain SOURCE... DEST";
  struct Case {
    std::string args, err;
    bool native = false;  // Wine sees a dangling link as no file at all
  } cases[] = {
      {"", usage},
      {"kattis set", usage},
      {"kattis set out more", "cannot read folder out: No such file or directory"},  // SOURCE...
      {"kattis set ''", usage},
      {"kattis --bogus set out",
       "unknown option \"--bogus\" (kthpack --help lists them; a file named like an option is "
       "given as ./--bogus)\n" +
           usage},
      {"--crlf judge set out", "unknown layout \"judge\": expected kattis, polygon or plain"},
      {"plain --samples 11 set out",
       "--samples is for the kattis layout only: plain has no sample folder"},
      {"plain --replace set out",
       "--replace is for the kattis and polygon layouts only: a plain DEST holds only the set"},
      {"kattis set out --samples", "--samples needs LIST after it, such as --samples 1-2"},
      {"kattis --samples 11-14 set out", "--samples 11-14: the set in set has no test 14"},
      {"kattis --samples 1,11 set out", "--samples 1,11: the set in set has no test 1"},
      {"kattis --samples 12-11 set out",
       "--samples 12-11: expected test numbers and ranges such as 1-2 or 1,3"},
      {"kattis --samples 11, set out",
       "--samples 11,: expected test numbers and ranges such as 1-2 or 1,3"},
      {"kattis --samples +11 set out",
       "--samples +11: expected test numbers and ranges such as 1-2 or 1,3"},
      {"plain missing out", "cannot read folder missing: No such file or directory"},
      {"plain empty out",
       "no test in folder empty: no .N.in or .N.out (kthgen), data/sample, data/secret or tests "
       "(a package), NN.in, NN.ans, NN.out, NN or NN.a (a folder of packed tests)"},
      {"plain set file", "file exists and is not a folder"},
      {"plain set file/a/pk", "file exists and is not a folder"},  // a file above DEST
      {"plain set dangling", "dangling is a symbolic link that leads nowhere", true},
      {"plain set loop", "loop is a symbolic link that leads nowhere", true},
      {"plain set loop/pk", "cannot read loop/pk: Too many levels of symbolic links", true},
      {"kattis inner/data/secret inner", "the set's folder inner/data/secret lies inside inner" +
                                             added("/data/secret") +
                                             ", which this run writes into; give a "
                                             "SOURCE outside it, or another DEST"},
      {"kattis --replace set via",
       "via" + added("/data/secret") + " lies inside the set's folder set", true},
      {"polygon --replace --crlf inner/tests inner",
       "the set's folder inner/tests lies inside inner" + added("/tests") +
           ", which this run replaces; give a SOURCE outside "
           "it, or another DEST"},
      {"plain set full",
       "full already holds test files (11.in); remove them, or give another DEST"},
      {"kattis set pkg",
       "pkg" + added("/data/secret") +
           " already holds test files (a.in and 1 more); --replace replaces them"},
      {"polygon --replace set cut",
       "cut" + added("/tests") +
           ".kthpack-new is left from a kthpack --replace run that was cut off; it holds the old set or the "
           "new one, perhaps in part, and perhaps other files of cut" +
           added("/tests") + ": keep what you need of it and remove it"},
      {"polygon set new",
       "new" + added("/tests") +
           ".kthpack-new is left from a kthpack run that was cut off before it named it new" +
           added("/tests") + "; it holds a new set, perhaps in part: remove it"},
      {"polygon --replace set new",
       "new" + added("/tests") +
           ".kthpack-new is left from a kthpack run that was cut off before it named it new" +
           added("/tests") + "; it holds a new set, perhaps in part: remove it"},
      {"plain set gone/",
       "gone.kthpack-new is left from a kthpack run that was cut off before it named it gone/; it "
       "holds a new set, perhaps in part: remove it"},
      {"kattis --replace set linked",
       "linked" + added("/data/secret") +
           " is a symbolic link, and --replace swaps folders, not links: make linked" +
           added("/data/secret") + " a folder of its own"},
      {"plain set set", "set lies inside the set's folder set"},
      {"plain set set/out",
       "set/out lies inside the set's folder set; give a DEST outside it, such as out"},
      {"plain set ./set/../set/a/b",
       "./set/../set/a/b lies inside the set's folder set; give a DEST outside it, such as a/b"},
      {"kattis set ../work/set/out", "../work/set/out lies inside the set's folder set"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    if (c.native && foreign_runner()) continue;
    Outcome r = kthpack(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, "kthpack: " + c.err + "\n") << c.args;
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
  struct Case {
    std::string source, dest, outside;  // the DEST suggested instead, if any
  };
  std::vector<Case> cases = {{".", "pkg", "../pkg"},
                             {".", "new/sub", "../new/sub"},
                             {".", "./new/../pkg", "../pkg"},
                             {"Set", "Set/new/sub", "new/sub"}};
  if (foreign_runner()) cases.push_back({"Set", "SET/pkg", ""});
  std::vector<std::string> before = tree(dir);
  for (const auto& [source, dest, outside] : cases) {
    Outcome r = kthpack("kattis " + source + " " + dest);
    EXPECT_EQ(r.status, 2) << dest;
    std::string advice = outside.empty() ? "" : "; give a DEST outside it, such as " + outside;
    EXPECT_EQ(r.err, "kthpack: " + dest + " lies inside the set's folder " + source + advice + "\n")
        << dest;
    EXPECT_EQ(tree(dir), before) << dest;
  }
}

// Hand-made tests 1 and 2 beside generated ones: samples by their numbers,
// Kattis's numbers padded to the largest, Polygon's from 01 in the set's order.
TEST_F(Kthpack, HandMadeTestsAndSamples) {
  write(".1.in", IN);
  write(".1.out", OUT);
  write(".2.in", IN);
  write(".2.out", OUT);
  ASSERT_EQ(run("12\n3 3\n").status, 0);
  Outcome r = kthpack("kattis --samples 1-2 . ../pk");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(body(r.out),
            ".1 -> data/sample/01.in, data/sample/01.ans\n"
            ".2 -> data/sample/02.in, data/sample/02.ans\n"
            ".11 -> data/secret/11.in, data/secret/11.ans\n"
            ".12 -> data/secret/12.in, data/secret/12.ans\n");
  EXPECT_EQ(read_bytes(root / "pk/data/sample/02.in"), IN);
  r = kthpack("polygon . ../pg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(body(r.out),
            ".1 -> tests/01, tests/01.a\n.2 -> tests/02, tests/02.a\n"
            ".11 -> tests/03, tests/03.a\n.12 -> tests/04, tests/04.a\n");
  EXPECT_EQ(read_bytes(root / "pg/tests/04.a"), with_line_ends(read_bytes(dir / ".12.out"), false));
  r = kthpack("kattis --samples 1-3 . ../x");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthpack: --samples 1-3: the set in . has no test 3\n");
  EXPECT_FALSE(fs::exists(root / "x"));
}

// A Kattis package numbers its samples and its secret tests each from 01: the
// tests are numbered anew in the set's order, the samples first, and --samples
// names the new numbers.
TEST_F(Kthpack, AKattisPackageWithClashingNumbersIsNumberedAnew) {
  for (const char* test : {"data/sample/01", "data/secret/01", "data/secret/02"}) {
    fs::create_directories((dir / "kp" / test).parent_path());
    write(std::string("kp/") + test + ".in", IN);
    write(std::string("kp/") + test + ".ans", OUT);
  }
  struct Case {
    std::string args, out;
  } cases[] = {
      {"kattis kp k1",
       "data/sample/01 -> data/secret/1.in, data/secret/1.ans\n"
       "data/secret/01 -> data/secret/2.in, data/secret/2.ans\n"
       "data/secret/02 -> data/secret/3.in, data/secret/3.ans\n"},
      {"kattis --samples 1 kp k2",
       "data/sample/01 -> data/sample/1.in, data/sample/1.ans\n"
       "data/secret/01 -> data/secret/2.in, data/secret/2.ans\n"
       "data/secret/02 -> data/secret/3.in, data/secret/3.ans\n"},
      {"plain kp k3",
       "data/sample/01 -> 1.in, 1.out\ndata/secret/01 -> 2.in, 2.out\ndata/secret/02 -> 3.in, 3.out\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthpack(c.args);
    EXPECT_EQ(r.status, 0) << c.args << r.err;
    EXPECT_EQ(body(r.out), c.out) << c.args;
  }
  EXPECT_EQ(read_bytes(dir / "k2/data/sample/1.in"), IN);
  EXPECT_EQ(check("k1").status, 0);
}

// Six runs at once into one new DEST: one writes it, every other gives the
// lock's message, and no temporary folder is left.
TEST_F(Kthpack, RunsIntoOneNewDestAtOnce) {
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  std::string r = std::string(runner ? runner : "") + " ";
  std::string k = r + shell_quoted(program_path("kthpack"));
  fs::create_directory(dir /
                       "set");  // 30 tests: the first run is still at work when the last starts
  ASSERT_EQ(execute("cd set && printf '40\\n20000 20000\\n' | " + r +
                    shell_quoted(program_path("kthgen")))
                .status,
            0);
  for (int round = 0; round < 5; round++) {
    SCOPED_TRACE(round);
    fs::remove_all(dir / "one");
    execute("for i in 1 2 3 4 5 6; do (" + k +
            " kattis set one > /dev/null 2> err$i; echo $? > status$i) & done; wait");
    int written = 0;
    for (int i = 1; i <= 6; i++) {
      std::string n = std::to_string(i), err = read_bytes(dir / ("err" + n));
      if (read_bytes(dir / ("status" + n)) == "0\n" && err.empty()) {
        written++;
        continue;
      }
      EXPECT_EQ(read_bytes(dir / ("status" + n)), "2\n");
      err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());  // CR LF under Wine
      EXPECT_EQ(err, "kthpack: another kthgen or kthpack is writing into one\n");
    }
    EXPECT_EQ(written, 1);
    EXPECT_EQ(check("one").status, 0);
    EXPECT_FALSE(fs::exists(dir / "one.kthpack-new"));
  }
}

// A file of the set that cannot be read (a link to /proc/self/mem, whose first
// byte no read can have) is named inside its folder, on Windows with '\\' in
// all that kthpack adds.
TEST_F(Kthpack, AnUnreadableFileIsNamedInsideItsFolder) {
  fs::create_directories(dir / "kp/data/secret");
  write("kp/data/secret/01.in", IN);
  fs::create_symlink("/proc/self/mem", dir / "kp/data/secret/01.ans");
  Outcome r = kthpack("kattis kp out");
  EXPECT_EQ(r.status, 2);
  const std::string head = "kthpack: cannot read kp" + added("/data/secret/01.ans") + ": ";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(dir / "out"));
}

// Runs at once into sibling DESTs below folders that none of them found: a
// folder that another run made meanwhile is used as it is.
TEST_F(Kthpack, SiblingDestsAtOnce) {
  write_set();
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  std::string k = std::string(runner ? runner : "") + " " + shell_quoted(program_path("kthpack"));
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    fs::remove_all(dir / "fresh");
    execute("for i in 1 2 3 4 5 6 7 8 9 10; do (" + k +
            " kattis set fresh/a/b/p$i > /dev/null 2> err$i; echo $? > status$i) & done; wait");
    for (int i = 1; i <= 10; i++) {
      std::string n = std::to_string(i);
      EXPECT_EQ(read_bytes(dir / ("status" + n)), "0\n") << read_bytes(dir / ("err" + n));
      EXPECT_TRUE(fs::exists(dir / ("fresh/a/b/p" + n + "/data/secret/13.ans")));
    }
  }
}

// A DEST that cannot be listed: kthpack cannot tell what it holds, and says so.
TEST_F(Kthpack, AnUnreadableDestIsRefused) {
  if (foreign_runner() || geteuid() == 0) GTEST_SKIP() << "needs native permissions, and not root";
  write_set();
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_write | fs::perms::owner_exec);
  Outcome r = kthpack("kattis set locked");
  fs::permissions(dir / "locked", fs::perms::owner_all);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthpack: cannot read folder locked: Permission denied\n");
  EXPECT_TRUE(fs::is_empty(dir / "locked"));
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
  if (execute("strace -o /dev/null true").status != 0)
    GTEST_SKIP() << "strace cannot trace here (ptrace)";
  write_set();
  fs::create_directory(dir / "empty");
  write("file", "");
  struct Case {
    const char* when;  // the write that fails; 999: none, a folder cannot be made
    const char* dest;
    const char* err;
  } cases[] = {
      {"1", "a/b/pack",
       "cannot write a/b/pack.kthpack-new/data/secret/11.in: No space left on device"},
      {"4", "a/b/pack",
       "cannot write a/b/pack.kthpack-new/data/secret/12.ans: No space left on device"},
      {"6", "empty", "cannot write empty/data/secret.kthpack-new/13.ans: No space left on device"},
      {"999", "file/pack", "file exists and is not a folder"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when + std::string(" ") + c.dest);
    // LeakSanitizer cannot run under ptrace: off, in the sanitizer build.
    Outcome r = execute(
        std::string("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e trace=write "
                    "-e inject=write:error=ENOSPC:when=") +
        c.when + " " + shell_quoted(program_path("kthpack")) + " --jobs 1 kattis set " + c.dest);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("kthpack: ") + c.err + "\n");
    EXPECT_EQ(tree(root), before);
  }
}

TEST_F(Kthpack, NonAsciiNames) {
  const std::string source = "\xd0\xa2\xd0\xb5\xd1\x81\xd1\x82\xd1\x8b";  // "Тесты"
  const std::string dest = "\xd0\x92\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4";    // "Выход"
  fs::create_directory(dir / source);
  write(source + "/.11.in", IN);
  write(source + "/.11.out", OUT);
  Outcome r = kthpack("plain " + source + " " + dest + "/" + source);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(body(r.out), ".11 -> 11.in, 11.out\n");
  EXPECT_EQ(read_bytes(dir / dest / source / "11.in"), IN);
  EXPECT_EQ(read_bytes(dir / dest / source / "11.out"), OUT);
  r = kthpack("plain " + source + " " + dest + "/" + source);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthpack: " + dest + "/" + source +
                       " already holds test files (11.in and 1 more); remove "
                       "them, or give another DEST\n");
}

// An interrupt while the files are written: what the run created goes, and
// kthpack ends as an interrupted program ends. Under Wine, SIGINT reaches
// kthpack.exe's console handler as Ctrl-C, on a thread that Wine's signal
// handler starts: where the signal lands on a thread inside the C library's
// malloc (Wine's NtCreateFile opening a folder), that start waits for the lock
// the thread itself holds, and Wine hangs before the handler runs (about 1 run
// in 500; seen with gdb), which is Wine's and not kthpack's.
class KthpackInterrupted : public Kthpack {
 protected:
  pid_t pid = -1;

  void TearDown() override {
    if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    Kthpack::TearDown();
  }

  // Waits for the run to end, under Wine for at most a minute; false if it did not.
  bool ended(int& status) {
    for (int ms = 0; !foreign_runner() || ms < 60000; ms += 10) {
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Starts kthpack --jobs JOBS plain . DEST, its standard error in a file.
  void start(const std::string& dest, const std::string& jobs) {
    std::vector<std::string> words;
    const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
    if (runner && *runner) words.push_back(runner);
    for (std::string w : {program_path("kthpack"), std::string("--jobs"), jobs,
                          std::string("plain"), std::string("."), dest})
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
      if (std::chrono::steady_clock::now() > until)
        return false;
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
  }
};

TEST_F(KthpackInterrupted, RemovesWhatTheRunCreated) {
  ASSERT_EQ(run("310\n0 0\n").status, 0);  // 600 files to write: time for a signal
  fs::create_directory(root / "empty");
  std::string long_dest =
      "../" + std::string(200, 'l') + "/" + std::string(200, 'm');  // a line of 440 bytes
  struct Case {
    int signal;
    std::string dest;
    const char* jobs;  // threads copying
    std::string message;
  } cases[] = {
      {SIGINT, "../a/pack", "4", "kthpack: interrupted; ../a/pack was removed"},
      {SIGINT, "../a/pack", "1", "kthpack: interrupted; ../a/pack was removed"},
      {SIGINT, "../empty", "4", "kthpack: interrupted; what it wrote into ../empty was removed"},
      {SIGTERM, "../pack", "4", "kthpack: interrupted; ../pack was removed"},
      {SIGHUP, "../pack", "2", "kthpack: interrupted; ../pack was removed"},
      {SIGINT, long_dest, "4", "kthpack: interrupted; " + long_dest + " was removed"},
  };
  std::vector<std::string> before = tree(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest + std::string(" ") + sigabbrev_np(c.signal) + " --jobs " + c.jobs);
    if (foreign_runner() && (c.signal != SIGINT || c.dest == long_dest))
      continue;  // Wine passes on only Ctrl-C
    int status = 0;
    for (int attempt = 0; attempt < 5; attempt++) {
      start(c.dest, c.jobs);
      // a new DEST is written under its temporary name
      std::string written = c.dest == "../empty" ? c.dest : c.dest + ".kthpack-new";
      ASSERT_TRUE(wait_for(dir / written / "011.in"));
      kill(pid, c.signal);
      if (!ended(status)) {  // Wine's hang above: the run again
        kill(pid, SIGKILL), waitpid(pid, nullptr, 0), pid = -1;
        fs::remove_all(dir / c.dest), fs::remove_all(dir / (c.dest + ".kthpack-new"));
        fs::create_directory(root / "empty");
        continue;
      }
      pid = -1;
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
      fs::remove_all(dir / c.dest);  // it had finished: again
      fs::create_directory(root / "empty");
    }
    if (foreign_runner())
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (0xC000013A & 0xFF)) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    EXPECT_EQ(read_bytes(root / "stderr"),
              c.message + std::string(foreign_runner() ? "\r\n" : "\n"));
    EXPECT_EQ(tree(root), before);
  }
}

}  // namespace

namespace {

// A problem package "pkg" that already holds a set ("old", tests 11 .. 14,
// packed by kthpack) among files of its own, and a new set "set" (11 .. 13).
class KthpackPackage : public Kthpack {
 protected:
  void SetUp() override {
    Kthpack::SetUp();
    write_set();
    ASSERT_EQ(run("14\n4 4\n3 2\n").status, 0);
    fs::create_directory(dir / "old");
    for (const std::string& name : files())
      if (name != "old" && name != "set") fs::rename(dir / name, dir / "old" / name);
    fs::create_directories(dir / "pkg/problem_statement");
    write("pkg/problem.yaml", "name: kth\n");
    write("pkg/problem_statement/problem.en.tex", "\\problemname{kth}\n");
  }

  // Packs the old set into pkg in the layout, with the package's own files
  // in the folders that hold the tests.
  void pack_old(const std::string& layout) {
    Outcome r = kthpack(layout + " old pkg");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string tests = layout == "polygon" ? "pkg/tests/" : "pkg/data/secret/";
    write(tests + "README", "own file\n");
    fs::create_directories(dir / tests / "group");
    write(tests + "group/1.in", "a group's own\n");
  }

  // pkg with the old set, packed with sample 11, and pkg as a fault-free
  // --replace of it leaves it: the two states a faulty one may leave.
  void both_sets(std::map<std::string, std::string>& old,
                 std::map<std::string, std::string>& fresh) {
    pack_old("kattis --samples 11");
    fs::copy(dir / "pkg", dir / "clean", fs::copy_options::recursive);
    ASSERT_EQ(kthpack("kattis --samples 11 --replace set clean").status, 0);
    old = snapshot(dir / "pkg"), fresh = snapshot(dir / "clean");
    fs::remove_all(dir / "clean");
  }

  // The test files of set t (11 .. 14) in the layout, folder and name.
  static std::vector<std::string> test_files(bool polygon, int t) {
    if (polygon)
      return {"tests/0" + std::to_string(t - 10), "tests/0" + std::to_string(t - 10) + ".a"};
    return {"data/secret/" + std::to_string(t) + ".ans",
            "data/secret/" + std::to_string(t) + ".in"};
  }

  // pkg once the set "set" has replaced the old one in it, and the lines that list the removed
  // files.
  std::map<std::string, std::string> replaced(std::map<std::string, std::string> pkg, bool polygon,
                                              std::string& removed) {
    removed.clear();
    for (int t = 11; t <= 14; t++)
      for (const std::string& name : test_files(polygon, t))
        pkg.erase(name), removed += "removed the old " + name + "\n";
    for (int t = 11; t <= 13; t++) {
      std::vector<std::string> names = test_files(polygon, t);
      std::string from = (dir / "set" / ("." + std::to_string(t))).string();
      pkg[names[polygon ? 0 : 1]] = with_line_ends(read_bytes(from + ".in"), false);
      pkg[names[polygon ? 1 : 0]] = with_line_ends(read_bytes(from + ".out"), false);
    }
    return pkg;
  }
};

TEST_F(KthpackPackage, WritesBesideThePackagesOwnFiles) {
  std::map<std::string, std::string> own = snapshot(dir / "pkg");
  Outcome r = kthpack("kattis --samples 11-12 set pkg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(body(r.out),
            ".11 -> data/sample/11.in, data/sample/11.ans\n"
            ".12 -> data/sample/12.in, data/sample/12.ans\n"
            ".13 -> data/secret/13.in, data/secret/13.ans\n");
  std::map<std::string, std::string> now = snapshot(dir / "pkg");
  for (const auto& [name, bytes] : own) EXPECT_EQ(now[name], bytes) << name;
  EXPECT_EQ(now.size(), own.size() + 9);  // data, its two folders, six files
  EXPECT_EQ(now["data/sample/12.in"], with_line_ends(read_bytes(dir / "set/.12.in"), false));
  EXPECT_EQ(now["data/secret/13.ans"], with_line_ends(read_bytes(dir / "set/.13.out"), false));

  // Polygon's numbers, beside the Kattis layout; then the same again is refused.
  r = kthpack("polygon --crlf set pkg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      body(r.out),
      ".11 -> tests/01, tests/01.a\n.12 -> tests/02, tests/02.a\n.13 -> tests/03, tests/03.a\n");
  EXPECT_EQ(read_bytes(dir / "pkg/tests/03"), with_line_ends(read_bytes(dir / "set/.13.in"), true));
  now = snapshot(dir / "pkg");
  r = kthpack("polygon set pkg");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "kthpack: pkg" + added("/tests") +
                       " already holds test files (01 and 5 more); --replace replaces them\n");
  EXPECT_EQ(snapshot(dir / "pkg"), now);
}

TEST_F(KthpackPackage, ReplaceSwapsTheNewSetIn) {
  for (std::string layout : {"kattis", "polygon"}) {
    SCOPED_TRACE(layout);
    fs::remove_all(dir / "pkg/data");
    fs::remove_all(dir / "pkg/tests");
    pack_old(layout);
    std::string removed;
    std::map<std::string, std::string> expected =
        replaced(snapshot(dir / "pkg"), layout == "polygon", removed);
    Outcome r = kthpack(layout + " --replace set pkg");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::size_t from = r.out.find("removed");
    ASSERT_NE(from, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(from, removed.size()), removed);
    EXPECT_EQ(snapshot(dir / "pkg"), expected);
  }
  // Without --samples the old samples stay, and a note names them.
  for (const char* samples : {"11", "11-12"}) {
    fs::remove_all(dir / "pkg/data");
    pack_old(std::string("kattis --samples ") + samples);
    std::string old = read_bytes(dir / "pkg/data/sample/11.ans");
    Outcome r = kthpack("kattis --replace set pkg");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "kthpack: note: pkg" + added("/data/sample") + " keeps its old " +
                         (samples[2] ? "tests 11, 12" : "test 11") +
                         " beside the new set; --samples LIST replaces " +
                         (samples[2] ? "them" : "it") + "\n");
    EXPECT_EQ(read_bytes(dir / "pkg/data/sample/11.ans"), old);
  }
}

// --replace with faults injected by strace as the new set is written and as it
// is swapped in (kattis with samples: two folders to swap). Each run leaves
// the old set whole or the new one, never a folder with files of both.
TEST_F(KthpackPackage, AFaultInAReplaceLeavesOneSetWhole) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  std::map<std::string, std::string> old, fresh;
  ASSERT_NO_FATAL_FAILURE(both_sets(old, fresh));
  const std::string io = "Input/output error", full = "No space left on device";
  struct Case {
    std::string inject, err;
    int status;
    bool replaced;  // the new set in place, else the old one
  } cases[] = {
      {"write:error=ENOSPC:when=1", "cannot write pkg/data/sample.kthpack-new/11.in: " + full, 2,
       false},
      {"write:error=ENOSPC:when=5", "cannot write pkg/data/secret.kthpack-new/13.in: " + full, 2,
       false},
      {"mkdir:error=ENOSPC:when=2", "cannot write pkg/data/sample.kthpack-new: " + full, 2, false},
      {"fsync:error=EIO:when=1", "cannot write pkg/data/sample.kthpack-new/11.in: " + io, 2, false},
      // six files, each on the disk before its close, then the new folders before the swap
      {"fsync:error=EIO:when=7",
       "cannot write pkg/data/secret.kthpack-new: " + io + "; the old set is in place", 2, false},
      // renameat2 1 and 2 move README and group/ across, 3 and 4 swap the two folders
      {"renameat2:error=EIO:when=2",
       "cannot move pkg/data/secret/group into the new set's folder: " + io +
           "; the old set is in place",
       2, false},
      {"renameat2:error=EIO:when=4",
       "cannot swap pkg/data/sample.kthpack-new for pkg/data/sample: " + io +
           "; the old set is in place",
       2, false},
      // no renameat2 at all: two renames per folder
      {"renameat2:error=EINVAL", "", 0, true},
      {"renameat2:error=EINVAL -e inject=rename:error=EIO:when=4",
       "cannot rename pkg/data/secret.kthpack-new: " + io + "; the old set is in place", 2, false},
      {"renameat2:error=EINVAL -e inject=rename:error=EIO:when=5",
       "cannot rename pkg/data/sample: " + io + "; the old set is in place", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    Outcome r = execute("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=" + c.inject +
                        " " + shell_quoted(program_path("kthpack")) +
                        " --jobs 1 kattis --samples 11 --replace set pkg");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err.empty() ? "" : "kthpack: " + c.err + "\n");
    EXPECT_EQ(snapshot(dir / "pkg"), c.replaced ? fresh : old);
    if (c.replaced) {  // back to the old set for the next case
      fs::remove_all(dir / "pkg/data");
      pack_old("kattis --samples 11");
    }
  }
}

// The files of a snapshot under a folder, as the folder's own snapshot would list them.
std::map<std::string, std::string> under(const std::map<std::string, std::string>& files,
                                         const std::string& folder) {
  std::map<std::string, std::string> r;
  for (const auto& [name, bytes] : files)
    if (name.rfind(folder + "/", 0) == 0) r[name.substr(folder.size() + 1)] = bytes;
  return r;
}

// A kill -9 between the two folders' swaps, and a file of the old set that
// cannot be removed: each folder holds one set whole, and the folder left
// beside it is named by the next run, which refuses.
TEST_F(KthpackPackage, WhatACutOffReplaceLeavesIsNamedNextTime) {
  if (foreign_runner()) GTEST_SKIP() << "strace runs the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here (ptrace)";
  std::map<std::string, std::string> old, fresh;
  ASSERT_NO_FATAL_FAILURE(both_sets(old, fresh));
  const std::string kthpack_run =
      shell_quoted(program_path("kthpack")) + " kattis --samples 11 --replace set pkg";
  struct Case {
    std::string inject, err, left;
    bool sample_replaced;
  } cases[] = {
      {"renameat2:error=EIO:signal=SIGKILL:when=4", "", "secret", false},
      {"unlink:error=EIO:when=2",
       "cannot remove the old pkg/data/secret/12.in from pkg/data/secret.kthpack-new: Input/output error; the "
       "new set is in place",
       "secret", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    Outcome r = execute("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=" + c.inject +
                        " " + kthpack_run);
    if (!c.err.empty()) {  // else killed
      EXPECT_EQ(r.err, "kthpack: " + c.err + "\n");
      EXPECT_EQ(r.status, 2);
    }
    std::map<std::string, std::string> now = snapshot(dir / "pkg");
    EXPECT_EQ(under(now, "data/secret"), under(fresh, "data/secret"));
    EXPECT_EQ(under(now, "data/sample"), under(c.sample_replaced ? fresh : old, "data/sample"));
    std::string left = "pkg/data/" + c.left + ".kthpack-new";
    for (const auto& [name, bytes] :
         under(now, "data/" + c.left + ".kthpack-new"))  // old tests only
      EXPECT_EQ(bytes, old.at("data/" + c.left + "/" + name)) << name;
    r = kthpack("kattis --samples 11 --replace set pkg");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "kthpack: " + left +
                  " is left from a kthpack --replace run that was cut off; it holds the "
                  "old set or the new one, perhaps in part, and perhaps other files of pkg/data/" +
                  c.left + ": keep what you need of it and remove it\n");
    fs::remove_all(dir / "pkg/data");
    pack_old("kattis --samples 11");
  }

  // A kill -9 between the two renames that swap a folder where no exchange is
  // (Windows): the folder is missing, and the next run says which set is which.
  execute(
      "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=renameat2:error=EINVAL "
      "-e inject=rename:signal=SIGKILL:when=4 " +
      kthpack_run);
  std::map<std::string, std::string> now = snapshot(dir / "pkg");
  EXPECT_FALSE(fs::exists(dir / "pkg/data/secret"));
  EXPECT_EQ(under(now, "data/secret.kthpack-new"), under(fresh, "data/secret"));
  std::map<std::string, std::string> old_tests = under(old, "data/secret");
  for (const char* own : {"README", "group", "group/1.in"}) old_tests.erase(own);  // moved across
  EXPECT_EQ(under(now, "data/secret.kthpack-old"), old_tests);
  Outcome r = kthpack("kattis --samples 11 --replace set pkg");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "kthpack: pkg/data/secret is missing: a kthpack --replace run was cut off between two renames; "
      "pkg/data/secret.kthpack-new holds the new set with the other files of pkg/data/secret, "
      "pkg/data/secret.kthpack-old the old set: rename pkg/data/secret.kthpack-new to pkg/data/secret "
      "and remove pkg/data/secret.kthpack-old\n");
}

// A file system that has room for the old set but not for both: the new set
// does not fit beside it, and the old set stays whole.
TEST_F(KthpackPackage, AFullFileSystemLeavesTheOldSetWhole) {
  if (foreign_runner()) GTEST_SKIP() << "the small file system is mounted for the native build";
  if (execute("unshare -rm sh -c 'mkdir -p m && mount -t tmpfs -o size=64k tmpfs m'").status != 0)
    GTEST_SKIP() << "cannot mount a small file system here (unshare, tmpfs)";
  pack_old("kattis");
  fs::create_directory(dir / "big");
  ASSERT_EQ(
      execute("cd big && printf '13\\n3000 3000\\n' | " + shell_quoted(program_path("kthgen")))
          .status,
      0);
  std::map<std::string, std::string> old = snapshot(dir / "pkg");
  Outcome r = execute("unshare -rm sh -c 'mount -t tmpfs -o size=160k tmpfs m && cp -a pkg m/ && " +
                      shell_quoted(program_path("kthpack")) +
                      " kattis --replace big m/pkg; echo $? > status; " + "cp -a m/pkg after'");
  EXPECT_EQ(read_bytes(dir / "status"), "2\n");
  EXPECT_EQ(r.err.rfind("kthpack: cannot write m/pkg/data/secret.kthpack-new/", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(": No space left on device\n"), std::string::npos) << r.err;
  EXPECT_EQ(snapshot(dir / "after"), old);
}

// The edges of a run, native only (strace, flock, unshare, ulimit): another run
// holding DEST or SOURCE, an alias of SOURCE, an interrupt while the set is
// read, a read error in the check and in the copy, a failed fstat, a file
// changed between its check and its copy, a file-size limit, and a list of
// files that cannot be written (the set then stays, complete). A row whose tool the machine refuses
// (a container without user namespaces or ptrace) is passed over, and the test
// then skips, naming it.
TEST_F(Kthpack, TheEdgesOfARun) {
  if (foreign_runner()) GTEST_SKIP() << "flock, strace and unshare run the native build";
  write_set();
  fs::create_directory(dir / "held");
  fs::create_directory(dir / "alias");
  fs::create_directory(dir / "big");  // a test larger than the 1 KiB of ulimit -f 1
  ASSERT_EQ(execute("cd big && printf '14\\n200 200\\n' | " + shell_quoted(program_path("kthgen")))
                .status,
            0);
  std::map<std::string, std::string> refused;  // the tools that cannot run here, and why
  if (!strace_works()) refused["strace"] = "strace cannot trace here (ptrace)";
  if (execute("flock . true").status != 0) refused["flock"] = "the flock command cannot run here";
  if (execute("unshare -rm true").status != 0)
    refused["unshare"] = "unshare -rm is not permitted here";
  std::string k = "env ASAN_OPTIONS=detect_leaks=0 " + shell_quoted(program_path("kthpack"));
  std::string twelve = " -P set/.12.in";  // relative, as kthpack opens it
  std::string strace = "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null";
  struct Case {
    std::string needs, command, err;
    int status;
    bool written;  // the set is in pk, else pk is not there
  } cases[] = {
      {"flock", "flock held " + k + " kattis set held",
       "another kthgen or kthpack is writing into held", 2, false},
      {"flock", "flock set " + k + " kattis set pk",
       "another kthgen or kthpack is writing into set", 2, false},
      {"unshare", "unshare -rm sh -c 'mount --bind set alias && " + k + " plain set alias/pk'",
       "alias/pk lies inside the set's folder set", 2, false},
      // during the check, on whichever of the three threads opens .12.in (strace -f)
      {"strace",
       strace + " -f" + twelve + " -e inject=openat:signal=SIGINT:when=1 " + k +
           " --jobs 3 kattis set pk",
       "interrupted; nothing was written", -1, false},  // killed by the signal
      {"strace",
       strace + twelve + " -e inject=read:error=EIO:when=1 " + k + " --jobs 1 kattis set pk",
       "cannot read set/.12.in: Input/output error", 2, false},  // in the check
      {"strace",
       strace + twelve + " -e inject=read:error=EIO:when=3 " + k + " --jobs 1 kattis set pk",
       "cannot read set/.12.in: Input/output error", 2, false},  // in the copy
      // what .12.in is cannot be learned (its fstat fails): a read error, not a verdict on it
      {"strace",
       strace + twelve + " -e inject=fstat,newfstatat:error=EIO:when=1 " + k +
           " --jobs 1 kattis set pk",
       "cannot read set/.12.in: Input/output error", 2, false},
      // the set's folder cannot be resolved (its second look, to compare it with DEST's):
      // a read error, not a verdict on where DEST lies
      {"strace",
       strace + " -P set -e inject=newfstatat,statx:error=EIO:when=2 " + k +
           " --jobs 1 kattis set pk",
       "cannot read set: Input/output error", 2, false},
      // one thread: the open delayed is the second, the copy's
      {"strace",
       "(" + strace + twelve + " -e inject=openat:delay_enter=1000000:when=2 " + k +
           " --jobs 1 kattis set pk &" +
           " while [ ! -e pk.kthpack-new/data/secret/11.ans ]; do sleep 0.01; done;" +
           " printf 9 | dd of=set/.12.in bs=1 conv=notrunc 2>/dev/null; wait $!)",
       "set/.12.in changed after it was checked; what this run wrote was removed", 1, false},
      // every file fails, on as many threads: the first in set order is the one named
      {"", "(ulimit -f 1; " + k + " --jobs 4 kattis big pk)",
       "cannot write pk.kthpack-new/data/secret/11.in: File too large", 2, false},
      {"", "(" + k + " kattis set pk > /dev/full)",
       "cannot write the list of files: No space left on device; the set is complete in pk", 2,
       true},
      {"strace",
       "(" + strace + " -e inject=write:delay_enter=300000:when=1 " + k + " kattis set pk | true)",
       "cannot write the list of files: Broken pipe; the set is complete in pk", -1,
       true},  // true's status
      // Something holds the lock of the folder that a new DEST is built in, which
      // this run has just made, longer than this run waits for it (its flock held back).
      {"strace flock",
       "(" + strace + " -e inject=flock:delay_enter=500000:when=2 " + k + " kattis set pk & p=$!;" +
           " while [ ! -d pk.kthpack-new ]; do sleep 0.01; done; flock pk.kthpack-new sleep 3 &" +
           " wait $p)",
       "another kthgen or kthpack is writing into pk", 2, false},
  };
  std::set<std::string> passed_over;  // why rows were passed over
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string why;
    for (const auto& [tool, reason] : refused)
      if (c.needs.find(tool) != std::string::npos) why = reason;
    if (!why.empty()) {
      passed_over.insert(why);
      continue;
    }
    std::string twelve_bytes = read_bytes(dir / "set/.12.in");
    Outcome r = execute(c.command);
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status);
    }
    std::size_t line = r.err.rfind("kthpack: ");  // after what strace says
    ASSERT_NE(line, std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(line), "kthpack: " + c.err + "\n");
    EXPECT_EQ(fs::exists(dir / "pk/data/secret/13.ans"), c.written);
    if (!c.written) {
      EXPECT_FALSE(fs::exists(dir / "pk"));
    }
    EXPECT_FALSE(fs::exists(dir / "pk.kthpack-new"));
    EXPECT_TRUE(fs::is_empty(dir / "held"));
    fs::remove_all(dir / "pk");
    write("set/.12.in", twelve_bytes);
  }
  std::string reasons;
  for (const std::string& why : passed_over) reasons += (reasons.empty() ? "" : "; ") + why;
  if (!reasons.empty()) GTEST_SKIP() << "rows passed over: " << reasons;
}

}  // namespace
