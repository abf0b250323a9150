// The system's reason in a message: the C runtime's text, and one text for none.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "../../src/platform/system.h"

TEST(ErrorText, TheRuntimesTextAndOneForNone) {
  struct Case {
    int error;
    const char* text;
  } cases[] = {
      {ENOSPC, "No space left on device"},  // as the documents quote it
      {ENOENT, "No such file or directory"},
      {0, "unknown error"},  // a failure that left errno unset: not strerror's "Success"
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(platform::error_text(c.error)), c.text);
}
