// kthcheck as a program: the kthcheck of the build under test (kthcheck.exe
// under Wine in the Windows suite).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// The first line gives n insertions and m queries; then "1 id value" inserts a value and "2 k"
// asks for the id of the k-th largest value inserted so far. Here the query comes when only 9557
// is in, so k = 1 gives id 2. An answer file holding 1 is therefore wrong, which many tests below
// use as their faulty answer.
const char* const IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const OUT = "2\n";
// No operation at all: valid, and its right answer file is an empty one.
const char* const EMPTY = "0 0\n";
// One insertion and no query, so the right answer is no line; any line in its answer file is one
// too many.
const char* const ONE = "1 0\n1 1 5\n";
// Covers m > n, k = 1 and k = inserted.
const char* const WIDE = "2 3\n1 1 5\n1 2 7\n2 1\n2 2\n2 1\n";
// Value 7 has id 2 and value 5 has id 1, so the queries k = 1, 2, 1 give 2, 1, 2. Counting from
// the smallest would give 1, 2, 1, which is how the report test gets its "caught: k-th smallest"
// line.
const char* const WIDE_OUT = "2\n1\n2\n";
// Ten bytes, two for each letter, written as escapes so that the name does not depend on the
// character set the compiler assumes for the source.
const char* const CYRILLIC = "\xd0\xa2\xd0\xb5\xd1\x81\xd1\x82\xd1\x8b";  // "Тесты"

// Puts a CR before every LF. It does not look for a CR already there, so it must be given text
// with bare LF ends: "a\r\n" would become "a\r\r\n".
std::string crlf(const std::string& s) {
  std::string r;
  for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return r;
}

// Runs kthcheck in the test's own folder, the one write() fills, so names in args are relative to
// it and no arguments at all means that folder is checked.
class Kthcheck : public Batch {
 protected:
  Outcome kthcheck(const std::string& args = "") { return tool("kthcheck", args); }
};

// Number order, not text order, puts .2 before .11, and a lone .12.out is a fault of its own. The
// step from .2 to .11 is no gap, since numbers below 11 form a run apart.
TEST_F(Kthcheck, FolderIsCheckedInTestOrder) {
  write(".1.in", IN);
  write(".1.out", OUT);
  write(".2.in", IN);
  write(".11.in", IN);
  write(".11.out", "1\n");
  write(".12.out", OUT);
  // Near misses of .N.in and .N.out: no dot in front, a leading zero, zero itself, a letter or
  // sign in the number, no number, something after .in. They hold junk, so if one were taken for a
  // test, a further line would show up in the output compared below.
  for (const char* ignored :
       {"x.in", ".012.in", ".0.in", ".0.out", ".1a.in", ".-3.in", ".+4.in", ".in", ".13.in.bak"})
    write(ignored, "junk");
  Outcome r = kthcheck();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            ".1: ok (n = 2, m = 1)\n"
            ".2: ok, no answer file (n = 2, m = 1)\n"
            ".11: .11.out line 1: expected 2, found 1\n"
            ".12: .12.out has no .12.in\n");
  // Faults in the tests belong to standard output with status 1; standard error stays empty unless
  // the program itself cannot do its work.
  EXPECT_EQ(r.err, "");
}

