// A byte as every message shows it: printable ASCII as it is, the rest as \xHH.
#include <gtest/gtest.h>

#include <string>

#include "../../src/tool/tool.h"

TEST(Printable, EachByteAsAMessageShowsIt) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"", ""},
      {" 7~", " 7~"},                       // the first and last printable bytes
      {"\\x41", "\\x41"},                   // a backslash is printable itself
      {std::string(1, '\0'), "\\x00"},      // a zero byte, which a C string would end at
      {"\x1F\x7F", "\\x1F\\x7F"},           // beside the printable range on both sides
      {"\t\r\n", "\\x09\\x0D\\x0A"},        // blanks are not printable here
      {"\x80\xEF\xFF", "\\x80\\xEF\\xFF"},  // above 0x7F: negative as a signed char
      {"a\x01z", "a\\x01z"},                // among printable bytes, in their place
  };
  for (const Case& c : cases) EXPECT_EQ(tool::printable(c.text), c.shown) << c.shown;
}
