/*
 * Runs kthgen on control streams and judges the files it writes, its exit status and its standard
 * error. In a stream the first number is the highest test number, and a pair n m follows for each
 * test from 11 up. A typical test empties the working folder with clear(), calls run() with a
 * stream and a seed, and reads the results back through files() and file(). ControlStream covers
 * how counts are read and carried over, the Faults table covers refusals and what they leave
 * behind, and the other tests cover seeds, encodings and failing writes.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"

namespace fs = std::filesystem;

namespace {

using Counts = std::vector<std::pair<int, int>>;

// "12 / 3 3 / 2 1" with seed 42, as an independent model of mt19937 gives it.
const char* const GOLDEN_11_IN = "3 3\n1 3 16246\n2 1\n1 1 14132\n2 2\n1 2 18840\n2 1\n";
// An answer is the second field of the k-th largest value inserted so far. With 16246 (3) alone,
// query 2 1 gives 3; once 14132 (1) joins, 2 2 gives 1; once 18840 (2) joins, 2 1 gives 2.
const char* const GOLDEN_11_OUT = "3\n1\n2\n";
const char* const GOLDEN_12_IN = "2 1\n1 2 9557\n2 1\n1 1 2866\n";
const char* const GOLDEN_12_OUT = "2\n";

// Sorted, to compare with files() directly. A last below first gives an empty list, which Faults
// relies on when no test is complete: names_of_tests(11, 10).
std::vector<std::string> names_of_tests(int first, int last) {
  std::vector<std::string> names;
  for (int t = first; t <= last; t++) {
    names.push_back("." + std::to_string(t) + ".in");
    names.push_back("." + std::to_string(t) + ".out");
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

long lines_of(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

class ControlStream : public Batch {
 protected:
  // Runs a control stream and checks the counts that each test got and the
  // notes on standard error (without "kthgen: note: ").
  void expect_counts(const std::string& control, const Counts& counts,
                     const std::vector<std::string>& notes = {}) {
    SCOPED_TRACE(control);
    clear();
    Outcome r = run(control);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // An empty list of notes demands an empty standard error, since the whole text is compared;
    // several notes must also come in this order.
    std::string err;
    for (const std::string& note : notes) err += "kthgen: note: " + note + "\n";
    EXPECT_EQ(r.err, err);
    int last = 10 + static_cast<int>(counts.size());
    EXPECT_EQ(files(), names_of_tests(11, last));
    for (int t = 11; t <= last; t++) {
      auto [n, m] = counts[t - 11];
      std::string in = file("." + std::to_string(t) + ".in");
      EXPECT_EQ(first_line(in), std::to_string(n) + " " + std::to_string(m)) << "test " << t;
      // One header line, n insertions and m queries: counts 3 4 make 8 lines, and the answer file
      // then has one line for each of the 4 queries.
      EXPECT_EQ(lines_of(in), 1 + n + m) << "test " << t;
      EXPECT_EQ(lines_of(file("." + std::to_string(t) + ".out")), m) << "test " << t;
    }
    Outcome verdicts = check();
    EXPECT_EQ(verdicts.status, 0) << verdicts.out << verdicts.err;
  }
};

TEST_F(ControlStream, EachTestGetsItsCounts) {
  expect_counts("13\n3 4\n1 0\n0 0\n", {{3, 4}, {1, 0}, {0, 0}});
  expect_counts("11 1 0", {{1, 0}});
  // Spaces, tabs, carriage returns and newlines all separate numbers, and the last number needs
  // nothing after it; the next stream adds plus signs and leading zeros.
  expect_counts("12\n 3\t\n4 \r\n 5\n\n\t6", {{3, 4}, {5, 6}});
  expect_counts("+12 +3 +4 05 006", {{3, 4}, {5, 6}});
}

// The end of the stream repeats the last counts silently; a non-number or a
// lone sign gets a note that says where it stands and what the tests got.
TEST_F(ControlStream, MissingCountsRepeatTheLastOnes) {
  expect_counts("13\n2 3\n", {{2, 3}, {2, 3}, {2, 3}});
  // n and m are carried separately: the stream ends after n = 5, so test 12 has that n and the m
  // of test 11.
  expect_counts("12\n2 3\n5", {{2, 3}, {5, 3}});
  // A character that begins no number ends the reading for good: the 4 5 after x is not used, and
  // tests 12 to 14 have 2 3.
  expect_counts(
      "14\n2 3\nx 4 5\n", {{2, 3}, {2, 3}, {2, 3}, {2, 3}},
      {"'x' in line 3 is not a number; test 12 repeats the counts of test 11, and tests 13"
       " to 14 repeat its counts"});
  // The thousands comma splits the number: 100 is taken as n, the comma then stands where m
  // should, so m stays 3 and the remaining seven tests repeat 100 3.
  expect_counts(
      "20\n5 5\n3 3\n100,000\n",
      {{5, 5},
       {3, 3},
       {100, 3},
       {100, 3},
       {100, 3},
       {100, 3},
       {100, 3},
       {100, 3},
       {100, 3},
       {100, 3}},
      {"',' in line 4 is not a number; test 13 has n = 100 and the m of test 12, and tests"
       " 14 to 20 repeat its counts"});
  expect_counts("13\r\n2 3\r\n\r\n4 1OO", {{2, 3}, {4, 1}, {4, 1}},
                {"'O' in line 4 is not a number; test 13 repeats the counts of test 12"});
  expect_counts(
      "13\n2 3\n4 x", {{2, 3}, {4, 3}, {4, 3}},
      {"'x' in line 3 is not a number; test 12 has n = 4 and the m of test 11, and test 13"
       " repeats its counts"});
  expect_counts("12\n2 3\n4 x", {{2, 3}, {4, 3}},
                {"'x' in line 3 is not a number; test 12 has n = 4 and the m of test 11"});
  expect_counts("12\n2 3\n\x01", {{2, 3}, {2, 3}},
                {"'\\x01' in line 3 is not a number; test 12 repeats the counts of test 11"});
  expect_counts("12\n2 3\n5-", {{2, 3}, {5, 3}},
                {"'-' in line 3 has no digit after it; test 12 has n = 5 and the m of test 11"});
  // A lone sign, unlike a letter, does not end the reading. It costs test 12 its pair, which is
  // then 2 3 again, and test 13 reads on with 5 6.
  expect_counts("13\n2 3\n- 5 6\n", {{2, 3}, {2, 3}, {5, 6}},
                {"'-' in line 3 has no digit after it; test 12 repeats the counts of test 11"});
  // Counts can be carried over several tests: the + leaves test 12 with n = 4 and the m = 3 of
  // test 11, so when x stops test 13, its note names test 12 for n and test 11 for m.
  expect_counts("14\n2 3\n4 +\n\n x 7 7", {{2, 3}, {4, 3}, {4, 3}, {4, 3}},
                {"'+' in line 3 has no digit after it; test 12 has n = 4 and the m of test 11",
                 "'x' in line 5 is not a number; test 13 has the n of test 12 and the m of test 11,"
                 " and test 14 repeats its counts"});
}

TEST_F(ControlStream, HighestBelowElevenRunsNoTest) {
  for (const char* control : {"10\n1 1\n", "0", "-5", "-2147483648"}) {
    clear();
    Outcome r = run(control, nullptr);  // no seed note either: no test is seeded
    EXPECT_EQ(r.status, 0) << control;
    EXPECT_EQ(r.out, "") << control;
    EXPECT_EQ(r.err, "kthgen: note: the highest test number is " +
                         std::to_string(std::atoi(control)) +
                         ", below 11, so no test was written (the first number is the highest test"
                         " number; tests start at 11)\n");
    EXPECT_TRUE(files().empty()) << control;
  }
}

TEST_F(Batch, SameSeedSameFilesOtherSeedOtherFiles) {
  const std::string control = "14\n20 30\n1 5\n0 0\n300 200\n";
  run(control, "123");
  std::vector<std::string> first;
  for (const std::string& name : files()) first.push_back(file(name));
  run(control, "123");
  for (std::size_t i = 0; i < first.size(); i++) EXPECT_EQ(file(files()[i]), first[i]);
  EXPECT_EQ(check().out,
            ".11: ok (n = 20, m = 30)\n.12: ok (n = 1, m = 5)\n"
            ".13: ok (n = 0, m = 0)\n.14: ok (n = 300, m = 200)\n");
  run(control, "4294967295");
  // files() lists .in before .out for tests 11 to 14, so index 6 is .14.in. With 300 insertions it
  // has room to differ, where .13.in, with 0 0, has none.
  EXPECT_NE(file(".14.in"), first[6]);
}

TEST_F(Batch, BlanksAndTabsAroundTheSeedAreIgnored) {
  const std::string control = "12\n30 30\n5 5\n";
  ASSERT_EQ(run(control, "2026").status, 0);
  std::string eleven = file(".11.in"), twelve = file(".12.out");
  // Blanks are dropped before the digits are counted, and leading zeros count as digits:
  // 0000002026 has ten, the most allowed, and the Faults table has eleven refused.
  for (const char* seed : {"2026 ", " \t2026", "\t 2026 \t", "0000002026"}) {
    SCOPED_TRACE(seed);
    clear();
    Outcome r = run(control, seed);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file(".11.in"), eleven);
    EXPECT_EQ(file(".12.out"), twelve);
  }
}

// The control stream's text as UTF-16, with or without a byte-order mark.
std::string utf16(const std::string& text, bool big_endian, bool mark) {
  std::string out = mark ? (big_endian ? "\xFE\xFF" : "\xFF\xFE") : "";
  // Each ASCII character gets a zero byte, after it for little-endian and before it for
  // big-endian: the digit 1 becomes 31 00 or 00 31. The braces build a string of exactly two
  // characters; a plain literal would be cut at the zero.
  for (char c : text) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// A UTF-8 mark is skipped; UTF-16 text is refused before any file is made.
TEST_F(Batch, ControlStreamEncodings) {
  // The stream of the golden files with carriage returns added, so a skipped mark must lead to the
  // very same files.
  const std::string golden = "12\r\n3 3\r\n2 1\r\n";
  // The mend fits the shell: a POSIX one here; under Wine no Windows shell started kthgen.exe.
  const std::string refused =
      "kthgen: the control stream is UTF-16 text (as PowerShell's > writes it); " +
      std::string(foreign_runner()
                      ? "in PowerShell: (Get-Content control.txt) | Set-Content control.txt "
                        "-Encoding ascii; in cmd: type control.txt | kthgen.exe\n"
                      : "iconv -f UTF-16 -t UTF-8 control.txt | kthgen\n");
  // control is a std::string because UTF-16 text holds zero bytes, at which a C string would end.
  // In the last row the literal is split after \xBF, since the 1 that follows would be read as
  // part of the hex escape.
  struct Case {
    const char* name;
    std::string control;
    std::string err;  // "": the golden files are written
  } cases[] = {
      {"utf8_mark", "\xEF\xBB\xBF" + golden, ""},
      {"utf16le_mark", utf16(golden, false, true), refused},
      {"utf16be_mark", utf16(golden, true, true), refused},
      {"utf16le", utf16(golden, false, false), refused},
      {"utf16be", utf16(golden, true, false), refused},
      {"utf16le_blank_first", utf16(" 12 3 3 2 1", false, false), refused},
      {"utf16le_mark_only", "\xFF\xFE", refused},
      {"partial_utf8_mark", "\xEF\xBB" + golden,
       "kthgen: the highest test number cannot be read: '\\xEF' stands where a number should\n"},
      {"utf8_mark_after_a_blank", " \xEF\xBB\xBF" + golden,
       "kthgen: the highest test number cannot be read: '\\xEF' stands where a number should\n"},
      {"utf8_mark_before_a_count",
       "11 \xEF\xBB\xBF"
       "1 1",
       "kthgen: test 11: n cannot be read: '\\xEF' stands where a number should\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    Outcome r = run(c.control, "42");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    if (c.err.empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(file(".11.in"), GOLDEN_11_IN);
      EXPECT_EQ(file(".12.out"), GOLDEN_12_OUT);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(files().empty());
    }
  }
}

TEST_F(Batch, SequenceRunsOnFromTestToTest) {
  run("12\n50 50\n50 50\n");
  std::string eleven = file(".11.in"), twelve = file(".12.in");
  EXPECT_NE(eleven, twelve);
  // Equal counts gave two different files above, so the sequence does not restart for each test;
  // run alone, test 11 still gets the same file, so a later test does not change an earlier one.
  run("11\n50 50\n");
  EXPECT_EQ(file(".11.in"), eleven);
}

// The note gives the seed that the clock gave: set, it writes the same files.
TEST_F(Batch, ClockSeedWhenUnsetAndANoteNamesIt) {
  const std::string control = "12\n10 10\n30 5\n";
  Outcome r = run(control, nullptr);
  EXPECT_EQ(r.status, 0);
  unsigned long seed = 0, again = 1;
  char end = 0;
  // The note is parsed and not compared, as the clock's seed is not known beforehand. A blank in
  // the format matches any run of white space, newlines too, so the line end is caught with %c and
  // the one-line check is made apart.
  ASSERT_EQ(std::sscanf(r.err.c_str(),
                        "kthgen: note: seed %lu (from the clock); set KTHGEN_SEED=%lu"
                        " to write these tests again%c",
                        &seed, &again, &end),
            3)
      << r.err;
  EXPECT_EQ(seed, again);
  EXPECT_EQ(end, '\n');
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
  std::string eleven = file(".11.in"), twelve = file(".12.out");
  clear();
  Outcome set = run(control, std::to_string(seed).c_str());
  EXPECT_EQ(set.err, "");
  EXPECT_EQ(file(".11.in"), eleven);
  EXPECT_EQ(file(".12.out"), twelve);
}

// Frozen output: any change to the random sequence or the formats shows here.
TEST_F(Batch, KnownSeedGivesKnownFiles) {
  Outcome r = run("12\n3 3\n2 1\n", "42");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(file(".11.in"), GOLDEN_11_IN);
  EXPECT_EQ(file(".11.out"), GOLDEN_11_OUT);
  EXPECT_EQ(file(".12.in"), GOLDEN_12_IN);
  EXPECT_EQ(file(".12.out"), GOLDEN_12_OUT);
}

// Under a foreign runner (the Windows build under Wine), the files equal the
// native build's once line ends are set aside.
TEST_F(Batch, SameFilesAsTheNativeBuild) {
  const char* native = std::getenv("KTHGEN_E2E_NATIVE_EXE");
  if (!native || !*native)
    GTEST_SKIP() << "compares the Windows build with the native one (KTHGEN_E2E_NATIVE_EXE)";
  const std::string control = "17\n1 0\n7 9\n0 0\n1000 1000\n30000 50000\n20 1\n5 5\n";
  ASSERT_EQ(run(control, "777").status, 0);
  // These are the Windows build's files, read through file(), which sets their line ends aside;
  // the native files are read raw with read_bytes() further down.
  std::vector<std::string> names = files(), contents;
  for (const std::string& name : names) contents.push_back(file(name));
  clear();
  ASSERT_EQ(run(control, "777", native).status, 0);
  ASSERT_EQ(files(), names);
  // EXPECT_TRUE on == keeps a mismatch from printing both files, of which .15.in has 80001 lines.
  for (std::size_t i = 0; i < names.size(); i++)
    EXPECT_TRUE(read_bytes(dir / names[i]) == contents[i]) << names[i] << " differs";
  EXPECT_EQ(check().status, 0);
}

TEST_F(Batch, ExistingFilesAreOverwritten) {
  // Each stream is a temporary, closed and flushed at the end of its statement, before kthgen
  // runs. The 5000 bytes are longer than the new content, so writing without truncating would
  // leave some of them behind.
  std::ofstream(dir / ".11.in") << std::string(5000, 'x');
  std::ofstream(dir / ".11.out") << std::string(5000, 'y');
  run("11\n2 2\n");
  EXPECT_EQ(lines_of(file(".11.in")), 5);
  EXPECT_EQ(lines_of(file(".11.out")), 2);
  EXPECT_EQ(file(".11.in").find('x'), std::string::npos);
}

// Each fault: exit 1, one message naming it, the failing test's files gone.
struct FaultCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  // An empty string means a seed that is set but empty, which is refused; a null pointer would
  // mean unset, as in the clock test.
  const char* seed;
  const char* control;
  const char* in_the_way;  // a folder of this name stands in the working folder
  const char* message;     // the whole standard error
  int complete;            // the tests before the fault that keep their files
};

// GoogleTest finds this through the type's namespace; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public Batch, public testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, FailWithAMessageAndKeepEarlierTests) {
  const FaultCase& c = GetParam();
  // A folder under the file's name makes opening it for writing fail even for root, which a
  // read-only file would not.
  if (c.in_the_way) fs::create_directory(dir / c.in_the_way);
  Outcome r = run(c.control, c.seed);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  std::string message = std::string("kthgen: ") + c.message + "\n";
  if (c.in_the_way && foreign_runner()) {  // the system's reason differs there
    // Keeps the message up to its last colon and blank, so for .12.in the comparison ends after
    // the file name and leaves out the reason.
    std::size_t reason = message.rfind(": ") + 2;
    EXPECT_EQ(r.err.substr(0, reason), message.substr(0, reason));
  } else {
    EXPECT_EQ(r.err, message);
  }
  std::vector<std::string> expected = names_of_tests(11, 10 + c.complete);
  // The folder itself stays. With .12.out in the way, a leftover .12.in would make the lists
  // differ.
  if (c.in_the_way) expected.push_back(c.in_the_way);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files(), expected);
}

// n is at most 214748 and n + m at most 1000100, so n = 214748 leaves 785352 for m and 785353 is
// one too many; n = 200000 leaves 800100. With n = 0, m must be 0, even when it is carried over. n
// is checked before m, and a seed's characters before its length, so 123456789012x is refused for
// the x and 00000000001 for its eleven digits. The two-line message of carried_from_two_tests_back
// starts without its first "kthgen: ", which the test puts in front.
const FaultCase fault_cases[] = {
    {"seed_empty", "", "11 1 1", nullptr, "KTHGEN_SEED is \"\": it is empty", 0},
    {"seed_blanks", " \t ", "11 1 1", nullptr, "KTHGEN_SEED is \" \\x09 \": it is empty", 0},
    {"seed_signed", "-1", "11 1 1", nullptr, "KTHGEN_SEED is \"-1\": '-' is not a digit", 0},
    {"seed_blank_inside", " 20 26 ", "11 1 1", nullptr,
     "KTHGEN_SEED is \" 20 26 \": ' ' is not a digit", 0},
    {"seed_letter", "12a", "11 1 1", nullptr, "KTHGEN_SEED is \"12a\": 'a' is not a digit", 0},
    {"seed_control_byte", "7\x01\x7F", "11 1 1", nullptr,
     "KTHGEN_SEED is \"7\\x01\\x7F\": '\\x01' is not a digit", 0},
    {"seed_letter_before_length", "123456789012x", "11 1 1", nullptr,
     "KTHGEN_SEED is \"123456789012x\": 'x' is not a digit", 0},
    {"seed_too_long", "00000000001", "11 1 1", nullptr,
     "KTHGEN_SEED is \"00000000001\": it has more than 10 digits", 0},
    {"seed_too_large", "\t4294967296", "11 1 1", nullptr,
     "KTHGEN_SEED is \"\\x094294967296\": it is above 4294967295", 0},
    {"highest_missing", "1", "", nullptr,
     "the highest test number cannot be read: the control stream has ended", 0},
    {"highest_letter", "1", "abc", nullptr,
     "the highest test number cannot be read: 'a' stands where a number should", 0},
    {"highest_too_large", "1", "2147483648 1 1", nullptr,
     "the highest test number cannot be read: it lies outside -2147483648 .. 2147483647", 0},
    {"first_n_missing", "1", "11\n", nullptr,
     "test 11: n cannot be read: the control stream has ended", 0},
    {"first_m_missing", "1", "11\n3", nullptr,
     "test 11: m cannot be read: the control stream has ended", 0},
    {"first_n_letter", "1", "11\nx 3", nullptr,
     "test 11: n cannot be read: 'x' stands where a number should", 0},
    {"first_n_lone_sign", "1", "11\n- 5 5", nullptr,
     "test 11: n cannot be read: '-' has no digit after it", 0},
    {"first_m_lone_sign", "1", "11\n5 +", nullptr,
     "test 11: m cannot be read: '+' has no digit after it", 0},
    {"n_negative", "1", "12\n1 1\n-1 0", nullptr, "test 12: n = -1 is outside 0 .. 214748", 1},
    {"n_too_large", "1", "12\n1 1\n214749 0", nullptr, "test 12: n = 214749 is outside 0 .. 214748",
     1},
    {"m_negative", "1", "12\n1 1\n1 -1", nullptr, "test 12: m = -1 is outside 0 .. 1000099", 1},
    {"m_negative_before_no_query", "1", "11\n0 -1", nullptr, "test 11: m = -1 is outside 0 .. 0",
     0},
    {"n_before_m", "1", "11\n-1 -1", nullptr, "test 11: n = -1 is outside 0 .. 214748", 0},
    {"sum_too_large", "1", "12\n1 1\n214748 785353", nullptr,
     "test 12: m = 785353 is outside 0 .. 785352: n + m may be at most 1000100", 1},
    {"query_without_insertion", "1", "13\n1 1\n2 2\n0 1", nullptr,
     "test 13: m = 1 is outside 0 .. 0: with n = 0 there can be no query", 2},
    {"carried_query_without_insertion", "1", "12\n5 5\n0", nullptr,
     "test 12: m = 5, carried over from test 11, is outside 0 .. 0: with n = 0 there can be no query",
     1},
    {"carried_from_two_tests_back", "1", "13\n2 5\n3 -\n0", nullptr,
     "note: '-' in line 3 has no digit after it; test 12 has n = 3 and the m of test 11\n"
     "kthgen: test 13: m = 5, carried over from test 11, is outside 0 .. 0: with n = 0 there can be"
     " no query",
     2},
    {"carried_sum_too_large", "1", "12\n1 1000000\n200000 x", nullptr,
     "test 12: m = 1000000, carried over from test 11, is outside 0 .. 800100: n + m may be at most "
     "1000100",
     1},
    {"count_out_of_range", "1", "12\n1 1\n1 99999999999", nullptr,
     "test 12: m cannot be read: it lies outside -2147483648 .. 2147483647", 1},
    {"input_file_in_the_way", "1", "12\n1 1\n1 1", ".12.in",
     "test 12: cannot create .12.in: Is a directory", 1},
    {"answer_file_in_the_way", "1", "12\n1 1\n1 1", ".12.out",
     "test 12: cannot create .12.out: Is a directory", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, Faults, testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A message longer than the writer's buffers on the stack is written whole, as one line.
TEST_F(Batch, ALongMessageIsWrittenWhole) {
  std::string seed = "1" + std::string(600, 'x');
  Outcome r = run("11 1 1", seed.c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kthgen: KTHGEN_SEED is \"" + seed + "\": 'x' is not a digit\n");
}

// One test at a time the run truncates .12.in before it reads the bad pair; a
// parallel batch reads the pair first and leaves the old file as it was.
TEST_F(Batch, FailingTestRemovesAFileItTruncated) {
  setenv("KTHGEN_SEED", "42", 1);
  for (const char* jobs : {"--jobs 1", "--jobs 2"}) {
    SCOPED_TRACE(jobs);
    clear();
    std::ofstream(dir / ".12.in") << "old content\n";
    Outcome r = tool("kthgen", jobs, "12\n1 1\n-3 1\n");
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> kept = names_of_tests(11, 11);
    // jobs[7] is the digit of --jobs N, since the option and its blank fill indexes 0 to 6.
    if (jobs[7] == '2') kept.push_back(".12.in");
    EXPECT_EQ(files(), kept);
    if (jobs[7] == '2') {
      EXPECT_EQ(read_bytes(dir / ".12.in"), "old content\n");  // as written, line end and all
    }
  }
  unsetenv("KTHGEN_SEED");
}

// A full disk at the write of test 12's input file (the third write: one each
// for .11.in and .11.out before it), then at its answer file's (the fourth).
TEST_F(Batch, FullDiskFailsAndRemovesTheTest) {
  if (foreign_runner()) GTEST_SKIP() << "strace traces the native build";
  if (!strace_works()) GTEST_SKIP() << "strace cannot trace here: ptrace is not permitted";
  const std::pair<const char*, const char*> cases[] = {{"3", ".12.in"}, {"4", ".12.out"}};
  for (auto [when, name] : cases) {
    SCOPED_TRACE(name);
    clear();
    // strace makes the chosen write call fail with ENOSPC, so no disk has to be filled. With
    // when=4, .12.in is already written, and it still has to go: a test keeps both its files or
    // neither.
    Outcome r = traced("12\n1 1\n3 3\n", std::string("-e inject=write:error=ENOSPC:when=") + when);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              std::string("kthgen: test 12: cannot write ") + name + ": No space left on device\n");
    EXPECT_EQ(files(), names_of_tests(11, 11));
  }
}

// A write that fails in the middle of a file of several stream buffers: the
// third write (the first two carry the first 2 MiB of .11.in), or every write
// from the third on, the message's too, so that only the outcome can be seen.
TEST_F(Batch, WriteFailingAfterTheFirstBuffersFailsAndRemovesTheFile) {
  if (foreign_runner()) GTEST_SKIP() << "strace traces the native build";
  if (execute("strace -f -o /dev/null true").status != 0)
    GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace not permitted)";
  // In root and not in the working folder, so that files() can be expected to be empty at the end.
  std::ofstream(root / "control") << "11\n100000 200000\n";
  // 3 fails a single write, so the message to standard error still gets through; 3+ fails that one
  // as well, and the null message skips its comparison, leaving the status and the empty folder to
  // check.
  const std::pair<const char*, const char*> cases[] = {
      {"3", "kthgen: test 11: cannot write .11.in: No space left on device\n"}, {"3+", nullptr}};
  for (auto [when, message] : cases) {
    SCOPED_TRACE(when);
    clear();
    // LeakSanitizer cannot stop a process that strace traces.
    Outcome r = execute(
        "KTHGEN_SEED=42 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f"
        " -o /dev/null -e inject=write:error=ENOSPC:when=" +
        std::string(when) + " " + shell_quoted(program_path("kthgen")) + " < ../control");
    EXPECT_EQ(r.status, 1);
    if (message) {
      EXPECT_EQ(r.err, message);
    }
    EXPECT_TRUE(files().empty());
  }
}

}  // namespace
