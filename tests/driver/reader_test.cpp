#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../src/driver/reader.h"

namespace {

// A stream that holds exactly text.
std::FILE* stream_of(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

// Each read in turn (the first with read_first_int when first is set), as
// "7", "end", "nan", "sign", "range" or "utf16", then what is left unread.
std::string reads(const std::string& text, int count, bool first = false) {
  std::FILE* f = stream_of(text);
  std::string out;
  for (int i = 0; i < count; i++) {
    ReadResult r = first && i == 0 ? read_first_int(f) : read_int(f);
    switch (r.status) {
      case ReadStatus::ok: out += std::to_string(r.value); break;
      case ReadStatus::ended: out += "end"; break;
      case ReadStatus::not_a_number: out += "nan"; break;
      case ReadStatus::lone_sign: out += "sign"; break;
      case ReadStatus::out_of_range: out += "range"; break;
      case ReadStatus::failed: out += "fail"; break;
      case ReadStatus::utf16: out += "utf16"; break;
    }
    out += ',';
  }
  out += '|';
  for (int c; (c = std::getc(f)) != EOF;) out += static_cast<char>(c);
  std::fclose(f);
  return out;
}

TEST(Reader, FollowsTheRulesOfPercentD) {
  struct Case {
    const char* text;
    int count;
    const char* expected;
  } cases[] = {
      {"12 34", 2, "12,34,|"},
      {" \t\r\n\v\f-7\n", 2, "-7,end,|"},
      {"+5x", 2, "5,nan,|x"},
      {"007", 1, "7,|"},
      {"- 5", 2, "sign,5,|"},
      {"-x", 2, "sign,nan,|x"},
      {"+", 1, "sign,|"},
      {"--5", 2, "sign,-5,|"},
      {"x1", 3, "nan,nan,nan,|x1"},
      {"", 1, "end,|"},
      {"3.5", 2, "3,nan,|.5"},
      {"2147483647 -2147483648", 2, "2147483647,-2147483648,|"},
      {"2147483648 -2147483649", 2, "range,range,|"},
      {"99999999999999999999999 1", 2, "range,1,|"},
      {"0000000000002147483647", 1, "2147483647,|"},
  };
  for (const Case& c : cases) EXPECT_EQ(reads(c.text, c.count), c.expected) << c.text;
}

// Zero bytes count only in the first number; a mark only at the very start.
TEST(Reader, FirstNumberSkipsAUtf8MarkAndRefusesUtf16) {
  using namespace std::string_literals;
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "12 3",
       "12,3,|"},
      {"\xEF\xBB\xBF", "end,end,|"},
      {" \xEF\xBB\xBF"
       "12",
       "nan,nan,|\xEF\xBB\xBF"
       "12"},
      {"12 \xEF\xBB\xBF", "12,nan,|\xEF\xBB\xBF"},
      {"\xFF\xFE"
       "1\0"s,
       "utf16,"},
      {"\xFE\xFF\0"
       "1"s,
       "utf16,"},
      {"1\0"
       "2\0"s,
       "utf16,"},
      {"\0"
       "1\0"
       "2"s,
       "utf16,"},
      {" \0\n"s, "utf16,"},
      {"-\0"s, "utf16,"},
      {"12\0"s, "12,nan,|\0"s},
      {"5 1\0"s, "5,1,|\0"s},
      {"\xEF\xBB"
       "7",
       "nan,"},
      {"\xFF"
       "7",
       "nan,"},
  };
  for (const Case& c : cases) {
    // Without "|", what follows a refused first number does not matter: the run stops there.
    std::string got = reads(c.text, 2, true), expected = c.expected;
    if (expected.find('|') == std::string::npos) got.resize(std::min(got.size(), expected.size()));
    EXPECT_EQ(got, expected) << testing::PrintToString(c.text);
  }
}

// The line feeds before a number or a stop; none of those after it, left unread.
TEST(Reader, CountsTheLineFeedsThatAReadPasses) {
  std::FILE* f = stream_of("\xEF\xBB\xBF\n\r\n12\n\n-\n3 x\n");
  std::vector<int> lines;
  for (int i = 0; i < 5; i++) lines.push_back((i == 0 ? read_first_int(f) : read_int(f)).lines);
  EXPECT_EQ(lines, (std::vector<int>{2, 2, 1, 0, 0}));
  std::fclose(f);
}

TEST(Reader, SaysWhyAReadFailed) {
  std::FILE* f = stream_of("x");
  EXPECT_STREQ(read_failure(read_int(f)), "'x' stands where a number should");
  std::fclose(f);
  f = stream_of("");
  EXPECT_STREQ(read_failure(read_int(f)), "the control stream has ended");
  std::fclose(f);
  f = stream_of("- 1");
  EXPECT_STREQ(read_failure(read_int(f)), "'-' has no digit after it");
  std::fclose(f);
  f = stream_of(
      "\xEF\xBB"
      "1");
  EXPECT_STREQ(read_failure(read_first_int(f)), "'\\xEF' stands where a number should");
  std::fclose(f);
}

// A read error is not the end of the stream.
TEST(Reader, TellsAReadErrorFromTheEnd) {
  char name[] = "/tmp/kthgen-reader-XXXXXX";
  int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  std::FILE* f = fdopen(fd, "w");  // cannot be read
  ReadResult r = read_int(f);
  EXPECT_EQ(r.status, ReadStatus::failed);
  EXPECT_STREQ(read_failure(r), "Bad file descriptor");
  std::fclose(f);
  std::remove(name);
}

}  // namespace
