// The reading of a test's files in bounded memory: what is refused before or
// while it is read, with its message and whether it is a read error.
#include <gtest/gtest.h>

#include <string>

#include "../../src/testset/testset.h"
#include "folder.h"

namespace {

using Reading = SetFolder;

TEST_F(Reading, BadFilesAreRefusedWithTheirFault) {
  const std::string first_part(70000, '1');  // no line end in the part read first
  struct Case {
    std::string in, out;  // "" for a file not written; "/" for a folder in its place
    Result result;
    std::string verdict;
  } cases[] = {
      {VALID_IN, VALID_OUT, Result::passed, "ok (n = 2, m = 1)"},
      {"", VALID_OUT, Result::unreadable, "cannot read t.in: No such file or directory"},
      {VALID_IN, "", Result::unreadable, "cannot read t.out: No such file or directory"},
      {"/", VALID_OUT, Result::failed, "t.in is not a regular file"},
      {first_part, "", Result::failed,
       "t.in line 1: expected \"n m\", found no line end in the first 65536 bytes"},
      // The counts of line 1 bound the read: a file past them is not read to its end.
      {VALID_IN + std::string(70000, '\n'), VALID_OUT, Result::failed,
       "t.in: larger than a test with n = 2, m = 1 can be"},
      {VALID_IN, "2\n" + std::string(64 << 10, '\n'), Result::failed,
       "t.out: larger than the answers to a test with n = 2, m = 1 can be"},
      {"\xEF\xBB\xBF" + std::string(VALID_IN), VALID_OUT, Result::failed,
       "t.in starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Entry e;
    e.label = "t", e.in_name = "t.in", e.out_name = "t.out";
    e.in = dir / "t.in", e.out = dir / "t.out";
    for (auto [bytes, name] : {std::pair{c.in, "t.in"}, {c.out, "t.out"}})
      if (bytes == "/")
        std::filesystem::create_directory(dir / name);
      else if (!bytes.empty())
        write(name, bytes);
    Judgement j = judge(e, false);
    EXPECT_EQ(j.verdict, c.verdict);
    EXPECT_EQ(j.result, c.result) << c.verdict;
  }
}

}  // namespace