TEST_F(Kthcheck, NamedFilesAndFolders) {
  write(".5.in", IN);
  write(".5.out", "1\n");
  // A file named exactly like an option. It can be reached only through a path, as ./-h below; a
  // plain -h asks for the usage.
  write("-h", IN);
  fs::create_directory(dir / "set");
  std::ofstream(dir / "set" / ".11.in") << IN;
  // An input named alone is checked without its answer file: .5.out is wrong, yet ".5.in" gives
  // status 0, and only naming both finds the fault. The label is the name as given without .in, so
  // set/.11.in prints set/.11, while naming the folder set prints .11.
  struct Case {
    const char* args;
    int status;
    const char* out;
  } cases[] = {
      {".5.in", 0, ".5: ok, no answer file (n = 2, m = 1)\n"},
      {".5.in .5.out", 1, ".5: .5.out line 1: expected 2, found 1\n"},
      {"set", 0, ".11: ok, no answer file (n = 2, m = 1)\n"},
      {"set/.11.in", 0, "set/.11: ok, no answer file (n = 2, m = 1)\n"},
      {"./-h", 0, "./-h: ok, no answer file (n = 2, m = 1)\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

// Tests 1 .. 10 are hand-made: they run from 1, apart from 11 and up.
TEST_F(Kthcheck, GapsInTheNumbersAreFaults) {
  // Numbers compare as numbers: .99 comes before .101, though text order would turn them round.
  // The long row of nines is more than a signed 64-bit integer holds, yet the end of its gap must
  // come out exactly one less. Tests below 11 must start at 1, but a run from 11 up may start
  // later: after .10, a first .12 does not make .11 missing.
  struct Case {
    std::vector<const char*> names;
    int status;
    const char* out;
  } cases[] = {
      {{".11.in", ".13.in"},
       1,
       ".11: ok, no answer file (n = 2, m = 1)\n"
       ".12: missing (between .11 and .13)\n"
       ".13: ok, no answer file (n = 2, m = 1)\n"},
      {{".11.in", ".11.out", ".16.out", ".17.in", ".19.in"},
       1,
       ".11: ok (n = 2, m = 1)\n"
       ".12 .. .15: missing (between .11 and .16)\n"
       ".16: .16.out has no .16.in\n"
       ".17: ok, no answer file (n = 2, m = 1)\n"
       ".18: missing (between .17 and .19)\n"
       ".19: ok, no answer file (n = 2, m = 1)\n"},
      {{".99.in", ".101.in"},
       1,
       ".99: ok, no answer file (n = 2, m = 1)\n"
       ".100: missing (between .99 and .101)\n"
       ".101: ok, no answer file (n = 2, m = 1)\n"},
      {{".11.in", ".99999999999999999999.in"},
       1,
       ".11: ok, no answer file (n = 2, m = 1)\n"
       ".12 .. .99999999999999999998: missing (between .11 and .99999999999999999999)\n"
       ".99999999999999999999: ok, no answer file (n = 2, m = 1)\n"},
      {{".1.in", ".2.in", ".12.in"},
       0,
       ".1: ok, no answer file (n = 2, m = 1)\n"
       ".2: ok, no answer file (n = 2, m = 1)\n"
       ".12: ok, no answer file (n = 2, m = 1)\n"},
      {{".1.in", ".2.in", ".4.in", ".11.in"},
       1,
       ".1: ok, no answer file (n = 2, m = 1)\n"
       ".2: ok, no answer file (n = 2, m = 1)\n"
       ".3: missing (between .2 and .4)\n"
       ".4: ok, no answer file (n = 2, m = 1)\n"
       ".11: ok, no answer file (n = 2, m = 1)\n"},
      {{".2.in", ".11.in"},
       1,
       ".1: missing (before .2)\n"
       ".2: ok, no answer file (n = 2, m = 1)\n"
       ".11: ok, no answer file (n = 2, m = 1)\n"},
      {{".3.out", ".10.in", ".12.in", ".14.in"},
       1,
       ".1 .. .2: missing (before .3)\n"
       ".3: .3.out has no .3.in\n"
       ".4 .. .9: missing (between .3 and .10)\n"
       ".10: ok, no answer file (n = 2, m = 1)\n"
       ".12: ok, no answer file (n = 2, m = 1)\n"
       ".13: missing (between .12 and .14)\n"
       ".14: ok, no answer file (n = 2, m = 1)\n"},
      {{".5.in"}, 1, ".1 .. .4: missing (before .5)\n.5: ok, no answer file (n = 2, m = 1)\n"},
  };
  for (const Case& c : cases) {
    // The cases share one folder, so files left from the case before would fill gaps or add tests.
    clear();
    // The last letter tells the two kinds apart: .out ends in t and gets the answer, .in ends in n
    // and gets the input. The contents are right throughout, so the only faults are missing files.
    for (const char* name : c.names) write(name, std::string(name).back() == 't' ? OUT : IN);
    Outcome r = kthcheck();
    EXPECT_EQ(r.status, c.status) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Kthcheck, UsageAndReadErrorsExitWithTwo) {
  write(".11.in", IN);
  // A right answer file lies beside .11.in, so the missing.out case below also shows that a named
  // answer file that cannot be read is not replaced by the usual one.
  write(".11.out", OUT);
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "set");
  write("set/.11.in", IN);
  fs::create_symlink("nowhere.in", dir / "set" / ".12.in");  // listed (not under Wine), not opened
  struct Case {
    const char* args;
    std::string out, err;
  };
  // A vector, not an array as in the other tests, because one more case is added below for the
  // native build only.
  std::vector<Case> cases = {
      {"--report .11.in", "", "kthcheck: --report checks a folder, and .11.in is not one\n"},
      {"--report missing", "", "kthcheck: cannot read folder missing: No such file or directory\n"},
      // A file that cannot be read: its verdict line, and the error named inside the folder.
      {"missing.in", "missing: cannot read missing.in: No such file or directory\n",
       "kthcheck: cannot read missing.in: No such file or directory\n"},
      {".11.in missing.out", ".11: cannot read missing.out: No such file or directory\n",
       "kthcheck: cannot read missing.out: No such file or directory\n"},
  };
  // The readable .11 still gets its verdict, but one file that cannot be read makes the status 2.
  // The two streams name that file differently: .12.in as seen inside the folder on standard
  // output, set/.12.in as seen from where the program runs on standard error.
  if (!foreign_runner())
    cases.push_back({"set",
                     ".11: ok, no answer file (n = 2, m = 1)\n"
                     ".12: cannot read .12.in: No such file or directory\n",
                     "kthcheck: cannot read set/.12.in: No such file or directory\n"});
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST_F(Kthcheck, UsageErrorsPrintTheUsage) {
  write(".11.in", IN);
  // The folders a and b must exist for the messages that call them folders. The name c in "a b c"
  // does not exist: the names are counted before anything is looked up.
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  // The usage is taken from the program itself, so this test fixes where it is printed, after the
  // message on standard error, and not its wording.
  const std::string usage = kthcheck("--help").out;
  // In the limit cases 0 and 1001 lie just outside the range, and 1e3 is refused though it equals
  // 1000, since an exponent is not accepted. -1 after --time-limit is read as its value, so the
  // message is about the number and not about an unknown option.
  struct Case {
    const char* args;
    const char* what;
  } cases[] = {
      {"--foo",
       "unknown option \"--foo\" (kthcheck --help lists them; a file named like an option is "
       "given as ./--foo)"},
      {"a -x",
       "unknown option \"-x\" (kthcheck --help lists them; a file named like an option is given "
       "as ./-x)"},
      {"- .11.in",
       "unknown option \"-\" (kthcheck --help lists them; a file named like an option is given "
       "as ./-)"},
      {"--report --time-limit=2", "unknown option \"--time-limit=2\": give it as --time-limit 2"},
      {"a b c", "expected a folder, or FILE.in and FILE.out, found 3 names"},
      {"a b", "a is a folder: a folder is checked alone, as kthcheck [--report] [FOLDER]"},
      {".11.in b", "b is a folder: a folder is checked alone, as kthcheck [--report] [FOLDER]"},
      {"--report a b", "--report takes one folder, found 2 names"},
      {"--answers", "--answers takes one input file, found 0 names"},
      {"--answers .11.in .11.out", "--answers takes one input file, found 2 names"},
      {"--answers --report .11.in", "--answers and --report do not go together"},
      {"--write-answers", "--write-answers takes input files, found none"},
      {"--write-answers --report .11.in", "--write-answers and --report do not go together"},
      {"--write-answers --answers .11.in", "--answers and --write-answers do not go together"},
      {"--time-limit 2", "--time-limit goes with --report"},
      {"--report --time-limit", "--time-limit needs SECONDS after it, such as --time-limit 2"},
      {"--report --time-limit 0",
       "--time-limit 0: expected seconds above 0 and at most 1000, such as 2 or 1.5"},
      {"--report --time-limit .",
       "--time-limit .: expected seconds above 0 and at most 1000, such as 2 or 1.5"},
      {"--report --time-limit -1",
       "--time-limit -1: expected seconds above 0 and at most 1000, such as 2 or 1.5"},
      {"--report --time-limit 1e3",
       "--time-limit 1e3: expected seconds above 0 and at most 1000, such as 2 or 1.5"},
      {"--report --time-limit 1001",
       "--time-limit 1001: expected seconds above 0 and at most 1000, such as 2 or 1.5"},
  };
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // No verdict may be printed even where .11.in is readable: the whole command line is judged
    // before any test is checked.
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string("kthcheck: ") + c.what + "\n" + usage) << c.args;
  }
}

TEST_F(Kthcheck, AnswersOfAnInputFile) {
  // Makes .11.in with 40 insertions and 60 queries, and its answers in .11.out. ASSERT, because
  // the comparison below means nothing without these files.
  ASSERT_EQ(run("11\n40 60\n").status, 0);
  Outcome r = kthcheck("--answers .11.in");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, file(".11.out"));
  EXPECT_EQ(r.err, "");
  write(".1.in", WIDE);
  r = kthcheck("--answers .1.in");
  EXPECT_EQ(r.out, WIDE_OUT);
  write("bad.in", "2 1\n1 2 9557\n2 3\n1 1 2866\n");
  write("bom.in", std::string("\xef\xbb\xbf") + IN);
  // The length is needed because the text has zero bytes: without it the string would stop after
  // three bytes. The 12 are 2 for the byte-order mark, 4 for "2 " and 6 for "1", CR and LF. The
  // literal is split because an escape runs on into digits after it: \xfe followed by 2, or \0
  // followed by 1, would be read as one escape.
  write("utf16.in", std::string("\xff\xfe"
                                "2\0 \0"
                                "1\0\r\0\n\0",
                                12));
  struct Case {
    const char* file;
    int status;
    const char* err;
  } cases[] = {
      {"bad.in", 1, "kthcheck: bad.in line 3: expected k in 1 .. 1, found 3\n"},
      {"bom.in", 1,
       "kthcheck: bom.in starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark\n"},
      {"utf16.in", 1, "kthcheck: utf16.in is UTF-16 text\n"},
      {"missing.in", 2, "kthcheck: cannot read missing.in: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    r = kthcheck(std::string("--answers ") + c.file);
    EXPECT_EQ(r.status, c.status) << c.file;
    // A refused input prints no answers, not even those of the queries before the bad line.
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_EQ(r.err, c.err) << c.file;
  }
}

// --write-answers: each passing input's answers beside it, an old answer file
// replaced only by a whole new one; a refused input gets no file, and a
// failed write keeps the old one.
TEST_F(Kthcheck, WriteAnswersBesideEachInput) {
  fs::create_directories(dir / "pk/data/sample");
  write(".1.in", WIDE);
  write(".1.out", "old\n");
  write(".2.in", "2 1\n1 2 9557\n2 1\n1 1 2866");  // no line end after the last line
  write(".3.in", std::string("\xef\xbb\xbf") + IN);
  write(".3.out", "kept\n");
  write("pk/data/sample/01.in", IN);
  // Valid contents under a name that does not end in .in: it is refused for its name, since the
  // answer file's name is made from the input's.
  write("notes.txt", IN);
  // One call mixes inputs that pass, are refused and cannot be read, to show that a failure does
  // not stop the inputs after it: 01.in comes after two refused ones and is still written. The
  // unreadable name comes last, and the status is 2 although two answer files were written.
  Outcome r =
      kthcheck("--write-answers .1.in .2.in .3.in pk/data/sample/01.in notes.txt missing.in");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "wrote .1.out (3 answers)\nwrote pk/data/sample/01.ans (1 answer)\n");
  EXPECT_EQ(
      r.err,
      "kthcheck: .2.in line 4: expected a line end, found end of file; save it with a line end after the last line\n"
      "kthcheck: .3.in starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark\n"
      "kthcheck: notes.txt: expected the name of an input file, NAME.in\n"
      "kthcheck: cannot read missing.in: No such file or directory\n");
  EXPECT_EQ(file(".1.out"), WIDE_OUT);
  EXPECT_EQ(file("pk/data/sample/01.ans"), OUT);
  EXPECT_EQ(read_bytes(dir / ".3.out"), "kept\n");
  EXPECT_FALSE(fs::exists(dir / ".2.out"));
  EXPECT_EQ(check().status, 1);  // .2 and .3 still fail, and nothing else
  // Named from inside a Kattis folder, an input still gets NN.ans.
  write("pk/data/sample/02.in", IN);
  write("pk/data/sample/03.in", IN);
  // The command is built by hand because it must start in another folder. It therefore has to put
  // the runner, if one is set, in front of the program itself.
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  // Neither name says data/sample here, 02.in being bare and the other going through "..", so the
  // choice of .ans over .out has to come from where the file really lies.
  r = execute("cd pk/data/sample && " + std::string(runner ? runner : "") + " " +
              shell_quoted(program_path("kthcheck")) + " --write-answers 02.in ../sample/03.in");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file("pk/data/sample/02.ans"), OUT);
  EXPECT_EQ(file("pk/data/sample/03.ans"), OUT);
  EXPECT_FALSE(fs::exists(dir / "pk/data/sample/02.out"));
  // A folder named like the answer file: the rename fails with the system's
  // reason, the folder stays and no temporary file is left.
  fs::remove(dir / "pk/data/sample/03.ans");
  // A file cannot be renamed onto a folder, so the new answers are complete in their temporary
  // file when the last step fails.
  fs::create_directory(dir / "pk/data/sample/03.ans");
  write("pk/data/sample/03.ans/kept", "");
  r = kthcheck("--write-answers pk/data/sample/03.in");
  EXPECT_EQ(r.status, 2);
  // The temporary name goes on after "kthcheck-" with a part the test does not know, so the
  // message is compared by its start here and by its end below.
  EXPECT_EQ(r.err.rfind("kthcheck: cannot rename pk/data/sample/03.ans.kthcheck-", 0), 0u) << r.err;
  const std::string kept = "; pk/data/sample/03.ans is as it was\n";
  // Guards the subtraction below: with a shorter message the unsigned difference would wrap round
  // and substr would throw.
  ASSERT_GT(r.err.size(), kept.size());
  EXPECT_EQ(r.err.substr(r.err.size() - kept.size()), kept) << r.err;
  EXPECT_EQ(r.err.find("Input/output error"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "pk/data/sample/03.ans/kept"));
  // The six entries are 01, 02 and 03, each with its .in and its .ans, where 03.ans is the folder.
  // A temporary file left behind would be a seventh.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "pk/data/sample"), fs::directory_iterator()),
            6);
  if (foreign_runner()) return;
  // The list of files written cannot be written: the files are there, and the status says so.
  fs::remove(dir / ".1.out");
  // Writes to /dev/full fail with "No space left on device". The parentheses keep this redirection
  // to the one command. Since .1.out was removed just before, finding it afterwards proves that
  // this run wrote it.
  r = execute("(" + shell_quoted(program_path("kthcheck")) + " --write-answers .1.in > /dev/full)");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "kthcheck: cannot write the list of files: No space left on device; the answer files of the passing "
      "inputs are written\n");
  EXPECT_EQ(file(".1.out"), WIDE_OUT);
  if (!strace_works()) return;
  // An interrupt that comes as the new file is renamed in ends the run just after it.
  write(".1.out", "old\n");
  // strace sends SIGINT at the rename call, which still completes, so .1.out must hold the new
  // answers and not "old". Status 130 is 128 + 2, the number of SIGINT. Leak detection is turned
  // off because LeakSanitizer does not work under ptrace; the setting means nothing to a build
  // without AddressSanitizer.
  r = execute("ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -e inject=rename:signal=SIGINT " +
              shell_quoted(program_path("kthcheck")) + " --write-answers .1.in");
  EXPECT_EQ(r.status, 130);
  EXPECT_EQ(r.err, "kthcheck: interrupted; each answer file is as it was or whole, none in part\n");
  EXPECT_EQ(file(".1.out"), WIDE_OUT);
  write(".1.out", "old\n");
  // Here the new file fails while being forced to disk, before the rename, so this time the old
  // answers must stay.
  r = execute("ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e inject=fsync:error=EIO " +
              shell_quoted(program_path("kthcheck")) + " --write-answers .1.in");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("kthcheck: cannot write .1.out.kthcheck-", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(": Input/output error; .1.out is as it was\n"), std::string::npos) << r.err;
  EXPECT_EQ(read_bytes(dir / ".1.out"), "old\n");
  std::vector<std::string> names = files();
  // The temporary files have "kthcheck-" in their names; none may be left after the interrupted
  // run or the failed one.
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(),
                    [](const std::string& n) { return n.find("kthcheck-") != std::string::npos; }),
      0);
}

