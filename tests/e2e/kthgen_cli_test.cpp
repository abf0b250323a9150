// kthgen's command line: --help, -h (on Windows also /?, /h, -?), --version,
// --shape TESTS=SHAPE and one FILE, in any order; anything else is refused.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "e2e_support.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// Read off the path of the program under test, not the system this test was compiled on, so a
// kthgen.exe started on Linux through Wine counts as a Windows build.
bool windows_build() { return fs::path(program_path("kthgen")).extension() == ".exe"; }

enum class Shows { help, version, refusal };

// The two expectations differ for the spellings that are options on Windows alone: /h is taken for
// a file name elsewhere and refused, but prints the help on Windows.
struct ArgsCase {
  const char* args;  // shell words
  Shows shows;
  Shows on_windows;
};

class KthgenArgs : public Batch {};

// The first of the help and version options decides, and it wins over faults to its left: --shape
// 5=up -x --help holds a test below 11, an unknown shape and an unknown option, yet prints the
// help, and x --version -h prints the version.
TEST_F(KthgenArgs, HelpAndVersionWinWhereverTheyStand) {
  const ArgsCase cases[] = {
      {"--help", Shows::help, Shows::help},
      {"-h", Shows::help, Shows::help},
      {"--version", Shows::version, Shows::version},
      {"x --help", Shows::help, Shows::help},
      {"--shape 5=up -x --help", Shows::help, Shows::help},
      {"--help --version", Shows::help, Shows::help},
      {"x --version -h", Shows::version, Shows::version},
      {"'/?'", Shows::refusal, Shows::help},
      {"/h", Shows::refusal, Shows::help},
      {"'-?'", Shows::refusal, Shows::help},
  };
  // A valid stream for tests 11 and 12: had kthgen gone on to generate despite the option, four
  // files would stand in the folder and the files() check below would fail.
  const std::string control = "12\n2 1\n1 0\n";
  std::string help = tool("kthgen", "--help").out;
  for (const ArgsCase& c : cases) {
    SCOPED_TRACE(c.args);
    clear();
    Outcome r = tool("kthgen", c.args, control);
    EXPECT_TRUE(files().empty());
    switch (windows_build() ? c.on_windows : c.shows) {
      case Shows::help:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, help);
        break;
      case Shows::version:
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "kthgen " KTHGEN_VERSION "\n");
        break;
      case Shows::refusal:  // a file of that name, or an unknown option
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("kthgen: ", 0), 0u) << r.err;
        break;
    }
  }
}

TEST_F(KthgenArgs, VersionIsTheProjectVersion) {
  unsigned major, minor, patch;
  char end;
  // The trailing %c catches anything after the third number: 1.2.3 converts three items, while
  // 1.2.3-rc would convert four and 1.2 two, so both of those fail.
  EXPECT_EQ(std::sscanf(KTHGEN_VERSION, "%u.%u.%u%c", &major, &minor, &patch, &end), 3)
      << KTHGEN_VERSION << " is not X.Y.Z";
  EXPECT_EQ(tool("kthgen", "--version").out, "kthgen " KTHGEN_VERSION "\n");
}

