// kthcheck's check of one test: each fault of its .in and .out files with the message that
// names it, and the well-formed test passed in each form it may take.
#include <gtest/gtest.h>

#include <string>

#include "../../src/testset/check.h"

namespace {

// The first fault of a test, or "ok".
std::string judge(const std::string& in, const char* out) {
  Script script;
  // Fills script as it reads the input; the answers are then judged against it.
  std::string fault = check_input(in, ".t.in", script);
  // Answers are looked at only when the input has no fault, so a bad input reports its own fault
  // even beside bad answers. A null out stands for a missing answer file and skips this step,
  // while an empty string is a file without answers and is judged.
  if (fault.empty() && out) fault = check_answers(out, ".t.out", script);
  return fault.empty() ? "ok" : fault;
}

// Three insertions and three queries on 7 lines. The first query sees only 16246 and gives id 3;
// the second asks for the 2nd largest of 16246 and 14132 and gives id 1; the third sees 18840 as
// the largest and gives id 2. Cases that edit a line rely on these positions.
const std::string IN = "3 3\n1 3 16246\n2 1\n1 1 14132\n2 2\n1 2 18840\n2 1\n";
const char* const OUT = "3\n1\n2\n";

std::string crlf(const std::string& s) {
  std::string r;
  // Every LF grows into two bytes and any other byte is copied as it is, so the text must not hold
  // CR LF already, or its CR would be doubled.
  for (char c : s) r += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return r;
}

// IN with line `line` (1-based) replaced by text, or removed when text is null.
std::string with_line(int line, const char* text) {
  std::string r;
  int number = 0;
  // Each round handles one line, from pos up to and including the LF at nl. Text after the last LF
  // would be dropped, so IN must end with a line end.
  for (std::size_t pos = 0, nl; (nl = IN.find('\n', pos)) != std::string::npos; pos = nl + 1)
    if (++number != line)
      r += IN.substr(pos, nl - pos + 1);
    else if (text)
      r += text;
  return r;
}

struct Case {
  const char* name;
  // Holds its own length, which the inputs with zero bytes need.
  std::string in;
  // A pointer rather than a string, so that null can mean that there is no answer file.
  const char* out;
  const char* verdict;
};

TEST(Kthcheck, JudgesEachFixture) {
  // Must outlive the table below, which keeps only a pointer into it.
  const std::string crlf_out = crlf(OUT);
  // Columns and lines in the messages count from 1: in "1 3  16246" the second blank is column 5.
  // The bounds are tried from both sides: 214748 + 785352 = 1000100 operations are accepted and
  // lead to 1000101 expected lines, while n = 1 leaves at most 1000099 for m. Inputs with zero
  // bytes give their length, since a string built from a bare pointer stops at the first zero.
  // Their literals are split because an escape would otherwise take in the digit after it: "\xfe3"
  // is one escape, not a byte and a '3'.
  const Case cases[] = {
      {"well formed", IN, OUT, "ok"},
      {"CR LF throughout", crlf(IN), crlf_out.c_str(), "ok"},
      {"no answer file", IN, nullptr, "ok"},
      {"empty test", "0 0\n", "", "ok"},
      {"largest counts", "214748 785352\n", nullptr,
       ".t.in line 2: expected 1000101 lines (1 + n + m), found end of file"},
      {"empty input", "", OUT, ".t.in line 1: expected \"n m\", found end of file"},
      {"no last line end", IN.substr(0, IN.size() - 1), OUT,
       ".t.in line 7: expected a line end, found end of file; save it with a line end after the last line"},
      {"mixed line ends", "3 3\r\n" + IN.substr(4), OUT,
       ".t.in line 2: expected CR LF line ends as on line 1, found LF"},
      {"leading blank", with_line(1, " 3 3\n"), OUT,
       ".t.in line 1: expected a digit, found a blank at column 1"},
      {"trailing blank", with_line(3, "2 1 \n"), OUT,
       ".t.in line 3: expected a number, found a trailing blank"},
      {"doubled blank", with_line(2, "1 3  16246\n"), OUT,
       ".t.in line 2: expected a digit, found a blank at column 5"},
      {"tab", with_line(3, "2\t1\n"), OUT,
       ".t.in line 3: expected a blank, found a tab at column 2"},
      {"leading zero", with_line(3, "2 01\n"), OUT,
       ".t.in line 3: expected no leading zero, found \"01\""},
      {"sign", with_line(3, "2 +1\n"), OUT,
       ".t.in line 3: expected a digit, found '+' at column 3"},
      {"stray CR", with_line(3, "2\r1\n"), OUT,
       ".t.in line 3: expected LF or CR LF, found a CR without LF"},
      {"bare CR line ends", "3 3\r1 3 16246\r", OUT,
       ".t.in line 1: expected LF or CR LF, found a CR without LF"},
      {"a CR as the last line end", "3 3\n1 3 16246\r", OUT,
       ".t.in line 2: expected LF or CR LF, found a CR without LF"},
      {"CR CR LF", "3 3\r\r\n", OUT, ".t.in line 1: expected LF or CR LF, found a CR without LF"},
      {"empty line", with_line(3, "\n"), OUT,
       ".t.in line 3: expected a number, found an empty line"},
      {"huge number", with_line(3, "2 1234567890123\n"), OUT,
       ".t.in line 3: expected at most 12 digits, found \"1234567890123\""},
      {"three counts", with_line(1, "3 3 3\n"), OUT,
       ".t.in line 1: expected \"n m\", found 3 numbers"},
      {"n too large", "214749 0\n", nullptr,
       ".t.in line 1: expected n in 0 .. 214748, found 214749"},
      {"n + m too large", "1 1000100\n", nullptr,
       ".t.in line 1: expected m in 0 .. 1000099, found 1000100"},
      {"query without insertion", "0 1\n", nullptr, ".t.in line 1: expected m in 0 .. 0, found 1"},
      {"kind 3", with_line(3, "3 1\n"), OUT, ".t.in line 3: expected a kind of 1 or 2, found 3"},
      {"short insertion", with_line(2, "1 3\n"), OUT,
       ".t.in line 2: expected 3 numbers for an insertion, found 2"},
      {"long query", with_line(3, "2 1 1\n"), OUT,
       ".t.in line 3: expected 2 numbers for a query, found 3"},
      {"query first", "1 1\n2 1\n1 1 5\n", nullptr,
       ".t.in line 2: expected an insertion, found a query"},
      {"id out of range", with_line(2, "1 4 16246\n"), OUT,
       ".t.in line 2: expected an id in 1 .. 3, found 4"},
      {"id repeated", with_line(4, "1 3 14132\n"), OUT,
       ".t.in line 4: expected an id not used before, found 3 (also on line 2)"},
      {"value zero", with_line(2, "1 3 0\n"), OUT,
       ".t.in line 2: expected a value in 1 .. 30000, found 0"},
      {"value too large", with_line(2, "1 3 30001\n"), OUT,
       ".t.in line 2: expected a value in 1 .. 30000, found 30001"},
      {"value repeated", with_line(6, "1 2 16246\n"), OUT,
       ".t.in line 6: expected a value not used before, found 16246 (also on line 2)"},
      {"k too large", with_line(3, "2 2\n"), OUT, ".t.in line 3: expected k in 1 .. 1, found 2"},
      {"too many insertions", "1 1\n1 1 5\n1 2 6\n", nullptr,
       ".t.in line 3: expected a query after n = 1 insertions, found an insertion"},
      {"too many queries", "2 1\n1 1 5\n2 1\n2 1\n", nullptr,
       ".t.in line 4: expected an insertion after m = 1 queries, found a query"},
      {"line missing", with_line(7, nullptr), OUT,
       ".t.in line 7: expected 7 lines (1 + n + m), found end of file"},
      {"line too many", IN + "2 1\n", OUT,
       ".t.in line 8: expected end of file after 7 lines (1 + n + m), found more"},
      {"wrong answer", IN, "3\n2\n2\n", ".t.out line 2: expected 1, found 2"},
      {"answer missing", IN, "3\n1\n", ".t.out line 3: expected 2, found end of file"},
      {"empty answers", IN, "", ".t.out line 1: expected 3, found end of file"},
      {"answer too many", IN, "3\n1\n2\n5\n",
       ".t.out line 4: expected end of file after 3 answers, found more"},
      {"two ids on a line", IN, "3 1\n1\n2\n", ".t.out line 1: expected one id, found 2 numbers"},
      {"answer leading zero", IN, "03\n1\n2\n",
       ".t.out line 1: expected no leading zero, found \"03\""},
      {"answer sign", IN, "3\n-1\n2\n", ".t.out line 2: expected a digit, found '-' at column 1"},
      {"answer without line end", IN, "3\n1\n2",
       ".t.out line 3: expected a line end, found end of file; save it with a line end after the last line"},
      {"answer bare CR", IN, "3\n1\r2\n",
       ".t.out line 2: expected LF or CR LF, found a CR without LF"},
      {"answer mixed line ends", IN, "3\r\n1\n2\r\n",
       ".t.out line 2: expected CR LF line ends as on line 1, found LF"},
      {"UTF-8 byte-order mark", "\xef\xbb\xbf" + IN, OUT,
       ".t.in starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark"},
      {"UTF-16 little-endian",
       std::string("\xff\xfe"
                   "3\0",
                   4),
       OUT, ".t.in is UTF-16 text"},
      {"UTF-16 big-endian",
       std::string("\xfe\xff\0"
                   "3",
                   4),
       OUT, ".t.in is UTF-16 text"},
      {"UTF-16 without a mark",
       std::string("3\0 \0"
                   "3\0",
                   6),
       OUT, ".t.in is UTF-16 text"},
      {"zero bytes", std::string("\0\0\n", 3), OUT,
       ".t.in line 1: expected a digit, found '\\x00' at column 1"},
      {"answers with a byte-order mark", IN,
       "\xef\xbb\xbf"
       "3\n1\n2\n",
       ".t.out starts with a UTF-8 byte-order mark; save it as UTF-8 without a byte-order mark"},
      {"answers in UTF-16", IN,
       "\xff\xfe"
       "3\0\n\0",
       ".t.out is UTF-16 text"},
      {"answers of a bad input are not judged", with_line(3, "2 9\n"), "x",
       ".t.in line 3: expected k in 1 .. 1, found 9"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
  // which one failed.
  for (const Case& c : cases) EXPECT_EQ(judge(c.in, c.out), c.verdict) << c.name;
}

}  // namespace
