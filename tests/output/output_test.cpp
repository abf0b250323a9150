// The output module writes every number as printf's "%d" does.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "../../src/driver/tables.h"
#include "../../src/output/output.h"
#include "../support/support.h"

namespace {

// The numbers whose digits are easy to get wrong: no digit at all for 0, a
// carry into one more digit, and the largest that the files hold.
const int numbers[] = {
    0,       1,  9,      10, 99, 100, 999999, 1000000, 2147480000, MAX_N, TABLE_CAPACITY - MAX_N,
    INT_MAX, -1, INT_MIN};

TEST(Output, WritesNumbersAsPrintfDoes) {
  for (int x : numbers) {
    for (char end : {' ', '\n'}) {
      SCOPED_TRACE(x);
      char expected[16];
      std::snprintf(expected, sizeof expected, end == ' ' ? "%d " : "%d\n", x);
      EXPECT_EQ(capture_stdout([&] { output::put(x, end); }), expected);
    }
  }
  EXPECT_EQ(capture_stdout([] { output::put(0, ' '), output::put(0, '\n'); }), "0 0\n");
}

// Far more than one buffer: every full buffer goes out whole and in order.
TEST(Output, ManyBuffersKeepTheirOrder) {
  std::string expected;
  char text[16];
  for (int x = 0; x < 200000; x++) {
    std::snprintf(text, sizeof text, x % 3 ? "%d " : "%d\n", x * 7919);
    expected += text;
  }
  EXPECT_EQ(capture_stdout([] {
              for (int x = 0; x < 200000; x++) output::put(x * 7919, x % 3 ? ' ' : '\n');
            }),
            expected);
}

}  // namespace