TEST_F(KthgenArgs, HelpSaysWhatASetterNeeds) {
  Outcome r = tool("kthgen", "--help");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: kthgen [--jobs N] [--shape TESTS=SHAPE]... [FILE]\n", 0), 0u)
      << r.out;
  // Phrases rather than the whole text, so the wording around them may change. Those that begin
  // with a newline and two spaces match at the start of an indented line, so a shape merely
  // mentioned in a sentence does not count. The limits 214748 and 1000100 - n are the ones the
  // Faults table in kthgen_test.cpp holds kthgen to.
  for (const char* part : {".N.in",
                           ".N.out",
                           "KTHGEN_SEED",
                           "0 .. 214748",
                           "1000100 - n",
                           "0 to 4294967295",
                           "Ctrl-D",
                           "Ctrl-Z, then Enter",
                           "Exit status",
                           "0xC000013A",
                           "set KTHGEN_SEED=2026",
                           "$env:KTHGEN_SEED = \"2026\"",
                           ".\\kthgen.exe control.txt",
                           "kthgen: note: ",
                           "\n  ascending ",
                           "\n  descending ",
                           "\n  top ",
                           "\n  dense ",
                           "\n  ids ",
                           "ascending+dense+ids",
                           "\n  kthcheck --report "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  // The Windows build's help shows Windows: Ctrl-C's status as cmd shows it, its paths.
  const std::vector<const char*> own =
      foreign_runner() ? std::vector<const char*>{"-1073741510", "\n  kthpack kattis . ..\\pkg "}
                       : std::vector<const char*>{"130 in a shell for Ctrl-C",
                                                  "\n  Linux: ", "\n  kthpack kattis . ../pkg "};
  // The two statuses for Ctrl-C on Windows are one value: 0xC000013A above, read as a signed
  // 32-bit number, is 3221225786 - 4294967296 = -1073741510.
  for (const char* part : own) EXPECT_NE(r.out.find(part), std::string::npos) << part;
  if (foreign_runner()) {
    EXPECT_EQ(r.out.find("SIGTERM"), std::string::npos);
  }
  // What follows the last blank line is the last paragraph, and 11 is the length of the words
  // compared. Without a blank line, npos + 2 wraps round to 1 and the comparison fails on the
  // usage line.
  EXPECT_EQ(r.out.substr(r.out.rfind("\n\n") + 2, 11), "Next steps,") << "the help ends with them";
  std::size_t longest = 0;
  for (std::size_t from = 0, to; (to = r.out.find('\n', from)) != std::string::npos; from = to + 1)
    longest = std::max(longest, to - from);
  EXPECT_LE(longest, 79u) << "a line of the help does not fit a console";
}

// kthgen FILE reads the control stream from FILE, whatever stands on standard
// input, and with the options before or after it.
TEST_F(KthgenArgs, FileHoldsTheControlStream) {
  // Test 13 comes last and has nothing to shape (0 0), so the argument lists below can give it a
  // shape and still have to produce the files of this plain run, byte for byte.
  const std::string control = "13\n20 30\n5 5\n0 0\n";
  ASSERT_EQ(run(control, "77").status, 0);
  std::vector<std::string> names = files(), contents;
  for (const std::string& name : names) contents.push_back(file(name));
  for (const char* name : {"control.txt", "контроль задач.txt"}) {
    for (const char* args : {"%s", "--shape 13=top %s", "%s --shape 13=top"}) {
      char words[128];
      std::snprintf(words, sizeof words, args, shell_quoted(std::string("../") + name).c_str());
      SCOPED_TRACE(words);
      clear();
      // The control file goes in root, one level above the working folder, hence the ../ in the
      // argument; in the working folder it would turn up in files() and upset the comparison with
      // names.
      std::FILE* f = std::fopen((root / name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(control.c_str(), f);
      std::fclose(f);
      // This call of tool() passes no seed, so the environment carries it. It is unset again
      // before the next ASSERT that could leave the test, or later tests in this process would
      // inherit it.
      setenv("KTHGEN_SEED", "77", 1);
      // The standard input is a decoy: were it read, 99 would be the highest test and files for
      // tests 11 to 99 would appear.
      Outcome r = tool("kthgen", words, "99 1 1\n");
      unsetenv("KTHGEN_SEED");
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out + r.err, "");
      ASSERT_EQ(files(), names);
      for (std::size_t i = 0; i < names.size(); i++)
        EXPECT_EQ(file(names[i]), contents[i]) << names[i];
    }
  }
}

// The progress line: with standard error on a terminal, from the first test
// that begins a second or more after the start, rewritten in place and erased
// at the end; never with standard error on a file, nor while input is typed.
TEST_F(KthgenArgs, ProgressLineOnlyOnATerminal) {
  if (foreign_runner()) GTEST_SKIP() << "a pseudo-terminal is no Windows console";
  if (!terminal_works()) GTEST_SKIP() << "script(1) cannot make a pseudo-terminal here";
  // The seed is set because without one kthgen writes a note about the clock's seed to standard
  // error, and two of the outputs below are compared whole.
  const std::string kthgen = "env KTHGEN_SEED=5 " + shell_quoted(program_path("kthgen"));
  // Test 12 waits 1.5 s for its pair, so test 13 begins after the first second.
  const std::string piped =
      "(echo 13; echo 1 1; sleep 1.5; echo 2 2; echo 3 3) | " + kthgen + " --jobs 1";
  // script runs the command on a pseudo-terminal and copies what appears there to its own standard
  // output; -e passes on the exit status, and the typescript goes to /dev/null. The pipe sits
  // inside the command, so kthgen's standard error is the terminal while its input is not.
  Outcome tty = execute("script -qec " + shell_quoted(piped) + " /dev/null < /dev/null");
  EXPECT_EQ(tty.status, 0);
  const std::string line = "kthgen: test 13 of 13";
  // The line is 21 characters long, so 21 spaces between two carriage returns wipe it and leave
  // the cursor at the left edge of a blank line.
  EXPECT_EQ(tty.out, "\r" + line + "\r" + std::string(line.size(), ' ') + "\r");
  EXPECT_EQ(files().size(), 6u);
  clear();
  Outcome file = execute(piped);
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.out + file.err, "");
  EXPECT_EQ(files().size(), 6u);
  clear();
  // Here the pipe feeds script, so kthgen reads from the terminal itself, with the same 1.5 s
  // stall that brings out the line above. The terminal echoes the input, so the output is searched
  // and not compared whole.
  Outcome typed = execute(
      "(sleep 0.3; echo 13; echo 1 1; sleep 1.5; echo 2 2; echo 3 3; sleep 0.5)"
      " | script -qec " +
      shell_quoted(kthgen) + " /dev/null");
  EXPECT_EQ(typed.out.find("kthgen: test"), std::string::npos) << typed.out;
  EXPECT_EQ(files().size(), 6u);
  // A parallel batch reads ahead, so its stall holds test 11 back: the same
  // line for each first test not yet whole, rising, then erased.
  clear();
  const std::string ahead = "(echo 13; echo 1 1; sleep 1.5; echo 2 2; echo 3 3) | " + kthgen;
  tty = execute("script -qec " + shell_quoted(ahead + " --jobs 3") + " /dev/null < /dev/null");
  EXPECT_EQ(tty.status, 0);
  std::string lines = tty.out;  // "\rkthgen: test 1N of 13" once or more, then the line erased
  const std::string erased = "\r" + std::string(21, ' ') + "\r";
  // The erasing must come last. The size test goes first so that the subtraction cannot wrap, and
  // being strict it also demands something before the erasing.
  bool whole = lines.size() > erased.size() &&
               lines.compare(lines.size() - erased.size(), erased.size(), erased) == 0;
  if (whole) lines.resize(lines.size() - erased.size());
  // How often a line is redrawn depends on timing, so the rest is cut into blocks of 22
  // characters, a carriage return and 21 of text, and each block must be one of three. A remainder
  // shorter than 22 matches none and fails.
  for (std::size_t at = 0; whole && at < lines.size(); at += 22)
    whole = lines.compare(at, 22, "\rkthgen: test 11 of 13") == 0 ||
            lines.compare(at, 22, "\rkthgen: test 12 of 13") == 0 ||
            lines.compare(at, 22, "\rkthgen: test 13 of 13") == 0;
  EXPECT_TRUE(whole && !lines.empty()) << tty.out;
  EXPECT_EQ(files().size(), 6u);
}

// Each refusal of the command line: exit 1, its message, nothing read or written.
struct Refusal {
  const char* args;     // shell words
  const char* control;  // on standard input
  const char* message;  // the whole standard error, after "kthgen: "
};

// What every unknown shape's message ends with.
#define SHAPES                                                                                   \
  "; the shapes are ascending or descending, top, dense, ids, first, and deep or middle, joined" \
  " by + with at most one of each (such as ascending+dense+ids)"

TEST_F(KthgenArgs, RefusalsNameTheArgument) {
  // 20 1 1 is a valid stream with 20 as the highest test, so the arguments are what is refused. A
  // range is reported by the end that breaks the limit: 5-12 names test 5, and 15-25 names 25. An
  // overlap names its lowest test: 12-16 after 15-20 names 15. Leading zeros are malformed here
  // (012), though the control stream takes them in counts.
  const Refusal cases[] = {
      {"--shape 12=sideways", "20 1 1", "--shape 12=sideways: unknown shape \"sideways\"" SHAPES},
      {"--shape 12=ascending+descending", "20 1 1",
       "--shape 12=ascending+descending: unknown shape"
       " \"ascending+descending\"" SHAPES},
      {"--shape 12=top+top", "20 1 1", "--shape 12=top+top: unknown shape \"top+top\"" SHAPES},
      {"--shape 12=ids+dense+ids", "20 1 1",
       "--shape 12=ids+dense+ids: unknown shape"
       " \"ids+dense+ids\"" SHAPES},
      {"--shape 12=deep+middle", "20 1 1",
       "--shape 12=deep+middle: unknown shape \"deep+middle\"" SHAPES},
      {"--shape 12=middle+first+deep", "20 1 1",
       "--shape 12=middle+first+deep: unknown shape \"middle+first+deep\"" SHAPES},
      {"--shape 12=first+ascending+first", "20 1 1",
       "--shape 12=first+ascending+first: unknown shape \"first+ascending+first\"" SHAPES},
      {"--shape 12=top+", "20 1 1", "--shape 12=top+: unknown shape \"top+\"" SHAPES},
      {"--shape 12=Top", "20 1 1", "--shape 12=Top: unknown shape \"Top\"" SHAPES},
      {"--shape 12=", "20 1 1", "--shape 12=: unknown shape \"\"" SHAPES},
      {"--shape 13-12=top", "20 1 1",
       "--shape 13-12=top: malformed tests \"13-12\": give a test"
       " number or a range A-B with A <= B, in plain digits"},
      {"--shape 12-=top", "20 1 1",
       "--shape 12-=top: malformed tests \"12-\": give a test number or"
       " a range A-B with A <= B, in plain digits"},
      {"--shape -12=top", "20 1 1",
       "--shape -12=top: malformed tests \"-12\": give a test number or"
       " a range A-B with A <= B, in plain digits"},
      {"--shape +12=top", "20 1 1",
       "--shape +12=top: malformed tests \"+12\": give a test number or"
       " a range A-B with A <= B, in plain digits"},
      {"--shape 012=top", "20 1 1",
       "--shape 012=top: malformed tests \"012\": give a test number or"
       " a range A-B with A <= B, in plain digits"},
      {"--shape 12-13-14=top", "20 1 1",
       "--shape 12-13-14=top: malformed tests \"12-13-14\": give a"
       " test number or a range A-B with A <= B, in plain digits"},
      {"--shape 2147483648=top", "20 1 1",
       "--shape 2147483648=top: malformed tests \"2147483648\":"
       " give a test number or a range A-B with A <= B, in plain digits"},
      {"--shape 12", "20 1 1",
       "--shape 12: it is not TESTS=SHAPE (such as 12=ascending or"
       " 35-40=top)"},
      {"--shape", "20 1 1", "--shape needs TESTS=SHAPE after it, such as --shape 12=ascending"},
      {"--shape 10=top", "20 1 1", "--shape 10=top: test 10 is below 11 (tests start at 11)"},
      {"--shape 5-12=top", "20 1 1", "--shape 5-12=top: test 5 is below 11 (tests start at 11)"},
      {"--shape 12=top --shape 11-13=ascending", "20 1 1",
       "--shape 11-13=ascending: test 12 is"
       " named twice (also by --shape 12=top)"},
      {"--shape 15-20=top --shape 12-16=descending", "20 1 1",
       "--shape 12-16=descending: test 15"
       " is named twice (also by --shape 15-20=top)"},
      {"--shape 12=top --shape 12=top", "20 1 1",
       "--shape 12=top: test 12 is named twice (also by"
       " --shape 12=top)"},
      {"--shape 21=top", "20 1 1", "--shape 21=top: test 21 is above the highest test number, 20"},
      {"--shape 12=top --shape 15-25=top", "20 1 1",
       "--shape 15-25=top: test 25 is above the"
       " highest test number, 20"},
      {"--shape 11=top", "5", "--shape 11=top: test 11 is above the highest test number, 5"},
      {"-x", "20 1 1",
       "unknown option \"-x\" (kthgen --help lists them; a file named like an"
       " option is given as ./-x)"},
      {"--shape=12=top", "20 1 1", "unknown option \"--shape=12=top\": give it as --shape 12=top"},
      {"-", "20 1 1",
       "unknown option \"-\" (kthgen --help lists them; a file named like an option"
       " is given as ./-)"},
      {"--HELP", "20 1 1",
       "unknown option \"--HELP\" (kthgen --help lists them; a file named like"
       " an option is given as ./--HELP)"},
      {"a.txt b.txt", "20 1 1",
       "a second FILE \"b.txt\" after \"a.txt\": kthgen reads one control"
       " file"},
      {"missing.txt", "20 1 1", "cannot open missing.txt: No such file or directory"},
      {"sub", "20 1 1", "cannot open sub: Is a directory"},
  };
  write("a.txt", "11 1 1\n");
  write("b.txt", "11 1 1\n");
  fs::create_directory(dir / "sub");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome r = tool("kthgen", c.args, c.control);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("kthgen: ") + c.message + "\n");
    // There is no clear() in this loop, since the rows share these three names; finding just them
    // after each row shows that nothing was added.
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "b.txt", "sub"}));
  }
}

}  // namespace