// Kattis's and plain layouts as kthpack writes them, a sample beside them, and
// Polygon's tests folder, each checked as the package or as the folder of tests.
TEST_F(Kthcheck, PackedLayoutsAreChecked) {
  fs::create_directory(dir / "set");
  write("set/.1.in", WIDE);
  write("set/.1.out", WIDE_OUT);
  write("set/.11.in", IN);
  write("set/.11.out", OUT);
  write("set/.12.in", EMPTY);
  write("set/.12.out", "");
  // ASSERT on both packings, because the cases for pk, pk/data/secret and pl read what they make.
  ASSERT_EQ(tool("kthpack", "kattis set pk").status, 0);
  ASSERT_EQ(tool("kthpack", "plain set pl").status, 0);
  fs::create_directories(dir / "pk" / "data" / "sample");
  // The sample's answer is wrong on purpose: its fault shows up when the package pk is named, but
  // not when pk/data/secret is named alone.
  write("pk/data/sample/1.in", IN);
  write("pk/data/sample/1.ans", "1\n");
  // In the Polygon layout the input has no ending and the answer adds .a. 02 has a wrong answer,
  // 03 is left out and 04 has only an answer, which gives three kinds of fault in one folder.
  fs::create_directories(dir / "pg" / "tests");
  write("pg/tests/01", WIDE);
  write("pg/tests/01.a", WIDE_OUT);
  write("pg/tests/02", IN);
  write("pg/tests/02.a", "1\n");
  write("pg/tests/04.a", OUT);
  // A tests folder that starts at 02, to show that the missing 01 is reported there too.
  fs::create_directory(dir / "late");
  write("late/02", IN);
  write("late/02.a", OUT);
  // No fault for 02 .. 10: the packed numbers keep the split between the tests below 11 and those
  // from 11 up. The list serves both pk/data/secret and pl, since labels are relative to the
  // folder named; for pk the same tests carry data/secret/ in front.
  const char* const SECRET =
      "01: ok (n = 2, m = 3)\n"
      "11: ok (n = 2, m = 1)\n"
      "12: ok (n = 0, m = 0)\n";
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"pk", 1,
       "data/sample/1: data/sample/1.ans line 1: expected 2, found 1\n"
       "data/secret/01: ok (n = 2, m = 3)\n"
       "data/secret/11: ok (n = 2, m = 1)\n"
       "data/secret/12: ok (n = 0, m = 0)\n"},
      {"pk/data/secret", 0, SECRET},
      {"pl", 0, SECRET},
      {"pg", 1,
       "tests/01: ok (n = 2, m = 3)\n"
       "tests/02: tests/02.a line 1: expected 2, found 1\n"
       "tests/03: missing (between tests/02 and tests/04)\n"
       "tests/04: tests/04.a has no tests/04\n"},
      {"pg/tests", 1,
       "01: ok (n = 2, m = 3)\n"
       "02: 02.a line 1: expected 2, found 1\n"
       "03: missing (between 02 and 04)\n"
       "04: 04.a has no 04\n"},
      {"late", 1, "01: missing (before 02)\n02: ok (n = 2, m = 1)\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
  }
  Outcome r = kthcheck("--report pk/data/secret");
  EXPECT_EQ(r.status, 0);
  // The text searched for is first met inside "not covered: n = 1", so the cut falls after "not ".
  // That is why the expected text ends in a half line.
  EXPECT_EQ(r.out.substr(0, r.out.find("covered: n = 1")),
            std::string(SECRET) + "covered: n = 0 (12)\nnot ");
}

