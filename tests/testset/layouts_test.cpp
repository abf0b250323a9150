// A layout's names both ways: the names written for a test number are read
// back as that layout's test of that number, and the names of a folder are
// read as the right layout's tests, in order, with their gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../src/testset/layout.h"
#include "../../src/testset/testset.h"
#include "folder.h"

namespace {

// The tests of a folder as "LABEL NUMBER IN_NAME OUT_NAME", with " (no input)" where it
// has none (missing numbers as "LABEL: WHY"), or the reason it has none.
std::vector<std::string> listed(const std::filesystem::path& dir) {
  std::vector<Entry> entries;
  if (std::string why = list_folder(dir, entries); !why.empty()) return {why};
  std::vector<std::string> lines;
  for (const Entry& e : entries)
    lines.push_back(e.missing.empty() ? e.label + " " + e.number + " " + e.in_name + " " +
                                            e.out_name + (e.in.empty() ? " (no input)" : "")
                                      : e.label + ": " + e.missing);
  return lines;
}

using Layouts = SetFolder;

// What kthpack writes for test 7 of each layout is what the set's reading takes as test 7.
TEST_F(Layouts, TheNamesWrittenForANumberAreReadBackAsThatTest) {
  struct Case {
    TestLayout layout;
    std::string in, out;  // under the package's folder
    std::string read;     // the test as listed
  } cases[] = {
      {TestLayout::kattis, "7.in", "7.ans", "data/secret/7 7 data/secret/7.in data/secret/7.ans"},
      {TestLayout::polygon, "07", "07.a", "tests/07 7 tests/07 tests/07.a"},
      {TestLayout::plain, "7.in", "7.out", "7 7 7.in 7.out"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    const Layout& l = layout_of(c.layout);
    std::string folder = *l.folder ? std::string(l.folder) + "/" : "";
    std::string stem = padded(c.layout, "7");
    EXPECT_EQ(stem + l.in_end, c.in) << l.name;
    EXPECT_EQ(stem + l.out_end, c.out) << l.name;
    EXPECT_TRUE(test_file(c.layout, c.in) && test_file(c.layout, c.out)) << l.name;
    write(folder + c.in, VALID_IN);
    write(folder + c.out, VALID_OUT);
    std::vector<std::string> lines = listed(dir);
    // A Polygon folder runs from 01: 01 .. 06 are missing before 07.
    EXPECT_EQ(lines.back(), c.read) << l.name;
  }
}

TEST_F(Layouts, AFoldersNamesAreReadAsOneLayoutsTestsInOrder) {
  const std::string none =
      "no test in folder " + dir.string() +
      ": no .N.in or .N.out (kthgen), data/sample, data/secret or tests (a package), NN.in, "
      "NN.ans, NN.out, NN or NN.a (a folder of packed tests)";
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> read;
  } cases[] = {
      // kthgen's numbers are plain decimals: a padded one is no test of it.
      {{".011.in", ".011.out"}, {none}},
      {{".12.in", ".11.out", ".11.in"}, {".11 11 .11.in .11.out", ".12 12 .12.in .12.out"}},
      // A padded NN keeps its spelling in the names and its value as the number.
      {{"data/secret/07.in", "data/secret/07.ans", "data/sample/1.in", "data/sample/1.ans"},
       {"data/sample/1 1 data/sample/1.in data/sample/1.ans",
        "data/secret/07 7 data/secret/07.in data/secret/07.ans"}},
      // Polygon's names have no ending on the input; its folder runs from 01.
      {{"tests/02", "tests/02.a", "tests/10"},
       {"tests/01: missing (before tests/02)", "tests/02 2 tests/02 tests/02.a",
        "tests/03 .. tests/09: missing (between tests/02 and tests/10)",
        "tests/10 10 tests/10 tests/10.a"}},
      // Outside data/, an NN.in beside no NN.ans is plain; beside one, Kattis.
      {{"3.in", "3.out"}, {"3 3 3.in 3.out"}},
      {{"3.in", "3.ans"}, {"3 3 3.in 3.ans"}},
      {{"3.in", "3.out", "4.ans"},
       {"folder " + dir.string() + " mixes layouts: 4.ans (Kattis), 3.out (plain)"}},
      // A folder (a name ending in '/' here) named as a test file is that test's file, which
      // its check then finds not regular; bare digits only in a package's tests folder.
      {{"data/secret/12.in/", "data/secret/12.ans"},
       {"data/secret/12 12 data/secret/12.in data/secret/12.ans"}},
      {{"tests/01/", "tests/01.a"}, {"tests/01 1 tests/01 tests/01.a"}},
      // The same in a package's tests folder given itself, where NN and NN.a show Polygon.
      {{"01", "02/", "02.a"}, {"01 1 01 01.a", "02 2 02 02.a"}},
      {{"12.in/", "12.out"}, {"12 12 12.in 12.out"}},
      {{"13.out"}, {"13 13 13.in 13.out (no input)"}},
      {{"2024/", "3.in", "3.out"}, {"3 3 3.in 3.out"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const std::string& name : c.names)
      if (name.back() == '/')
        std::filesystem::create_directories(dir / name);
      else
        write(name, VALID_IN);
    EXPECT_EQ(listed(dir), c.read) << c.names[0];
  }
}

// The names that kthpack takes for the old set's test files in a target folder.
TEST(LayoutNames, TestFilesAndLayoutWords) {
  struct Case {
    TestLayout layout;
    const char* name;
    bool test;
  } cases[] = {
      {TestLayout::kattis, "07.ans", true},  {TestLayout::kattis, "hand.in", true},
      {TestLayout::kattis, "07.out", false}, {TestLayout::polygon, "07", true},
      {TestLayout::polygon, "07.a", true},   {TestLayout::polygon, "07.in", false},
      {TestLayout::polygon, ".a", false},    {TestLayout::plain, "07.out", true},
      {TestLayout::plain, "hand.in", false}, {TestLayout::plain, "07.ans", false},
      {TestLayout::kthgen, ".11.out", true}, {TestLayout::kthgen, ".011.in", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(test_file(c.layout, c.name), c.test) << layout_of(c.layout).name << " " << c.name;
  TestLayout l = TestLayout::kthgen;
  EXPECT_TRUE(layout_named("polygon", l));
  EXPECT_EQ(l, TestLayout::polygon);
  for (const char* word : {"", "kthgen", "Kattis"}) EXPECT_FALSE(layout_named(word, l)) << word;
}

}  // namespace
