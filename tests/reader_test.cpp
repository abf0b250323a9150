#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../src/driver/reader.h"

namespace {

// A stream that holds exactly text.
std::FILE* stream_of(const std::string& text) {
  std::FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  return f;
}

// Each read in turn, as "7", "end", "nan" or "range", then what is left unread.
std::string reads(const std::string& text, int count) {
  std::FILE* f = stream_of(text);
  std::string out;
  for (int i = 0; i < count; i++) {
    ReadResult r = read_int(f);
    switch (r.status) {
      case ReadStatus::ok: out += std::to_string(r.value); break;
      case ReadStatus::ended: out += "end"; break;
      case ReadStatus::not_a_number: out += "nan"; break;
      case ReadStatus::out_of_range: out += "range"; break;
      case ReadStatus::failed: out += "fail"; break;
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
      {"- 5", 2, "nan,5,|"},
      {"-x", 2, "nan,nan,|x"},
      {"+", 1, "end,|"},
      {"--5", 2, "nan,-5,|"},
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

TEST(Reader, SaysWhyAReadFailed) {
  std::FILE* f = stream_of("x");
  EXPECT_STREQ(read_failure(read_int(f)), "'x' stands where a number should");
  std::fclose(f);
  f = stream_of("");
  EXPECT_STREQ(read_failure(read_int(f)), "the control stream has ended");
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