TEST_F(Kthcheck, MixedOrNoLayoutIsNamed) {
  for (const char* folder : {"m1", "m2/data/secret", "m2/tests", "m3", "e1", "e2/data/secret",
                             "e3/data/sample", "e3/tests"})
    fs::create_directories(dir / folder);
  // Answer files get the text of an input too: it makes no difference, as a mixed folder is
  // refused by its names before any test is checked.
  for (const char* name : {"m1/.11.in", "m1/11.out", "m2/data/secret/1.in", "m2/data/secret/1.ans",
                           "m2/tests/01", "m3/5.in", "m3/5.ans", "m3/5.out"})
    write(name, IN);
  write("e2/problem.yaml", "name: kth\n");
  write("e3/tests/notes.txt", "");
  struct Case {
    const char* folder;
    const char* err;
  } cases[] = {
      {"m1", "folder m1 mixes layouts: .11.in (kthgen), 11.out (plain)"},
      {"m2", "folder m2 mixes layouts: data/secret/1.ans (Kattis), tests/01 (Polygon)"},
      {"m3", "folder m3 mixes layouts: 5.ans (Kattis), 5.out (plain)"},
      {"e1",
       "no test in folder e1: no .N.in or .N.out (kthgen), data/sample, data/secret or tests "
       "(a package), NN.in, NN.ans, NN.out, NN or NN.a (a folder of packed tests)"},
      {"e2", "no test in folder e2: data/secret holds no NN.in or NN.ans"},
      {"e3",
       "no test in folder e3: data/sample holds no NN.in or NN.ans; tests holds no NN or NN.a"},
  };
  // The folder must be refused in the same words with and without --report. The space inside
  // "--report " separates it from the folder's name.
  for (const Case& c : cases)
    for (const char* report : {"", "--report "}) {
      Outcome r = kthcheck(report + std::string(c.folder));
      EXPECT_EQ(r.status, 2) << c.folder;
      EXPECT_EQ(r.out, "") << c.folder;
      EXPECT_EQ(r.err, std::string("kthcheck: ") + c.err + "\n") << c.folder;
    }
}

