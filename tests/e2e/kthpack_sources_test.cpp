// kthpack with several SOURCE folders: one set, numbered from 1 across them.
#include <algorithm>
#include <cstdlib>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

// The name of a test in a SOURCE, as the program under test writes it: with '\\' on Windows.
std::string in_source(const std::string& source, const std::string& name) {
  return source + (foreign_runner() ? "\\" : "/") + name;
}

// Kattis files are written with LF alone when --crlf is not given, while a source may hold CR LF,
// so the source's bytes are compared with each CR dropped.
std::string without_cr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Both folders hold tests .11 and .12, so their numbers clash and the joint set of five needs new
// ones: seed1 gives 1 and 2, seed2 gives 3 to 5.
class KthpackSources : public Batch {
 protected:
  void SetUp() override {
    Batch::SetUp();
    for (const char* s : {"seed1", "seed2"}) {
      fs::create_directory(dir / s);
      // Each turn writes the same file names into dir, so they must be moved out before the next
      // one; s[4] is the digit that ends the folder's name.
      ASSERT_EQ(run("12\n3 4\n2 3\n", s[4] == '1' ? "1" : "2").status, 0);
      for (const char* f : {".11.in", ".11.out", ".12.in", ".12.out"})
        fs::rename(dir / f, dir / s / f);
    }
    write("seed2/.1.in", "1 1\n1 1 7\n2 1\n");  // a hand-made test, first in its folder
    write("seed2/.1.out", "1\n");
  }
};

TEST_F(KthpackSources, NumberedAcrossThemInTheOrderGiven) {
  // The 3 is a new number, not a source's own: it picks seed2/.1, the third test across both
  // folders.
  Outcome r = tool("kthpack", "--samples 3 kattis seed1 seed2 ../pack");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string lines = r.out;
  std::replace(lines.begin(), lines.end(), '\\', '/');
  // The search starts before the final newline, so it finds the one that ends the line above the
  // summary. With a single line, npos + 1 is 0 and the result is empty.
  EXPECT_EQ(lines.substr(0, lines.rfind('\n', lines.size() - 2) + 1),
            "seed1/.11 -> data/secret/1.in, data/secret/1.ans\n"
            "seed1/.12 -> data/secret/2.in, data/secret/2.ans\n"
            "seed2/.1 -> data/sample/3.in, data/sample/3.ans\n"
            "seed2/.11 -> data/secret/4.in, data/secret/4.ans\n"
            "seed2/.12 -> data/secret/5.in, data/secret/5.ans\n");
  // The bytes went where the lines say.
  EXPECT_EQ(read_bytes(root / "pack/data/secret/2.in"),
            without_cr(read_bytes(dir / "seed1/.12.in")));
  EXPECT_EQ(read_bytes(root / "pack/data/sample/3.ans"),
            without_cr(read_bytes(dir / "seed2/.1.out")));
  EXPECT_EQ(read_bytes(root / "pack/data/secret/4.in"),
            without_cr(read_bytes(dir / "seed2/.11.in")));
  EXPECT_EQ(check("../pack").status, 0);
}

TEST_F(KthpackSources, TheSameTestTwiceIsADuplicateNotARefusal) {
  // Input and answer are copied together, so the repeated test still has its right answer and
  // passes the check.
  fs::copy_file(dir / "seed1/.12.in", dir / "seed2/.12.in", fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "seed1/.12.out", dir / "seed2/.12.out", fs::copy_options::overwrite_existing);
  Outcome r = tool("kthpack", "polygon seed1 seed2 ../pack");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nduplicate: " + in_source("seed2", ".12") + " is the same as " +
                       in_source("seed1", ".12") + "\n"),
            std::string::npos)
      << r.out;
  // Test 05 is the duplicate itself (two from seed1, then the third of seed2): it is reported but
  // still packed.
  EXPECT_TRUE(fs::exists(root / "pack/tests/05"));
  // One source alone prints no such line, as before.
  r = tool("kthpack", "polygon seed1 ../one");
  EXPECT_EQ(r.out.find("duplicate:"), std::string::npos) << r.out;
}

TEST_F(KthpackSources, EachSourceIsCheckedAndKeptApart) {
  write("seed2/.12.out", "1\n");  // a wrong answer, in the second source
  fs::create_directory(dir / "seed2/inside");
  struct Case {
    std::string args;
    int status;
    std::string out, err;  // the start of each
  } cases[] = {
      {"kattis seed1 seed2 ../pack", 1, in_source("seed2", ".12") + ": ", ""},
      {"kattis seed1 seed2 seed2/inside", 2, "",
       "kthpack: seed2/inside lies inside the set's folder seed2"},
      {"kattis seed1 nosuch ../pack", 2, "", "kthpack: cannot read folder nosuch: "},
      {"--samples 9 kattis seed1 seed2 ../pack", 2, "",
       "kthpack: --samples 9: the set in seed1, seed2 has no test 9\n"},
  };
  // Status 1 is a verdict on standard output, 2 a refusal on standard error. Only the expected
  // length is compared, so an empty string matches whatever was printed.
  for (const Case& c : cases) {
    Outcome r = tool("kthpack", c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << c.args;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    EXPECT_FALSE(fs::exists(root / "pack")) << c.args;
  }
  // The lock of each source: flock(1) holds it as kthgen does.
  if (!foreign_runner() && std::system("command -v flock > /dev/null") == 0) {
    // The lock is on the second source, so locking only the first would not pass. flock hands on
    // the status of the command it runs, so the 2 is kthpack's.
    Outcome r = execute("flock seed2 " + shell_quoted(program_path("kthpack")) +
                        " kattis seed1 seed2 ../pack");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kthpack: another kthgen or kthpack is writing into seed2\n");
  }
}

}  // namespace
