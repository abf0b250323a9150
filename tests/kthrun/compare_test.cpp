// kthrun's comparison of a program's output with the answer file.
#include <gtest/gtest.h>

#include "../../src/kthrun/compare.h"

TEST(FirstDifference, TokenByToken) {
  struct Case {
    const char* expected;
    const char* got;
    const char* difference;
  } cases[] = {
      {"4\n9\n", "4\n9\n", ""},
      {"4\r\n9\r\n", "4 9", ""},           // CR LF answers, output on one line
      {"4\n9\n", "\n\n  4\t9\n\n\n", ""},  // blank lines and tabs only separate
      {"", "", ""},
      {"", "\n \n", ""},
      {"1\n2\n3\n", "1\n2\n4\n", "line 3: expected 3, got 4"},
      {"1\n2\n3\n", "1\n2\n", "line 3: expected 3, got nothing"},
      {"1\n2\n", "1\n2\n3\n", "line 3: expected nothing, got 3"},
      {"1\n2\n", "1 2 3", "line 1: expected nothing, got 3"},  // the output's own line
      {"10\n", "010\n", "line 1: expected 10, got 010"},       // tokens, not numbers
      {"1\n", "123456789012345678901234567890\n",
       "line 1: expected 1, got 123456789012345678901234..."},
      {"1\n", "\x01\xff\n", "line 1: expected 1, got \\x01\\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(first_difference(c.expected, c.got), c.difference) << c.got;
}