TEST_F(Kthcheck, BareCrLineEndsAreNamed) {
  write(".11.in", "1 0\r1 1 5\r");
  Outcome r = kthcheck();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ".11: .11.in line 1: expected LF or CR LF, found a CR without LF\n");
}

// Every program alike: --help, -h and --version anywhere, writing no file, and the help words
// named in the help.
class StandardOptions : public Batch, public testing::WithParamInterface<const char*> {};

TEST_P(StandardOptions, PrintUsageOrVersionAndExitZero) {
  std::string program = GetParam();
  // Junk that would fail a check: the run with .11.in and --version must not look at it, and the
  // list of files after each run must still be this one name.
  write(".11.in", "junk");
  // The cases with missing or too many names would be errors without the help word, so help has to
  // win over them. The last case tries /? under Wine only and repeats --help elsewhere. It is
  // quoted because the shell would otherwise expand ? to match file names.
  struct Case {
    const char* args;
    std::string out;  // "" for the usage
  } cases[] = {
      {"--help", ""},
      {"-h", ""},
      {"missing -h", ""},
      {"a b c d --help e", ""},
      {"--version", program + " " + KTHGEN_VERSION + "\n"},
      {".11.in --version", program + " " + KTHGEN_VERSION + "\n"},
      {foreign_runner() ? "'/?'" : "--help", ""},
  };
  for (const Case& c : cases) {
    Outcome r = tool(program, c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    // Only the start of the usage and its line on the standard options are compared, so the rest
    // of each program's help can change freely.
    if (c.out.empty()) {
      EXPECT_EQ(r.out.rfind("usage: " + program + " ", 0), 0u) << c.args << r.out;
      EXPECT_NE(r.out.find("\n       " + program +
                           " --help | --version   (also -h, and on Windows /?, /h and -?)\n"),
                std::string::npos)
          << c.args << r.out;
    } else {
      EXPECT_EQ(r.out, c.out) << c.args;
    }
    EXPECT_EQ(r.err, "") << c.args;
    EXPECT_EQ(files(), std::vector<std::string>{".11.in"}) << c.args;
  }
}

// On Windows every program takes the help words that any of them takes.
TEST_P(StandardOptions, TakeEveryWindowsHelpWord) {
  if (!foreign_runner()) GTEST_SKIP() << "/?, /h and -? ask for the usage on Windows only";
  std::string program = GetParam();
  for (const char* args : {"'/?'", "/h", "'-?'"}) {
    Outcome r = tool(program, args);
    EXPECT_EQ(r.status, 0) << args << r.err;
    EXPECT_EQ(r.out, tool(program, "--help").out) << args;
    EXPECT_EQ(r.err, "") << args;
  }
}

// Runs both TEST_P tests for each program named here; a new program is covered only once its name
// is added.
INSTANTIATE_TEST_SUITE_P(Programs, StandardOptions,
                         testing::Values("kthgen", "kthcheck", "kthpack", "kthrun"));

TEST_F(Kthcheck, SlashQuestionIsAFileOnLinux) {
  if (foreign_runner()) GTEST_SKIP() << "on Windows /? asks for the usage";
  Outcome r = kthcheck("'/?'");
  EXPECT_EQ(r.status, 2);
  // With no .in to take off, the label is the whole name, so /? appears twice in the verdict.
  EXPECT_EQ(r.out, "/?: cannot read /?: No such file or directory\n");
}

TEST_F(Kthcheck, NonAsciiNamesArriveAndAreWrittenAsUtf8) {
  const std::string folder = CYRILLIC;
  fs::create_directory(dir / folder);
  write(folder + "/.11.in", IN);
  write(folder + "/.11.out", OUT);
  // Naming the folder leaves its name out of the output, which tests only that the argument
  // arrives. The two cases that name files need it printed as the same UTF-8 bytes, on standard
  // output and, for the missing file, on standard error as well.
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {folder, 0, ".11: ok (n = 2, m = 1)\n", ""},
      {folder + "/.11.in " + folder + "/.11.out", 0, folder + "/.11: ok (n = 2, m = 1)\n", ""},
      {folder + "/.12.in", 2,
       folder + "/.12: cannot read " + folder + "/.12.in: No such file or directory\n",
       "kthcheck: cannot read " + folder + "/.12.in: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

// A terminal: on Windows a console, which takes the names as wide characters.
TEST_F(Kthcheck, NonAsciiNamesReachATerminal) {
  if (!terminal_works()) GTEST_SKIP() << "script(1) cannot make a pseudo-terminal here";
  const std::string folder = CYRILLIC;
  fs::create_directory(dir / folder);
  write(folder + "/.11.in", IN);
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  std::string command = std::string(runner ? runner : "") + " " +
                        shell_quoted(program_path("kthcheck")) + " " + folder + "/.11.in";
  // script runs the command on a pseudo-terminal: -e hands back the command's status, -c takes the
  // command, and /dev/null receives the record of the session. The command is quoted a second
  // time, because the shell here reads it once and the one script starts reads it again.
  Outcome r = execute("script -qec " + shell_quoted(command) + " /dev/null < /dev/null");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Searched for, not compared whole, because a terminal turns LF into CR LF and may add control
  // sequences.
  EXPECT_NE(r.out.find(folder + "/.11: ok, no answer file (n = 2, m = 1)"), std::string::npos)
      << r.out;
}

TEST_F(Kthcheck, ReportListsTheCasesCoveredAndTheDuplicates) {
  write(".11.in", EMPTY);
  write(".12.in", IN);
  write(".12.out", OUT);
  write(".13.in", WIDE);
  write(".13.out", WIDE_OUT);
  // The same test as .12 but for its line ends. It must pass, and still be listed as a duplicate.
  write(".14.in", crlf(IN));
  write(".14.out", crlf(OUT));
  write(".15.in", ONE);  // fails: not counted
  write(".15.out", "1\n");
  write(".16.in", EMPTY);
  write(".17.in", IN);
  Outcome r = kthcheck("--report");
  EXPECT_EQ(r.status, 1);
  // In IN the later value 2866 is below 9557, so counting it early still gives id 2 and that
  // mistake is not caught. WIDE has two values, which leaves no k with 2 <= k < 2 for the
  // off-by-one. An empty test covers n = 0 but not m = 0. The largest sizes suggested add up to
  // the limit listed: 214748 + 785352 = 1000100. The files are so small that the times measured
  // print as "under 0.001 s", which lets the whole text be compared.
  EXPECT_EQ(
      r.out,
      ".11: ok, no answer file (n = 0, m = 0)\n"
      ".12: ok (n = 2, m = 1)\n"
      ".13: ok (n = 2, m = 3)\n"
      ".14: ok (n = 2, m = 1)\n"
      ".15: .15.out line 1: expected end of file after 0 answers, found more\n"
      ".16: ok, no answer file (n = 0, m = 0)\n"
      ".17: ok, no answer file (n = 2, m = 1)\n"
      "covered: n = 0 (.11)\n"
      "not covered: n = 1\n"
      "not covered: m = 0\n"
      "covered: m > n (.13)\n"
      "not covered: n > 100000\n"
      "not covered: n = 214748\n"
      "not covered: n + m = 1000100\n"
      "covered: k = 1 (.13)\n"
      "covered: k = inserted (.13)\n"
      "not covered: k > 100000\n"
      "caught: k-th smallest (.13)\n"
      "not caught: k off by one: add a test with a query of 2 <= k < the number inserted, such as "
      "n = 10, m = 10\n"
      "not caught: later insertions counted: add a test with a query before a greater value's "
      "insertion, such as n = 10, m = 10\n"
      "not caught: 100000 elements: add a test with a query of k > 100000, such as n = 214748, "
      "m = 785352\n"
      "not caught: 1000000 operations: add a test with n + m > 1000000, such as n = 214748, "
      "m = 785352\n"
      "not caught: values below 2^30: add a test with kthgen --shape N=top, n near 150000 (values "
      "on both sides of 2^30) and queries after its largest values, such as n = 150000, "
      "m = 150000\n"
      "not caught: unbalanced search tree (.13, under 0.001 s here): add a test with kthgen "
      "--shape N=ascending, n = 214748, m = 785352 (estimated at about 182 s)\n"
      "not caught: walk from the largest (.13, under 0.001 s here): add a test with n = 214748, "
      "m = 785352 (estimated at about 313 s)\n"
      "not caught: walk from the nearer end (.13, under 0.001 s here): add a test with "
      "n = 214748, m = 785352 (estimated at about 157 s)\n"
      "not caught: sorted array of 4-byte values, kept ascending (.13, under 0.001 s here): the "
      "slowest test kthgen makes for it, kthgen --shape N=descending with n = 214748 and "
      "m = 785352, is estimated at about 1.3 s; (value, id) pairs instead of 4-byte values are "
      "slower there\n"
      "not caught: sorted array of 4-byte values, kept descending (.13, under 0.001 s here): the "
      "slowest test kthgen makes for it, kthgen --shape N=ascending with n = 214748 and "
      "m = 785352, is estimated at about 1.3 s; (value, id) pairs instead of 4-byte values are "
      "slower there\n"
      "not caught: scan per query (.13, under 0.001 s here): add a test with n = 214748, "
      "m = 785352 (estimated at about 160 s)\n"
      "not caught: search tree with the id as priority (.13, under 0.001 s here): add a test "
      "with kthgen --shape N=ids, n = 214748, m = 785352 (estimated at about 371 s)\n"
      "not caught: buckets of 4-byte values over the value range (.13, under 0.001 s here): the "
      "slowest test kthgen makes for it, kthgen --shape N=dense with n = 214748 and m = 785352, "
      "is estimated at about 0.76 s; buckets filled from one end, or of (value, id) pairs, are "
      "slower on kthgen --shape N=dense+ascending and N=dense+descending\n"
      "not caught: blocks of ranks walked from the top (.13, under 0.001 s here with blocks of 4 "
      "ranks): add a test with kthgen --shape N=first+deep, n = 214748, m = 785352 (estimated at "
      "about 2.5 s with blocks of 16 ranks, longer with smaller ones)\n"
      "duplicate: .14 is the same as .12\n"
      "duplicate: .16 is the same as .11\n"
      "duplicate: .17 is the same as .12\n");
  EXPECT_EQ(r.err, "");
  // Without its wrong answer file the same input passes. It counted for nothing above; alone in a
  // folder it now covers both n = 1 and m = 0.
  fs::remove(dir / ".15.out");
  fs::create_directory(dir / "set");
  fs::rename(dir / ".15.in", dir / "set" / ".11.in");
  r = kthcheck("set --report");
  EXPECT_EQ(r.status, 0);
  // The search text includes "not ", so the cut falls at the start of a line and leaves four whole
  // lines.
  EXPECT_EQ(r.out.substr(0, r.out.find("not covered: m > n")),
            ".11: ok, no answer file (n = 1, m = 0)\n"
            "not covered: n = 0\n"
            "covered: n = 1 (.11)\n"
            "covered: m = 0 (.11)\n");
}

// The same set at two limits: a run that reaches 1.25 times the lower one, and one that cannot
// reach the higher one on any machine (an unbalanced tree of 40000 rising values: 8e8 steps).
TEST_F(Kthcheck, TheTimeLimitDecidesWhichSlowModelsAreCaught) {
  std::string in = "40000 0\n";
  // Values rise with their ids, so an unbalanced tree becomes a single chain and insertion i walks
  // past the i - 1 values before it. That makes the input slow without a single query.
  for (int i = 1; i <= 40000; i++) in += "1 " + std::to_string(i) + " " + std::to_string(i) + "\n";
  write(".11.in", in);
  // Gives the whole line about the unbalanced tree. The text is also part of "not caught: ...", so
  // the search goes back to the line's start to keep that "not ". If there is no such line the
  // result is empty, and the expectations below fail instead of substr throwing.
  auto line = [&](const std::string& args) {
    Outcome r = kthcheck(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::size_t at = r.out.find("caught: unbalanced search tree");
    at = r.out.rfind('\n', at) + 1;
    return r.out.substr(at, r.out.find('\n', at) - at);
  };
  // The limits ask for runs of 0.0125 s and 1250 s. The options stand in a different order in the
  // two calls, and the folder is once left out and once given as ".", which must make no
  // difference.
  std::string low = line("--report --time-limit 0.01"), high = line("--time-limit 1000 --report .");
  EXPECT_EQ(low.rfind("caught: unbalanced search tree (.11, ", 0), 0u) << low;
  EXPECT_EQ(high.rfind("not caught: unbalanced search tree (.11, ", 0), 0u) << high;
  // At this limit even the largest rising test, about 182 s, stays below 1250 s. The line
  // therefore names it as the slowest kthgen makes, and does not say to add it as the default
  // limit's report does.
  EXPECT_NE(high.find(" s here): the slowest test kthgen makes for it, kthgen --shape N=ascending "
                      "with n = 214748 and m = 785352, is estimated at about 182 s"),
            std::string::npos)
      << high;
}

}  // namespace
