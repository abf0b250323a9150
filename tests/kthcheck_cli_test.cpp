#include <filesystem>
#include <fstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

const char* const IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const OUT = "2\n";

class Kthcheck : public Batch {};

TEST_F(Kthcheck, FolderIsCheckedInTestOrder) {
  write(".9.in", IN);
  write(".9.out", OUT);
  write(".10.in", IN);
  write(".11.in", IN);
  write(".11.out", "1\n");
  write(".12.out", OUT);
  for (const char* ignored : {"x.in", ".012.in", ".1a.in", ".-3.in", ".in", ".13.in.bak"})
    write(ignored, "junk");
  Outcome r = check();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            ".9: ok (n = 2, m = 1)\n"
            ".10: ok, no answer file (n = 2, m = 1)\n"
            ".11: .11.out line 1: expected 2, found 1\n"
            ".12: .12.out has no .12.in\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Kthcheck, NamedFilesAndFolders) {
  write(".5.in", IN);
  write(".5.out", "1\n");
  fs::create_directory(dir / "set");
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
  };
  for (const Case& c : cases) {
    Outcome r = check(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
}

TEST_F(Kthcheck, UsageAndReadErrorsExitWithTwo) {
  write(".11.in", IN);
  write(".11.out", OUT);
  fs::create_directory(dir / "empty");
  fs::create_directory(dir / ".12.in");
  struct Case {
    const char* args;
    const char* out;
    const char* err;
  } cases[] = {
      {"a b c", "", "kthcheck: usage: kthcheck [FOLDER] | kthcheck FILE.in [FILE.out]\n"},
      {"empty", "", "kthcheck: no test in folder empty\n"},
      {"missing.in", "", "kthcheck: cannot read missing.in: No such file or directory\n"},
      {".11.in missing.out", "", "kthcheck: cannot read missing.out: No such file or directory\n"},
      {"", ".11: ok (n = 2, m = 1)\n", "kthcheck: cannot read .12.in: Is a directory\n"},
  };
  for (const Case& c : cases) {
    Outcome r = check(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
}

}  // namespace
