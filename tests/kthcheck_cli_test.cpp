// kthcheck as a program: the kthcheck of the build under test (kthcheck.exe
// under Wine in the Windows suite).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// The query stands between the two insertions: only id 2 (value 9557) is held then, so k = 1 gives
// 2. Id 1 comes later with the smaller value 2866, so counting it too early would not change the
// answer.
const char* const IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const OUT = "2\n";
const char* const EMPTY = "0 0\n";
// One insertion and no query, so a right answer file holds no line at all.
const char* const ONE = "1 0\n1 1 5\n";
// Covers m > n, k = 1 and k = inserted.
const char* const WIDE = "2 3\n1 1 5\n1 2 7\n2 1\n2 2\n2 1\n";
// Id 2 has the greater value, 7, so k = 1 gives 2, k = 2 gives 1, and the repeated k = 1 gives 2
// again. The third query is what makes m = 3 exceed n = 2.
const char* const WIDE_OUT = "2\n1\n2\n";
// Spelled as UTF-8 bytes, two to a letter, so the name does not depend on the character set the
// compiler assumes.
const char* const CYRILLIC = "\xd0\xa2\xd0\xb5\xd1\x81\xd1\x82\xd1\x8b";  // "Тесты"

// Expects LF line ends: "2\n" becomes "2\r\n", but text that already has CR LF would get a second
// CR.
std::string crlf(const std::string& s) {
  std::string r;
  for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return r;
}

// What the system says when a folder is opened as a file.
std::string folder_reason() { return foreign_runner() ? "Permission denied" : "Is a directory"; }

class Kthcheck : public Batch {
 protected:
  // The arguments are one string in shell syntax, so a name with special characters needs its own
  // quotes. Left empty, the program checks the folder that holds the test's files.
  Outcome kthcheck(const std::string& args = "") { return tool("kthcheck", args); }
};

// Order is by number: as text, .10 would come before .9. Status 1 comes from .11, whose answer is
// wrong, and .12, an answer without an input; the absent answer of .10 is no fault.
TEST_F(Kthcheck, FolderIsCheckedInTestOrder) {
  write(".9.in", IN);
  write(".9.out", OUT);
  write(".10.in", IN);
  write(".11.in", IN);
  write(".11.out", "1\n");
  write(".12.out", OUT);
  // Names that are not a dot, a plain number without leading zeros, and .in or .out. Their content
  // is no valid test, so reading one of them would add a line to the output.
  for (const char* ignored : {"x.in", ".012.in", ".1a.in", ".-3.in", ".in", ".13.in.bak"})
    write(ignored, "junk");
  Outcome r = kthcheck();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            ".9: ok (n = 2, m = 1)\n"
            ".10: ok, no answer file (n = 2, m = 1)\n"
            ".11: .11.out line 1: expected 2, found 1\n"
            ".12: .12.out has no .12.in\n");
  // Faults found in the tests go to standard output alone; standard error stays empty although the
  // status is 1.
  EXPECT_EQ(r.err, "");
}

TEST_F(Kthcheck, NamedFilesAndFolders) {
  // The answer beside .5.in is wrong on purpose: naming the input alone must pass with "no answer
  // file", which shows that the neighbour is not picked up. Only naming both files brings out the
  // mismatch.
  write(".5.in", IN);
  write(".5.out", "1\n");
  // A file named like an option, and without .in: written as ./-h it is taken as a path, and its
  // label keeps the whole name.
  write("-h", IN);
  fs::create_directory(dir / "set");
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // program runs.
  std::ofstream(dir / "set" / ".11.in") << IN;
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

// Each input here is valid, so in the cases without a lone answer file the gap alone gives status
// 1. A lone .16.out still ends a gap: .12 to .15 are missing, while .16 is reported for its absent
// input. The last case has a 20-digit number above 2^64 - 1, which no 64-bit integer holds, yet
// its predecessor must be printed exactly.
TEST_F(Kthcheck, GapsInTheNumbersAreFaults) {
  struct Case {
    std::vector<const char*> names;
    const char* out;
  } cases[] = {
      {{".11.in", ".13.in"},
       ".11: ok, no answer file (n = 2, m = 1)\n"
       ".12: missing (between .11 and .13)\n"
       ".13: ok, no answer file (n = 2, m = 1)\n"},
      {{".11.in", ".11.out", ".16.out", ".17.in", ".19.in"},
       ".11: ok (n = 2, m = 1)\n"
       ".12 .. .15: missing (between .11 and .16)\n"
       ".16: .16.out has no .16.in\n"
       ".17: ok, no answer file (n = 2, m = 1)\n"
       ".18: missing (between .17 and .19)\n"
       ".19: ok, no answer file (n = 2, m = 1)\n"},
      {{".99.in", ".101.in"},
       ".99: ok, no answer file (n = 2, m = 1)\n"
       ".100: missing (between .99 and .101)\n"
       ".101: ok, no answer file (n = 2, m = 1)\n"},
      {{".0.in", ".99999999999999999999.in"},
       ".0: ok, no answer file (n = 2, m = 1)\n"
       ".1 .. .99999999999999999998: missing (between .0 and .99999999999999999999)\n"
       ".99999999999999999999: ok, no answer file (n = 2, m = 1)\n"},
  };
  for (const Case& c : cases) {
    // Files left from the case before would fill this one's gaps or add tests to it.
    clear();
    // The last letter tells the kind: a name ending in t is an .out and gets the answer, the
    // others get the input.
    for (const char* name : c.names) write(name, std::string(name).back() == 't' ? OUT : IN);
    Outcome r = kthcheck();
    EXPECT_EQ(r.status, 1) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// Status 2 is for a run that could not do its work, as against 1 for a faulty test. A usage error
// leaves standard output empty; a read error appears twice, as the test's line there and as a
// message on standard error.
TEST_F(Kthcheck, UsageAndReadErrorsExitWithTwo) {
  write(".11.in", IN);
  write(".11.out", OUT);
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / "answers");
  write("answers/.11.in", IN);
  // A folder in place of the answer file makes reading fail after the name was found. The next
  // test, .12, must still be checked, and the status must still be 2.
  fs::create_directory(dir / "answers" / ".11.out");
  write("answers/.12.in", IN);
  fs::create_directory(dir / ".12.in");
  std::string folder = folder_reason();
  struct Case {
    const char* args;
    std::string out, err;
  } cases[] = {
      {"a b c", "", "kthcheck: usage: kthcheck [--report] [FOLDER] | kthcheck FILE.in [FILE.out]\n"},
      {"--report .11.in", "", "kthcheck: --report checks a folder, and .11.in is not one\n"},
      {"empty", "", "kthcheck: no test in folder empty\n"},
      {"missing.in", "missing: cannot read missing.in: No such file or directory\n",
       "kthcheck: cannot read missing.in: No such file or directory\n"},
      {".11.in missing.out", ".11: cannot read missing.out: No such file or directory\n",
       "kthcheck: cannot read missing.out: No such file or directory\n"},
      {"", ".11: ok (n = 2, m = 1)\n.12: cannot read .12.in: " + folder + "\n",
       "kthcheck: cannot read .12.in: " + folder + "\n"},
      {"answers",
       ".11: cannot read .11.out: " + folder + "\n.12: ok, no answer file (n = 2, m = 1)\n",
       "kthcheck: cannot read .11.out: " + folder + "\n"},
  };
  for (const Case& c : cases) {
    Outcome r = kthcheck(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

TEST_F(Kthcheck, BareCrLineEndsAreNamed) {
  write(".11.in", "1 0\r1 1 5\r");
  Outcome r = kthcheck();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, ".11: .11.in line 1: expected LF or CR LF, found a CR without LF\n");
}

// kthcheck and kthpack alike: --help, -h and --version anywhere, writing no file.
class StandardOptions : public Batch, public testing::WithParamInterface<const char*> {};

// The input is junk, so a program that went on to read it would not end with status 0 and an empty
// standard error. The option wins even after a missing file or among more arguments than the usage
// allows.
TEST_P(StandardOptions, PrintUsageOrVersionAndExitZero) {
  std::string program = GetParam();
  write(".11.in", "junk");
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
    // Only the opening of the usage is compared, so its further text can change without touching
    // this test.
    if (c.out.empty()) EXPECT_EQ(r.out.rfind("usage: " + program + " ", 0), 0u) << c.args << r.out;
    else EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
    // The folder must hold just the file put there before the run.
    EXPECT_EQ(files(), std::vector<std::string>{".11.in"}) << c.args;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, StandardOptions, testing::Values("kthcheck", "kthpack"));

TEST_F(Kthcheck, SlashQuestionIsAFileOnLinux) {
  if (foreign_runner()) GTEST_SKIP() << "on Windows /? asks for the usage";
  // The quotes keep the shell from expanding ? into a one-letter name in the root folder.
  Outcome r = kthcheck("'/?'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "/?: cannot read /?: No such file or directory\n");
}

// The name has to survive in three places: the arguments, standard output, and the error message
// for the absent .12.in. A folder given alone is not repeated in the labels, so the other two
// cases name files inside it.
TEST_F(Kthcheck, NonAsciiNamesArriveAndAreWrittenAsUtf8) {
  const std::string folder = CYRILLIC;
  fs::create_directory(dir / folder);
  write(folder + "/.11.in", IN);
  write(folder + "/.11.out", OUT);
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  } cases[] = {
      {folder, 0, ".11: ok (n = 2, m = 1)\n", ""},
      {folder + "/.11.in " + folder + "/.11.out", 0, folder + "/.11: ok (n = 2, m = 1)\n", ""},
      {folder + "/.12.in", 2, folder + "/.12: cannot read " + folder + "/.12.in: No such file or directory\n",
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
  if (std::system("command -v script > /dev/null") != 0) GTEST_SKIP() << "no script(1) to make a terminal";
  const std::string folder = CYRILLIC;
  fs::create_directory(dir / folder);
  write(folder + "/.11.in", IN);
  const char* runner = std::getenv("KTHGEN_E2E_RUNNER");
  // The command is put together by hand because script takes it as one string. The program path is
  // quoted here and the whole command again below, one layer for each shell that reads it.
  std::string command = std::string(runner ? runner : "") + " " +
                        shell_quoted(program_path("kthcheck")) + " " + folder + "/.11.in";
  // With -e, script returns the status of the command it ran, which the check of the status relies
  // on; -q drops its own messages, and the recording goes to /dev/null.
  Outcome r = execute("script -qec " + shell_quoted(command) + " /dev/null < /dev/null");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Searched for, not compared whole: a terminal turns LF into CR LF and may add control
  // sequences.
  EXPECT_NE(r.out.find(folder + "/.11: ok, no answer file (n = 2, m = 1)"), std::string::npos) << r.out;
}

// A duplicate is named after the earliest equal test, so .17 points to .12 and not to .14. Line
// ends make no difference (.14), nor does a missing answer file (.17). The query in .12 runs with
// one element held, so k = 1 and k = inserted are credited to .13 alone.
TEST_F(Kthcheck, ReportListsTheCasesCoveredAndTheDuplicates) {
  write(".11.in", EMPTY);
  write(".12.in", IN);
  write(".12.out", OUT);
  write(".13.in", WIDE);
  write(".13.out", WIDE_OUT);
  write(".14.in", crlf(IN));
  write(".14.out", crlf(OUT));
  // It alone would cover n = 1 and m = 0; the empty tests have no queries either, but count only
  // for n = 0.
  write(".15.in", ONE);  // fails: not counted
  write(".15.out", "1\n");
  write(".16.in", EMPTY);
  write(".17.in", IN);
  Outcome r = kthcheck("--report");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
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
            "caught: k off by one (.12)\n"
            "not caught: later insertions counted: add a test with a query before a greater value's "
            "insertion, such as n = 10, m = 10\n"
            "not caught: 100000 elements: add a test with a query of k > 100000, such as n = 214748, "
            "m = 785352\n"
            "not caught: 1000000 operations: add a test with n + m > 1000000, such as n = 214748, "
            "m = 785352\n"
            "not caught: values below 2^30: add a test with kthgen --shape N=top and n >= 107375 "
            "(queries after its largest value)\n"
            "not caught: unbalanced search tree: add a test with kthgen --shape N=ascending and n >= 44721\n"
            "not caught: walk from the largest: add a test whose queries' k add up to more than 10^9, "
            "such as n = 100000, m = 100000\n"
            "not caught: sorted array, shifting inserts: add a test with kthgen --shape N=descending "
            "and n >= 200001\n"
            "not caught: scan per query: add a test in which the elements inserted before each query "
            "add up to more than 10^9, such as n = 100000, m = 100000\n"
            "duplicate: .14 is the same as .12\n"
            "duplicate: .16 is the same as .11\n"
            "duplicate: .17 is the same as .12\n");
  EXPECT_EQ(r.err, "");
  fs::remove(dir / ".15.out");
  fs::create_directory(dir / "set");
  // The same input without its wrong answer now passes, so the cases it was denied above are
  // covered.
  fs::rename(dir / ".15.in", dir / "set" / ".11.in");
  r = kthcheck("set --report");
  // Cases not covered leave the status at 0; they are advice, not faults.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find("not covered: m > n")),
            ".11: ok, no answer file (n = 1, m = 0)\n"
            "not covered: n = 0\n"
            "covered: n = 1 (.11)\n"
            "covered: m = 0 (.11)\n");
}

}  // namespace
